/*
 * Checks what the engine does with polylines: collinear segments fuse, covered segments are cut
 * out, extended segments go back into their polyline, and some polylines are left alone. Most
 * tests draw a shape, let OverkillRun do the work in its constructor, and read the result through
 * livePolylines and liveLineCount. Since livePolylines sorts its output, the index of a piece
 * depends on its first vertex and not on the order of drawing.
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
using Pts = std::vector<std::pair<double, double>>;

// Gives the vertices one constant width by writing it to both width fields.
std::vector<KxDbPolyline::Vertex> verts(const Pts& pts, double width = 0) {
    std::vector<KxDbPolyline::Vertex> v;
    for (auto [x, y] : pts) v.push_back({KxGePoint2d(x, y), 0, width, width});
    return v;
}

// The live light-weight polylines as point lists (with their closed flag), sorted.
std::vector<std::pair<Pts, bool>> livePolylines(const OverkillDrawing& d) {
    std::vector<std::pair<Pts, bool>> out;
    for (KxDbObjectId id : d.live()) {
        KxDbObjectPointer<KxDbPolyline> pl(id, KxDb::kForRead);
        if (!pl) continue;
        Pts p;
        for (const auto& v : pl->vertices()) p.push_back({v.point.x, v.point.y});
        out.push_back({p, pl->isClosed()});
    }
    std::sort(out.begin(), out.end());
    return out;
}

size_t liveLineCount(const OverkillDrawing& d) {
    size_t n = 0;
    for (KxDbObjectId id : d.live())
        if (KxDbObjectPointer<KxDbLine> l(id, KxDb::kForRead); l) ++n;
    return n;
}

// The constructor does the whole run. Both members exist before its body starts, so the output is
// captured from the beginning, and the counters can be read from engine afterwards.
struct OverkillRun {
    COverkillEngine engine;
    KxEdOutputCapture out;
    explicit OverkillRun(OverkillDrawing& d, bool maintain = false) {
        engine.maintainPolylines = maintain;
        kxtest::runOverkill(engine, d);
        KX_EXPECT_NO_OPEN_OBJECTS(d.db.get());
    }
};
}  // namespace

TEST(OverkillPolylines, CollinearSegmentsFuseAndFoldsAreRemoved) {
    struct Case {
        const char* name;
        Pts in;
        Pts expected;
        // Counts the segments that disappear: three collinear segments become one, which makes 2.
        // A segment that folds back over its neighbour or has no length counts as well.
        uint32_t combined;
    } cases[] = {
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {2, 0}}, 1},
        {"three collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{0, 0}, {3, 0}}, 2},
        {"folds back", {{0, 0}, {2, 0}, {1, 0}}, {{0, 0}, {2, 0}}, 1},
        {"zero-length segment", {{0, 0}, {1, 0}, {1, 0}, {1, 2}}, {{0, 0}, {1, 0}, {1, 2}}, 1},
        {"corner stays", {{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverkillDrawing d;
        d.lwpolyline(verts(c.in));
        OverkillRun r(d);
        auto pls = livePolylines(d);
        ASSERT_EQ(pls.size(), 1u);
        EXPECT_EQ(pls[0].first, c.expected);
        EXPECT_EQ(r.engine.combinedCount, c.combined);
    }
}

TEST(OverkillPolylines, ACoveringLineCutsThePolylineUnlessPolylinesAreMaintained) {
    for (bool maintain : {false, true}) {
        SCOPED_TRACE(maintain ? "maintained" : "broken");
        OverkillDrawing d;
        // The ring is closed, so its fourth side from (0,4) to (0,0) has no vertex of its own at
        // the end.
        d.lwpolyline(verts({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), true);
        d.line(-1, 0, 5, 0);                      // covers the first side
        d.lwpolyline(verts({{0, 10}, {5, 10}}));  // a line within it goes in both cases
        d.line(1, 10, 3, 10);
        OverkillRun r(d, maintain);
        auto pls = livePolylines(d);
        ASSERT_EQ(pls.size(), 2u);
        // Maintained, the ring stays closed and sorts first by its vertex (0,0). Broken, it loses
        // the side 0..4 and becomes an open chain from (4,0) round to (0,0), which sorts after the
        // polyline that starts at (0,10).
        if (maintain)
            EXPECT_EQ(pls[0], std::make_pair(Pts{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true));
        else
            EXPECT_EQ(pls[1], std::make_pair(Pts{{4, 0}, {4, 4}, {0, 4}, {0, 0}}, false));
        EXPECT_EQ(liveLineCount(d), 1u);
    }
}

// Both outer segments stay where they were, each as an open polyline of two vertices, because
// nothing joins them once the middle is gone.
TEST(OverkillPolylines, RemovingAMiddleSegmentSplitsAnOpenPolyline) {
    OverkillDrawing d;
    d.lwpolyline(verts({{0, 0}, {0, 1}, {3, 1}, {3, 0}}));
    d.line(-1, 1, 4, 1);  // covers the middle segment
    OverkillRun r(d);
    auto pls = livePolylines(d);
    ASSERT_EQ(pls.size(), 2u);
    EXPECT_EQ(pls[0].first, (Pts{{0, 0}, {0, 1}}));
    EXPECT_EQ(pls[1].first, (Pts{{3, 1}, {3, 0}}));
    EXPECT_EQ(liveLineCount(d), 1u);
}

TEST(OverkillPolylines, AnExtendedSegmentIsReattachedToItsPiece) {
    OverkillDrawing d;
    d.lwpolyline(verts({{0, 1}, {0, 0}, {3, 0}}));
    d.line(2, 0, 6, 0);  // overlaps the last segment: the segment is extended over it
    OverkillRun r(d);
    auto pls = livePolylines(d);
    ASSERT_EQ(pls.size(), 1u);
    EXPECT_EQ(pls[0].first, (Pts{{0, 1}, {0, 0}, {6, 0}}));
    EXPECT_EQ(liveLineCount(d), 0u);
    EXPECT_EQ(r.engine.combinedCount, 1u);
}

// The two polylines overlap between 2 and 4 and differ only in width, 1.0 against 0.5.
TEST(OverkillPolylines, WidthsKeepSegmentsApartUnlessIgnored) {
    for (bool ignore : {false, true}) {
        OverkillDrawing d;
        d.lwpolyline(verts({{0, 0}, {4, 0}}, 1.0));
        d.lwpolyline(verts({{2, 0}, {6, 0}}, 0.5));
        COverkillEngine engine;
        engine.ignorePolylineWidths = ignore;
        KxEdOutputCapture out;
        kxtest::runOverkill(engine, d);
        EXPECT_EQ(engine.combinedCount, ignore ? 1u : 0u);
        KX_EXPECT_NO_OPEN_OBJECTS(d.db.get());
    }
}

// Both polylines have collinear vertices that would otherwise fuse. livePolylines sees only the
// light-weight one, so the spline-fit one is covered by the combined count of 0.
TEST(OverkillPolylines, SplineFitAndWatchedPolylinesAreNotExploded) {
    OverkillDrawing d;
    auto* fit = new KxDb2dPolyline;
    for (double x : {0.0, 1.0, 2.0}) fit->appendVertex(new KxDb2dVertex(KxGePoint3d(x, 0, 0)));
    fit->setPolyType(KxDb::k2dCubicSplinePoly);
    KxDbObjectId fitId = d.append(fit);
    KxDbObjectId watched = d.lwpolyline(verts({{0, 5}, {1, 5}, {2, 5}}));
    {
        KxDbObjectPointer<KxDbEntity> e(watched, KxDb::kForWrite);
        // Any object id would do as the watcher; what matters is that the polyline has a
        // persistent reactor.
        e->addPersistentReactor(fitId);
    }
    OverkillRun r(d);
    EXPECT_EQ(r.engine.combinedCount, 0u);
    auto pls = livePolylines(d);
    ASSERT_EQ(pls.size(), 1u);
    EXPECT_EQ(pls[0].first.size(), 3u);
}

// The polylines lie at different y and cannot affect each other. Each loses its middle vertex,
// which gives a combined count of 2.
TEST(OverkillPolylines, OldStyleAnd3dPolylinesAreOptimizedToo) {
    OverkillDrawing d;
    auto* p2 = new KxDb2dPolyline;
    for (double x : {0.0, 1.0, 2.0}) p2->appendVertex(new KxDb2dVertex(KxGePoint3d(x, 0, 0)));
    KxDbObjectId id2 = d.append(p2);
    auto* p3 = new KxDb3dPolyline;
    for (double x : {0.0, 1.0, 2.0}) p3->appendVertex(new KxDb3dPolylineVertex(KxGePoint3d(x, 5, 1)));
    KxDbObjectId id3 = d.append(p3);
    OverkillRun r(d);
    EXPECT_EQ(r.engine.combinedCount, 2u);
    for (KxDbObjectId id : {id2, id3}) {
        KxDbObjectPointer<KxDbVertexPolyline> pl(id, KxDb::kForRead);
        ASSERT_TRUE(pl);
        EXPECT_EQ(pl->vertexIds().size(), 2u);
    }
}
