/*
 * Runs the engine over small hand-made drawings of lines, arcs and circles and compares what
 * survives with a known answer. Each test draws its input, sets the options, starts an output
 * capture and calls kxtest::runOverkill; liveLines or liveArcs then read the remaining entities
 * back in a form that compares easily. The engine's two counters are checked beside the geometry:
 * deletedCount stands for entities dropped as duplicates, combinedCount for those merged into
 * another one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "OverkillTestDrawing.h"
#include "ed/KxEdOutput.h"
#include "overkill/COverkillEngine.h"

using kxtest::OverkillDrawing;

namespace {
struct Seg {
    double x0, y0, x1, y1;
};

// The live lines of the drawing, each written low end first and sorted, so results compare simply.
std::vector<Seg> liveLines(const OverkillDrawing& d) {
    std::vector<Seg> out;
    for (KxDbObjectId id : d.live()) {
        KxDbObjectPointer<KxDbLine> l(id, KxDb::kForRead);
        // Opening an object of another class as a line gives an empty pointer, so other entities
        // are skipped here.
        if (!l) continue;
        KxGePoint3d a = l->startPoint(), b = l->endPoint();
        // Comparing x first and y second also puts a vertical line low end first: (3,9)-(3,0)
        // becomes (3,0)-(3,9).
        if (std::tie(b.x, b.y) < std::tie(a.x, a.y)) std::swap(a, b);
        out.push_back({a.x, a.y, b.x, b.y});
    }
    std::sort(out.begin(), out.end(), [](const Seg& p, const Seg& q) {
        return std::tie(p.x0, p.y0, p.x1, p.y1) < std::tie(q.x0, q.y0, q.x1, q.y1);
    });
    return out;
}

// Comparing text gives a readable failure, and to_string's six decimals hide rounding noise in the
// coordinates.
std::string describe(const std::vector<Seg>& segs) {
    std::string s;
    for (const Seg& g : segs)
        s += "(" + std::to_string(g.x0) + "," + std::to_string(g.y0) + ")-(" + std::to_string(g.x1) + "," +
             std::to_string(g.y1) + ") ";
    return s;
}

// One row of the table: the lines to draw, the two combine options, and the lines and counts
// expected afterwards.
struct LineCase {
    const char* name;
    std::vector<Seg> input;
    bool partial, endToEnd;
    std::vector<Seg> expected;
    uint32_t deleted, combined;
};
}  // namespace

TEST(OverkillLines, OverlapTouchCoverAndDuplicateFollowTheOptions) {
    // An exact duplicate counts as deleted, in either direction, but a line that is merely covered
    // counts as combined. Overlap and cover depend on the partial option, a shared end point on
    // the end-to-end option. Each merge removes one line, so the diagonal chain of three ends as
    // one line with a combined count of 2.
    const LineCase cases[] = {
        {"identical", {{0, 0, 10, 0}, {0, 0, 10, 0}}, true, true, {{0, 0, 10, 0}}, 1, 0},
        {"identical reversed", {{0, 0, 10, 0}, {10, 0, 0, 0}}, true, true, {{0, 0, 10, 0}}, 1, 0},
        {"overlapping", {{0, 0, 10, 0}, {5, 0, 15, 0}}, true, true, {{0, 0, 15, 0}}, 0, 1},
        {"overlapping, partial off",
         {{0, 0, 10, 0}, {5, 0, 15, 0}},
         false,
         true,
         {{0, 0, 10, 0}, {5, 0, 15, 0}},
         0,
         0},
        {"overlapping reversed", {{10, 0, 0, 0}, {15, 0, 5, 0}}, true, true, {{0, 0, 15, 0}}, 0, 1},
        {"touching", {{0, 0, 10, 0}, {10, 0, 20, 0}}, true, true, {{0, 0, 20, 0}}, 0, 1},
        {"touching, end to end off",
         {{0, 0, 10, 0}, {10, 0, 20, 0}},
         true,
         false,
         {{0, 0, 10, 0}, {10, 0, 20, 0}},
         0,
         0},
        {"covered", {{0, 0, 10, 0}, {2, 0, 8, 0}}, true, true, {{0, 0, 10, 0}}, 0, 1},
        {"covered, partial off",
         {{0, 0, 10, 0}, {2, 0, 8, 0}},
         false,
         true,
         {{0, 0, 10, 0}, {2, 0, 8, 0}},
         0,
         0},
        {"same start, longer", {{0, 0, 5, 0}, {0, 0, 10, 0}}, true, true, {{0, 0, 10, 0}}, 0, 1},
        {"gap", {{0, 0, 4, 0}, {5, 0, 10, 0}}, true, true, {{0, 0, 4, 0}, {5, 0, 10, 0}}, 0, 0},
        {"parallel carriers",
         {{0, 0, 10, 0}, {0, 1, 10, 1}},
         true,
         true,
         {{0, 0, 10, 0}, {0, 1, 10, 1}},
         0,
         0},
        {"diagonal chain", {{0, 0, 2, 2}, {1, 1, 3, 3}, {3, 3, 4, 4}}, true, true, {{0, 0, 4, 4}}, 0, 2},
        {"vertical", {{3, 0, 3, 5}, {3, 4, 3, 9}}, true, true, {{3, 0, 3, 9}}, 0, 1},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        OverkillDrawing d;
        for (const Seg& s : c.input) d.line(s.x0, s.y0, s.x1, s.y1);
        COverkillEngine engine;
        engine.combinePartialOverlaps = c.partial;
        engine.combineEndToEnd = c.endToEnd;
        KxEdOutputCapture out;
        kxtest::runOverkill(engine, d);
        std::vector<Seg> got = liveLines(d);
        std::vector<Seg> want = c.expected;
        EXPECT_EQ(describe(got), describe(want));
        EXPECT_EQ(engine.deletedCount, c.deleted);
        EXPECT_EQ(engine.combinedCount, c.combined);
        // Every object the engine opened must be closed again, also in the cases where it changes
        // nothing.
        KX_EXPECT_NO_OPEN_OBJECTS(d.db.get());
    }
}

TEST(OverkillLines, PropertiesKeepLinesApartUnlessIgnored) {
    for (bool ignoreLayer : {false, true}) {
        OverkillDrawing d;
        KxDbObjectId red = d.layer(L"RED");
        d.line(0, 0, 10, 0);
        d.setLayer(d.line(5, 0, 15, 0), red);
        COverkillEngine engine;
        // The bit with value 2 takes the layer out of the comparison.
        engine.ignoreMask = ignoreLayer ? 2 : 0;
        KxEdOutputCapture out;
        kxtest::runOverkill(engine, d);
        EXPECT_EQ(liveLines(d).size(), ignoreLayer ? 1u : 2u);
    }
}

// One line never has its thickness set and the other has it set to 0 explicitly. They must still
// be recognized as duplicates.
TEST(OverkillLines, ThicknessZeroEqualsNoThickness) {
    OverkillDrawing d;
    d.line(0, 0, 10, 0);
    KxDbObjectId b = d.line(0, 0, 10, 0);
    {
        KxDbObjectPointer<KxDbLine> l(b, KxDb::kForWrite);
        l->setThickness(0.0);
    }
    COverkillEngine engine;
    KxEdOutputCapture out;
    kxtest::runOverkill(engine, d);
    EXPECT_EQ(liveLines(d).size(), 1u);
}

TEST(OverkillLines, WithCombiningOffDuplicatesAreFoundByTheirDataAlsoWhenReversed) {
    for (bool reversed : {false, true}) {
        OverkillDrawing d;
        d.line(0, 0, 10, 0);
        reversed ? d.line(10, 0, 0, 0) : d.line(0, 0, 10, 0);
        d.line(0, 0, 9, 0);  // not a duplicate
        COverkillEngine engine;
        engine.combinePartialOverlaps = engine.combineEndToEnd = false;
        KxEdOutputCapture out;
        kxtest::runOverkill(engine, d);
        EXPECT_EQ(liveLines(d).size(), 2u) << reversed;
        EXPECT_EQ(engine.deletedCount, 1u);
        KX_EXPECT_NO_OPEN_OBJECTS(d.db.get());
    }
}

// A duplicate that carries a persistent reactor is kept. With only b watched, a goes although it
// was drawn first; with both watched, neither can go and the count stays 0.
TEST(OverkillLines, ReactorsDecideWhichDuplicateSurvives) {
    for (bool both : {false, true}) {
        OverkillDrawing d;
        KxDbObjectId a = d.line(0, 0, 10, 0);
        KxDbObjectId b = d.line(0, 0, 10, 0);
        KxDbObjectId c = d.circle(50, 50, 1);  // stands for the object that watches them
        for (KxDbObjectId id : both ? std::vector<KxDbObjectId>{a, b} : std::vector<KxDbObjectId>{b}) {
            // The entity is open for write only inside the loop body, so it is closed again before
            // the engine runs.
            KxDbObjectPointer<KxDbEntity> e(id, KxDb::kForWrite);
            e->addPersistentReactor(c);
        }
        COverkillEngine engine;
        KxEdOutputCapture out;
        kxtest::runOverkill(engine, d);
        if (both) {
            EXPECT_FALSE(a.isErased());
            EXPECT_FALSE(b.isErased());
            EXPECT_EQ(engine.deletedCount, 0u);
        } else {
            EXPECT_TRUE(a.isErased());
            EXPECT_FALSE(b.isErased());
            EXPECT_EQ(engine.deletedCount, 1u);
        }
    }
}

namespace {
// A circle is reported as 0 to 360 with the flag set, which tells it from an arc.
struct ArcShape {
    bool circle;
    double start, end;  // degrees
};

// Angles are stored in radians. Rounding to a thousandth of a degree lets the tests compare them
// with whole degrees by plain equality. The result follows the order of d.live() and isn't sorted.
std::vector<ArcShape> liveArcs(const OverkillDrawing& d) {
    std::vector<ArcShape> out;
    const double deg = 180 / 3.14159265358979323846;
    for (KxDbObjectId id : d.live()) {
        if (KxDbObjectPointer<KxDbCircle> c(id, KxDb::kForRead); c) {
            out.push_back({true, 0, 360});
            continue;
        }
        if (KxDbObjectPointer<KxDbArc> a(id, KxDb::kForRead); a)
            out.push_back({false, std::round(a->startAngle() * deg * 1000) / 1000,
                           std::round(a->endAngle() * deg * 1000) / 1000});
    }
    return out;
}
}  // namespace

TEST(OverkillArcs, ArcsJoinAcrossZeroAndCloseIntoCircles) {
    {
        // The first arc runs through zero, from 350 to 10, and the second from 5 to 40 overlaps it
        // by 5 degrees. The joined arc must keep 350 as its start, though that is the larger
        // number.
        OverkillDrawing d;
        d.arc(0, 0, 5, 350, 10);
        d.arc(0, 0, 5, 5, 40);
        COverkillEngine engine;
        KxEdOutputCapture out;
        kxtest::runOverkill(engine, d);
        auto arcs = liveArcs(d);
        ASSERT_EQ(arcs.size(), 1u);
        EXPECT_FALSE(arcs[0].circle);
        EXPECT_EQ(arcs[0].start, 350);
        EXPECT_EQ(arcs[0].end, 40);
        EXPECT_EQ(engine.combinedCount, 1u);
    }
    {
        // 0..200 and 180..360 overlap at one end and touch at the other, so together they cover
        // the whole turn and must come back as a circle, not as an arc.
        OverkillDrawing d;
        d.arc(0, 0, 5, 0, 200);
        d.arc(0, 0, 5, 180, 360);
        COverkillEngine engine;
        KxEdOutputCapture out;
        kxtest::runOverkill(engine, d);
        auto arcs = liveArcs(d);
        ASSERT_EQ(arcs.size(), 1u);
        EXPECT_TRUE(arcs[0].circle);
        EXPECT_EQ(engine.combinedCount, 1u);
        KX_EXPECT_NO_OPEN_OBJECTS(d.db.get());
    }
    {
        // The circle absorbs both arcs of radius 5, including the one through zero. The arc of
        // radius 6 has the same centre but stays, so two shapes remain.
        OverkillDrawing d;
        d.circle(0, 0, 5);
        d.arc(0, 0, 5, 300, 30);
        d.arc(0, 0, 5, 10, 20);
        d.arc(0, 0, 6, 10, 20);  // another carrier
        COverkillEngine engine;
        KxEdOutputCapture out;
        kxtest::runOverkill(engine, d);
        auto arcs = liveArcs(d);
        ASSERT_EQ(arcs.size(), 2u);
        EXPECT_EQ(engine.combinedCount, 2u);
    }
}

// Combining is off, so the circles are compared as entities, and the one on the other layer counts
// as deleted and not as combined.
TEST(OverkillArcs, IdenticalCirclesOnDifferentLayersAreDuplicatesWhenTheLayerIsIgnored) {
    for (uint32_t mask : {0u, 2u}) {
        OverkillDrawing d;
        KxDbObjectId red = d.layer(L"RED");
        d.circle(1, 1, 3);
        d.setLayer(d.circle(1, 1, 3), red);
        COverkillEngine engine;
        engine.combinePartialOverlaps = engine.combineEndToEnd = false;
        engine.ignoreMask = mask;
        KxEdOutputCapture out;
        kxtest::runOverkill(engine, d);
        EXPECT_EQ(engine.deletedCount, mask ? 1u : 0u);
    }
}
