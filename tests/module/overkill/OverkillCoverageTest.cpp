// Overkill never changes what a drawing shows: seeded random drawings of every kind overkill
// works on (lines at any slope, arcs across 0°, circles and two-arc circles, rings, donuts,
// tapered and wide polylines, closed polylines, near-tolerance gaps, true colours) under every
// option combination, checked by an independent reading of the drawing before and after. Each
// fault the random drawings ever found is kept below as a small named drawing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "OverkillCoverage.h"
#include "OverkillTestDrawing.h"
#include "db/KxDbText.h"
#include "ed/KxEdOutput.h"
#include "overkill/COverkillEngine.h"

using kxtest::CoverageOptions;
using kxtest::OverkillDrawing;

namespace {
constexpr double kPi = 3.14159265358979323846;

struct Options {
    double tolerance = 1e-6;
    bool partial = true, endToEnd = true, optimize = true, ignoreWidths = false, maintainPolylines = false;
    // A set bit makes a property not count. propertiesOf reads bits 1 (colour) and 2 (layer) only;
    // the engine is given the whole mask.
    uint32_t ignoreMask = 0;
    std::string describe() const {
        return "tol " + std::to_string(tolerance) + (partial ? " partial" : "") +
               (endToEnd ? " end-to-end" : "") + (optimize ? " plines" : "") +
               (ignoreWidths ? " ignore-widths" : "") + (maintainPolylines ? " keep-plines" : "") +
               " ignore " + std::to_string(ignoreMask);
    }
};

// A drawing under construction, with its second layer and a way to give entities properties.
struct Sketch {
    OverkillDrawing d;
    // Has to stay below d, since members are initialized in the order of their declaration and
    // this one calls d. It is also the layer that coveragePieces tells apart from all others.
    KxDbObjectId second = d.layer(L"SECOND");
    // Set by pline and read by expectSamePicture, which does not compare the printed counts with
    // the number of entities when polylines were drawn and optimized.
    bool polylines = false;

    // Returns the id it was given, so that a call can wrap the one that creates the entity.
    KxDbObjectId style(KxDbObjectId id, bool secondLayer, bool red) {
        KxDbObjectPointer<KxDbEntity> e(id, KxDb::kForWrite);
        if (e && secondLayer) e->setLayer(second);
        if (e && red) e->setTrueColor(0xFF0000);
        return id;
    }
    KxDbObjectId line(KxGePoint2d a, KxGePoint2d b) { return d.line(a.x, a.y, b.x, b.y); }
    // Angles are in radians and go in as given: the end may be smaller than the start, beyond a
    // full turn or infinite, and several drawings below depend on that.
    KxDbObjectId arcRad(double cx, double cy, double r, double a0, double a1) {
        return d.append(new KxDbArc(KxGePoint3d(cx, cy, 0), r, a0, a1));
    }
    // A light-weight polyline, or with `mixKinds` now and then an old-style 2D or (without bulges
    // and widths) a 3D polyline of the same vertices.
    bool mixKinds = false;
    // A generator of its own, so that choosing the kind of a polyline takes no number from the one
    // that lays out the drawing.
    std::mt19937 kinds;
    KxDbObjectId pline(std::vector<KxDbPolyline::Vertex> v, bool closed = false) {
        polylines = true;
        // Kinds 0 and 1 are light-weight, 2 is an old-style 2D polyline and 3 is a 3D one. With
        // mixKinds off the kind is 0 and the generator is not advanced.
        const unsigned kind = mixKinds ? kinds() % 4 : 0;
        bool flat = true;
        for (const auto& x : v) flat = flat && x.bulge == 0 && x.startWidth == 0 && x.endWidth == 0;
        // A 3D vertex is built from a point alone, so a polyline with a bulge or a width that
        // rolled a 3 is made as a 2D one instead of losing them.
        if (kind == 2 || (kind == 3 && !flat)) {
            auto* p2 = new KxDb2dPolyline;
            for (const auto& x : v)
                p2->appendVertex(new KxDb2dVertex(KxGePoint3d(x.point.x, x.point.y, 0), x.bulge, x.startWidth,
                                                  x.endWidth));
            if (closed) p2->setClosed(true);
            return d.append(p2);
        }
        if (kind == 3) {
            auto* p3 = new KxDb3dPolyline;
            for (const auto& x : v)
                p3->appendVertex(new KxDb3dPolylineVertex(KxGePoint3d(x.point.x, x.point.y, 0)));
            if (closed) p3->setClosed(true);
            return d.append(p3);
        }
        return d.lwpolyline(std::move(v), closed);
    }
};

struct RunResult {
    uint32_t deleted = 0, combined = 0;
    std::wstring text;
};

// Runs overkill with `o` on the sketch and checks the drawing against what it showed before.
RunResult expectSamePicture(Sketch& s, const Options& o) {
    SCOPED_TRACE(o.describe());
    // Tolerances below 1e-6, 0 among them, are checked as if they were 1e-6, so that the
    // comparison never asks for exact equality.
    const double eff = std::max(o.tolerance, 1e-6);
    CoverageOptions co;
    // covers divides this by 3 again when it compares widths. At a tolerance of 0.0001 a point may
    // be 0.0003 away from a line, while widths may differ by about 0.0001.
    co.eps = 3 * eff;
    co.compareWidths = !o.ignoreWidths;
    co.ignoreMask = o.ignoreMask;
    int unknownBefore = 0, unknownAfter = 0;
    // The pieces and the entity count have to be taken before the engine runs, because it changes
    // this same drawing in place.
    auto before = kxtest::coveragePieces(s.d, s.second, o.ignoreMask, unknownBefore);
    const size_t entitiesBefore = s.d.live().size();

    COverkillEngine engine;
    engine.setTolerance(o.tolerance);
    engine.combinePartialOverlaps = o.partial;
    engine.combineEndToEnd = o.endToEnd;
    engine.optimizePolylines = o.optimize;
    engine.ignorePolylineWidths = o.ignoreWidths;
    engine.maintainPolylines = o.maintainPolylines;
    engine.ignoreMask = o.ignoreMask;
    // Has to exist before the run, since the checks on the printed counts read what it caught.
    KxEdOutputCapture out;
    kxtest::runOverkill(engine, s.d);
    KX_EXPECT_NO_OPEN_OBJECTS(s.d.db.get());

    auto after = kxtest::coveragePieces(s.d, s.second, o.ignoreMask, unknownAfter);
    if (std::getenv("KX_OVERKILL_DUMP")) {
        // For reading a failing seed: the pieces before and after.
        for (const auto& p : before) std::printf("before %s\n", kxtest::describePiece(p).c_str());
        for (const auto& p : after) std::printf("after  %s\n", kxtest::describePiece(p).c_str());
    }
    // Other entities are not read here; duplicates among them may go.
    EXPECT_LE(unknownAfter, unknownBefore);
    // Both directions are needed. The first alone would accept a line that grew from 10 to 12, and
    // the second alone would accept a drawing left empty.
    for (const std::string& m : kxtest::uncoveredSamples(before, after, co)) ADD_FAILURE() << "lost: " << m;
    for (const std::string& m : kxtest::uncoveredSamples(after, before, co)) ADD_FAILURE() << "added: " << m;
    // A piece of no length can lie on something that was there before, and then it passes the
    // check for added pieces, so it is looked for separately.
    for (const std::string& m : kxtest::emptyPieces(after)) ADD_FAILURE() << "no length: " << m;
    // Overlaps stay when the options keep them: partial overlaps off, polyline segments kept or
    // polylines not optimized.
    if (o.partial && !o.maintainPolylines) {
        // With optimizing off, polylines may still lie over other entities, so only pieces that do
        // not come from polylines are compared with each other.
        const bool onlyEntities = !o.optimize;
        // Tighter than coverage: carriers apart by a fraction of a step may fall on two sides of a grid
        // line, and then they are different carriers.
        CoverageOptions tight = co;
        // A tolerance of 0.0001 gives 0.00001 here, against 0.0003 for coverage. The width
        // comparison in covers shrinks along with it, to about a thirtieth of the tolerance.
        tight.eps = eff / 10;
        for (const std::string& m : kxtest::doubleCoverage(after, tight, onlyEntities)) {
            ADD_FAILURE() << "drawn twice: " << m;
        }
    }
    if (o.endToEnd) {
        // The distance is fixed at 1e-9 and does not follow the tolerance: only ends that meet up
        // to rounding must have been joined, and gaps close to the tolerance may go either way.
        for (const std::string& m : kxtest::touchingEnds(after, 1e-9)) {
            ADD_FAILURE() << "not combined: " << m;
        }
    }
    // The printed counts are the engine's; without polylines they are what changed.
    const std::wstring text = out.text();
    EXPECT_NE(text.find(L"deleted: " + std::to_wstring(engine.deletedCount)), std::wstring::npos);
    // The count of combined entities is expected in the output only if one of the two combine
    // options is on; a drawing below checks that the word is missing when both are off.
    if (o.partial || o.endToEnd) {
        EXPECT_NE(text.find(L"combined: " + std::to_wstring(engine.combinedCount)), std::wstring::npos);
    }
    if (!s.polylines || !o.optimize) {
        // Every entity that goes must be counted exactly once, as deleted or as combined: three
        // lines that become one give 2. If the drawing had grown, the unsigned difference would
        // wrap to a huge number and fail as well.
        EXPECT_EQ(engine.deletedCount + engine.combinedCount, entitiesBefore - s.d.live().size());
    }
    return {engine.deletedCount, engine.combinedCount, text};
}

// One random drawing of a seed: a few line carriers at any slope and a few circles, each with
// entities of every kind on them.
void randomDrawing(Sketch& s, Options& o, unsigned seed) {
    // All choices follow from the seed through the order of the calls. Adding, removing or moving
    // a roll changes every later one, and a seed number noted earlier then stands for a different
    // drawing.
    std::mt19937 rng(seed);
    // Gives 0 to n - 1. n must not be 0, so the lists it picks from have to hold something.
    auto roll = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    s.mixKinds = true;
    s.kinds.seed(seed * 7 + 1);
    const double tols[] = {0, 1e-6, 1e-4, 0.01};
    o.tolerance = tols[roll(4)];
    // Every combination of the five switches comes round once in 32 seeds.
    const unsigned combo = seed % 32;
    // For the first three switches a set bit means off, for the last two it means on. Seed 32
    // gives 0, which is the default setting; seed 5 is binary 101 and turns partial and optimize
    // off.
    o.partial = !(combo & 1);
    o.endToEnd = !(combo & 2);
    o.optimize = !(combo & 4);
    o.ignoreWidths = (combo & 8) != 0;
    o.maintainPolylines = (combo & 16) != 0;
    // The three zeros make half of the drawings, on average, compare layer and colour in full.
    const uint32_t masks[] = {0, 0, 0, 1, 2, 3};
    o.ignoreMask = masks[roll(6)];
    const double eff = std::max(o.tolerance, 1e-6);

    struct LineCarrier {
        KxGePoint2d base;
        // A unit vector, so the parameter t is a distance in drawing units and a gap added to t
        // can be set directly against the tolerance.
        double dx, dy;
        KxGePoint2d at(double t) const { return KxGePoint2d(base.x + dx * t, base.y + dy * t); }
    };
    std::vector<LineCarrier> lines;
    for (int i = 0, n = 1 + roll(3); i < n; ++i) {
        // The free slope is drawn on every pass, even when one of the fixed ones is picked.
        const double slopes[] = {0, 45, 90, 135, 30, real(0, 180)};
        double a = slopes[roll(6)] * kPi / 180;
        lines.push_back({KxGePoint2d(real(-50, 50), real(-50, 50)), std::cos(a), std::sin(a)});
    }
    struct Circle {
        double cx, cy, r;
    };
    std::vector<Circle> circles;
    for (int i = 0, n = 1 + roll(2); i < n; ++i)
        circles.push_back({real(-50, 50), real(-50, 50), real(1, 10)});

    // Parameters on a line carrier near those used before, so that entities meet.
    std::vector<double> ends = {0};
    std::vector<double> angles;  // ends of arcs drawn so far
    // Starts from a parameter already used on any of the carriers; the list begins with 0, so
    // there is one for the first entity too. Two times in five it is returned unchanged, which
    // makes ends meet exactly.
    auto nearEnd = [&]() {
        double t = ends[static_cast<size_t>(roll(static_cast<int>(ends.size())))];
        switch (roll(5)) {
            case 0:
                return t + 0.3 * eff * (roll(2) ? 1 : -1);  // a gap within the tolerance
            case 1:
                return t + 3 * eff * (roll(2) ? 1 : -1);  // a gap just beyond it
            case 2:
                return t + real(-4, 4);
            default:
                return t;
        }
    };
    // About one entity in four goes to the second layer and one in five turns red, so most share
    // their properties and can be merged while some neighbours must stay apart.
    auto props = [&](KxDbObjectId id) { return s.style(id, roll(4) == 0, roll(5) == 0); };
    // Widths from a short list as often as not, so that wide pieces meet pieces of their width.
    auto width = [&]() {
        const double common[] = {0.25, 0.5};
        // Two times in three the width is 0. Otherwise it is one of the two common widths or a
        // free one, with equal chance.
        return roll(3) != 0 ? 0.0 : roll(2) ? common[roll(2)] : real(0.1, 1);
    };

    for (int i = 0, n = 4 + roll(16); i < n; ++i) {
        // Both carriers are picked on each pass, though every kind of entity uses just one of
        // them.
        const LineCarrier& L = lines[static_cast<size_t>(roll(static_cast<int>(lines.size())))];
        const Circle& C = circles[static_cast<size_t>(roll(static_cast<int>(circles.size())))];
        switch (roll(9)) {
            case 0:
            case 1: {  // a line
                double t0 = nearEnd(), t1 = t0 + (roll(2) ? 1 : -1) * real(0.5, 8);
                if (roll(3) == 0) t1 = nearEnd();
                // Two ends taken near old ones may coincide. Such a line is made 1 long, so the
                // drawing does not start out with lines of no length.
                if (std::fabs(t1 - t0) < 0.1) t1 = t0 + 1;
                ends.push_back(t0);
                ends.push_back(t1);
                props(s.line(L.at(t0), L.at(t1)));
                break;
            }
            case 2: {  // an arc, often across 0°, often meeting an arc drawn before
                double a0 = real(0, 2 * kPi), a1 = a0 + real(0.1, 5);
                if (!angles.empty() && roll(2)) {
                    a0 = angles[static_cast<size_t>(roll(static_cast<int>(angles.size())))];
                    // These gaps are angles, so the distance they make grows with the radius: 0.3
                    // of the tolerance on a circle of radius 10 is a gap of three tolerances.
                    const double gaps[] = {0, 0, 0.3 * eff, -0.3 * eff, 3 * eff, -3 * eff};
                    a0 += gaps[roll(6)];
                    a1 = a0 + real(0.1, 5);
                }
                angles.push_back(std::fmod(a1, 2 * kPi));
                angles.push_back(a0);
                // The end is brought back below a full turn and can then be smaller than the
                // start, which is how an arc across 0° comes about.
                props(s.arcRad(C.cx, C.cy, C.r, a0, std::fmod(a1, 2 * kPi)));
                break;
            }
            case 3: {  // a circle, or a circle drawn as two arcs
                if (roll(2)) {
                    props(s.d.circle(C.cx, C.cy, C.r));
                } else {
                    double a = real(0, 2 * kPi), b = a + real(0.5, 5.5);
                    // Rolled once for both arcs. With a layer or colour of their own the halves
                    // would have different properties and could not form one circle.
                    bool layer2 = roll(4) == 0, red = roll(5) == 0;
                    s.style(s.arcRad(C.cx, C.cy, C.r, a, std::fmod(b, 2 * kPi)), layer2, red);
                    s.style(s.arcRad(C.cx, C.cy, C.r, std::fmod(b, 2 * kPi), a), layer2, red);
                }
                break;
            }
            case 4: {  // a ring or a donut: two half circles as a closed polyline
                double a = real(0, 2 * kPi), w = width();
                // p and q lie opposite each other. A bulge of 1 is a half turn, as 4·atan(1) = π,
                // so the two spans of the closed polyline make up the whole circle.
                KxGePoint2d p(C.cx + C.r * std::cos(a), C.cy + C.r * std::sin(a)),
                    q(C.cx - C.r * std::cos(a), C.cy - C.r * std::sin(a));
                props(s.pline({{p, 1, w, w}, {q, 1, w, w}}, true));
                break;
            }
            case 5: {  // a tapered arrow along a carrier
                double t0 = nearEnd(), t1 = t0 + real(1, 6), t2 = t1 + real(0.5, 2), w = real(0.1, 0.5);
                ends.push_back(t0);
                ends.push_back(t2);
                // The shaft keeps the width w and the head narrows from 2w to 0. The last vertex
                // starts no span in an open polyline, so its widths are not drawn.
                props(s.pline({{L.at(t0), 0, w, w}, {L.at(t1), 0, 2 * w, 0}, {L.at(t2), 0, 0, 0}}));
                break;
            }
            case 6: {  // a polyline along a carrier that may turn off it, with or without width
                double t0 = nearEnd(), t1 = t0 + real(1, 5), t2 = t1 + real(1, 5), w = width();
                ends.push_back(t0);
                ends.push_back(t1);
                std::vector<KxDbPolyline::Vertex> v = {{L.at(t0), 0, w, w}, {L.at(t1), 0, w, w}};
                if (roll(2)) v.push_back({L.at(t2), 0, w, w});
                KxGePoint2d last = v.back().point;
                // Steps 3 units to the left of the carrier, at a right angle to it, so the last
                // segment lies on a line of its own.
                if (roll(2)) v.push_back({KxGePoint2d(last.x - L.dy * 3, last.y + L.dx * 3), 0, w, w});
                props(s.pline(v));
                break;
            }
            case 7: {  // a closed rectangle on a carrier, with an extra vertex on its bottom
                double t0 = nearEnd(), len = real(2, 8), h = real(1, 4);
                // m stays between 20% and 80% of the bottom side, clear of both corners, and
                // splits it into two collinear segments.
                KxGePoint2d a = L.at(t0), m = L.at(t0 + len * real(0.2, 0.8)), b = L.at(t0 + len);
                KxGePoint2d c(b.x - L.dy * h, b.y + L.dx * h), d(a.x - L.dy * h, a.y + L.dx * h);
                ends.push_back(t0);
                ends.push_back(t0 + len);
                // The side from d back to a has no vertex of its own to end it; it comes from the
                // closed flag.
                props(s.pline({{a, 0, 0, 0}, {m, 0, 0, 0}, {b, 0, 0, 0}, {c, 0, 0, 0}, {d, 0, 0, 0}}, true));
                break;
            }
            default: {  // a polyline arc on a circle, as a bulge, either way round
                double a0 = real(0, 2 * kPi), sweep = real(0.2, 3), w = width();
                KxGePoint2d p(C.cx + C.r * std::cos(a0), C.cy + C.r * std::sin(a0)),
                    q(C.cx + C.r * std::cos(a0 + sweep), C.cy + C.r * std::sin(a0 + sweep));
                // The bulge is the tangent of a quarter of the sweep. Starting from q with the
                // sign reversed gives the same arc drawn clockwise, which span turns back into the
                // same piece.
                double bulge = std::tan(sweep / 4);
                if (roll(2))
                    props(s.pline({{p, bulge, w, w}, {q, 0, 0, 0}}));
                else
                    props(s.pline({{q, -bulge, w, w}, {p, 0, 0, 0}}));
                break;
            }
        }
    }
}

// The environment variable replaces the count. Text that does not begin with a number is read as
// 0, and then no seed is run.
unsigned seedCount() {
    // The full run sets more (see bench/overkill_property.sh); CI keeps to a few hundred.
    if (const char* v = std::getenv("KX_OVERKILL_SEEDS"))
        return static_cast<unsigned>(std::strtoul(v, nullptr, 10));
    return 300;
}
}  // namespace

TEST(OverkillCoverage, RandomDrawingsShowTheSameAfterOverkill) {
    // To look at one failing seed, set this variable to its number and KX_OVERKILL_SEEDS to 1;
    // KX_OVERKILL_DUMP then prints its pieces.
    const unsigned first =
        std::getenv("KX_OVERKILL_FIRST_SEED")
            ? static_cast<unsigned>(std::strtoul(std::getenv("KX_OVERKILL_FIRST_SEED"), nullptr, 10))
            : 1;
    for (unsigned seed = first; seed < first + seedCount(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Sketch s;
        Options o;
        randomDrawing(s, o, seed);
        expectSamePicture(s, o);
        if (::testing::Test::HasFailure()) break;  // one drawing's report is enough to read
    }
}

namespace {
// What is left of one kind in the drawing.
template <typename T>
std::vector<KxDbObjectId> liveOf(const OverkillDrawing& d) {
    // An entity that does not open as a T is skipped, so the size of the list is the number of
    // entities of that kind.
    std::vector<KxDbObjectId> out;
    for (KxDbObjectId id : d.live())
        if (KxDbObjectPointer<T> e(id, KxDb::kForRead); e) out.push_back(id);
    return out;
}

double deg(double d) {
    return d * kPi / 180;
}

// The caller has to pass the result on as a closed polyline: two vertices left open have a single
// span and draw only half of the circle.
std::vector<KxDbPolyline::Vertex> ring(double cx, double cy, double r, double atDeg, double width = 0) {
    double a = deg(atDeg);
    return {{KxGePoint2d(cx + r * std::cos(a), cy + r * std::sin(a)), 1, width, width},
            {KxGePoint2d(cx - r * std::cos(a), cy - r * std::sin(a)), 1, width, width}};
}

struct KnownFault {
    const char* name;
    Options options;
    // Gets an empty sketch with mixKinds off, so pline makes a light-weight polyline each time and
    // a check can look for that kind.
    std::function<void(Sketch&)> draw;
    // What else must hold afterwards, beyond the same picture.
    std::function<void(const Sketch&, const RunResult&)> check;
};

Options withTolerance(double tol) {
    Options o;
    o.tolerance = tol;
    return o;
}
Options partialOff() {
    Options o;
    o.partial = false;
    return o;
}
// Polyline optimizing stays on here; just the two combine options are off.
Options combineOff() {
    Options o;
    o.partial = o.endToEnd = false;
    return o;
}
Options ignoring(uint32_t mask) {
    Options o;
    o.ignoreMask = mask;
    return o;
}
}  // namespace

TEST(OverkillCoverage, KnownFaultsStayMended) {
    const KnownFault faults[] = {
        {"two arcs that close a circle become one circle", Options(),
         [](Sketch& s) {
             s.arcRad(0, 0, 5, deg(20), deg(200));
             s.arcRad(0, 0, 5, deg(200), deg(20));
         },
         [](const Sketch& s, const RunResult&) {
             EXPECT_EQ(liveOf<KxDbCircle>(s.d).size(), 1u);
             EXPECT_EQ(s.d.live().size(), 1u);
         }},
        {"two arcs whose snapped span falls just short of a full turn", withTolerance(1e-4),
         [](Sketch& s) {
             s.arcRad(3, 4, 2, 0.00004, 3.2);
             s.arcRad(3, 4, 2, 3.2, 0.00004);
         },
         [](const Sketch& s, const RunResult&) { EXPECT_EQ(liveOf<KxDbCircle>(s.d).size(), 1u); }},
        {"a ring of two half circles with a short arc on it", Options(),
         [](Sketch& s) {
             s.arcRad(0, 0, 5, 0, kPi);
             s.arcRad(0, 0, 5, kPi, 2 * kPi);
             s.arcRad(0, 0, 5, deg(10), deg(20));
         },
         [](const Sketch& s, const RunResult& r) {
             EXPECT_EQ(liveOf<KxDbCircle>(s.d).size(), 1u);
             // Three entities leave one, so deleted and combined must add up to 2. Asking for 2
             // combined also says that none was counted as deleted, not even the short arc inside
             // the first half.
             EXPECT_EQ(r.combined, 2u);
         }},
        {"a ring polyline alone at tolerance 0.0001", withTolerance(1e-4),
         [](Sketch& s) { s.pline(ring(40.1513, -42.7449, 3.00951, 138.465), true); }, nullptr},
        {"a ring polyline alone at the default tolerance", Options(),
         [](Sketch& s) { s.pline(ring(0, 0, 5, 0), true); }, nullptr},
        {"a tapered arrow keeps its head", Options(),
         [](Sketch& s) {
             s.pline(
                 {{KxGePoint2d(0, 0), 0, 1, 1}, {KxGePoint2d(8, 0), 0, 2, 0}, {KxGePoint2d(10, 0), 0, 0, 0}});
         },
         [](const Sketch& s, const RunResult&) {
             auto pl = liveOf<KxDbPolyline>(s.d);
             ASSERT_EQ(pl.size(), 1u);
             KxDbObjectPointer<KxDbPolyline> p(pl[0], KxDb::kForRead);
             EXPECT_EQ(p->numVerts(), 3u);
         }},
        {"a tapered arrow far from the origin at tolerance 0.01", withTolerance(0.01),
         [](Sketch& s) {
             // The head starts at more than twice the width of the shaft, so the middle vertex is
             // a step in width although all three points are collinear.
             s.pline({{KxGePoint2d(40, -27.48), 0, 0.45, 0.45},
                      {KxGePoint2d(44.8211, -27.48), 0, 0.9048, 0},
                      {KxGePoint2d(46.3688, -27.48), 0, 0, 0}});
             // The line has no width and the shaft is 0.45 wide, so neither counts as covering the
             // other where they overlap, between 40 and 41; both have to remain visible.
             s.line(KxGePoint2d(39, -27.48), KxGePoint2d(41, -27.48));  // cuts the shaft
         },
         nullptr},
        {"a donut stays a polyline with its width", Options(),
         [](Sketch& s) { s.pline(ring(0, 0, 5, 30, 0.8), true); },
         [](const Sketch& s, const RunResult&) { EXPECT_TRUE(liveOf<KxDbCircle>(s.d).empty()); }},
        {"two donuts of one width, turned against each other on one circle", withTolerance(1e-4),
         [](Sketch& s) {
             // The joints of the two rings are about 117° apart, so no half circle of one matches
             // a half circle of the other, though together each covers the same turn.
             s.pline(ring(-13.7215, 13.8013, 8.34939, 108.092, 0.5), true);
             s.pline(ring(-13.7215, 13.8013, 8.34939, 225.369, 0.5), true);
         },
         nullptr},
        {"an arc that starts a little below 0° beside a circle of its carrier", Options(),
         [](Sketch& s) {
             // Starts at about 6.263 once wrapped and sweeps 3.18 across 0°. The circle covers it,
             // and it also covers the arc from 7 to 9, which wraps to 0.717 to 2.717.
             s.arcRad(3, 4, 7.78752, -0.02, 3.16);
             s.d.circle(3, 4, 7.78752);
             s.arcRad(3, 4, 7.78752, 7, 9);  // and one given beyond a full turn
         },
         [](const Sketch& s, const RunResult&) {
             EXPECT_EQ(liveOf<KxDbCircle>(s.d).size(), 1u);
             EXPECT_TRUE(liveOf<KxDbArc>(s.d).empty());
         }},
        {"an arc with an infinite angle beside a plain one", Options(),
         [](Sketch& s) {
             // This arc yields no piece and is only counted as unknown, and the comparison accepts
             // a lower count afterwards. The check for two arcs is what notices if it disappears.
             s.arcRad(0, 0, 2, 0.5, std::numeric_limits<double>::infinity());
             s.arcRad(0, 0, 2, 0.5, 2);
         },
         [](const Sketch& s, const RunResult&) { EXPECT_EQ(liveOf<KxDbArc>(s.d).size(), 2u); }},
        {"a ring with an arc over its joint", Options(),
         [](Sketch& s) {
             s.pline(ring(41.3962, -4.27952, 4.87629, 67.1403), true);
             // The ring has its joints at about 67° and 247°, so this arc from 230° to 300° lies
             // on parts of both half circles.
             s.arcRad(41.3962, -4.27952, 4.87629, deg(230), deg(300));
         },
         nullptr},
        {"a rectangle with an extra vertex and a line over its bottom", Options(),
         [](Sketch& s) {
             s.pline({{KxGePoint2d(0, 0)},
                      {KxGePoint2d(1.5, 0)},
                      {KxGePoint2d(4, 0)},
                      {KxGePoint2d(4, 3)},
                      {KxGePoint2d(0, 3)}},
                     true);
             // Runs past the extra vertex at 1.5, ends inside the second bottom segment and sticks
             // out by 1 on the left.
             s.line(KxGePoint2d(-1, 0), KxGePoint2d(3, 0));
         },
         [](const Sketch& s, const RunResult&) { EXPECT_TRUE(liveOf<KxDbLine>(s.d).size() <= 1u); }},
        {"a closed rectangle cut in its closing side", Options(),
         [](Sketch& s) {
             s.pline({{KxGePoint2d(0, 0)}, {KxGePoint2d(4, 0)}, {KxGePoint2d(4, 3)}, {KxGePoint2d(0, 3)}},
                     true);
             // The side from (0,3) to (0,0) exists only through the closed flag. The line covers
             // it whole and goes on beyond both ends.
             s.line(KxGePoint2d(0, -1), KxGePoint2d(0, 5));
         },
         nullptr},
        {"a 45° polyline segment and a line over it", Options(),
         [](Sketch& s) {
             s.pline({{KxGePoint2d(0, 0)}, {KxGePoint2d(3, 3)}, {KxGePoint2d(3, 0)}});
             // Overlaps the first segment from (1,1) to (3,3) and continues on the same carrier to
             // (5,5).
             s.line(KxGePoint2d(1, 1), KxGePoint2d(5, 5));
         },
         nullptr},
        {"two 45° lines 1e-12 apart", Options(),
         [](Sketch& s) {
             s.line(KxGePoint2d(10, 10), KxGePoint2d(11, 11));
             s.line(KxGePoint2d(11 + 1e-12, 11), KxGePoint2d(12, 12));
         },
         [](const Sketch& s, const RunResult&) { EXPECT_EQ(liveOf<KxDbLine>(s.d).size(), 1u); }},
        {"a red true-colour line beside a plain one, combining off", combineOff(),
         [](Sketch& s) {
             // The two lines share both ends and differ in colour alone, so losing either would
             // show as a lost piece.
             s.style(s.line(KxGePoint2d(0, 0), KxGePoint2d(5, 0)), false, true);
             s.line(KxGePoint2d(0, 0), KxGePoint2d(5, 0));
         },
         [](const Sketch& s, const RunResult&) { EXPECT_EQ(liveOf<KxDbLine>(s.d).size(), 2u); }},
        {"a red true-colour text beside a plain one", Options(),
         [](Sketch& s) {
             // Texts are not read into pieces, so the comparison would not notice one going
             // missing; the count of two does.
             s.style(s.d.append(new KxDbText(KxGePoint3d(1, 1, 0), L"A")), false, true);
             s.d.append(new KxDbText(KxGePoint3d(1, 1, 0), L"A"));
         },
         [](const Sketch& s, const RunResult&) { EXPECT_EQ(liveOf<KxDbText>(s.d).size(), 2u); }},
        {"partial overlaps off makes no exact duplicate by joining", partialOff(),
         [](Sketch& s) {
             s.line(KxGePoint2d(0, 0), KxGePoint2d(10, 0));
             s.line(KxGePoint2d(0, 0), KxGePoint2d(20, 0));
             // Joining this line to the first gives 0 to 20, the same as the second line. One line
             // has to be left, which takes two removals however they are divided between deleted
             // and combined.
             s.line(KxGePoint2d(10, 0), KxGePoint2d(20, 0));
         },
         [](const Sketch& s, const RunResult& r) {
             EXPECT_EQ(liveOf<KxDbLine>(s.d).size(), 1u);
             EXPECT_EQ(r.deleted + r.combined, 2u);
         }},
        {"partial overlaps off still erases a line lying exactly on a polyline segment", partialOff(),
         [](Sketch& s) {
             s.pline({{KxGePoint2d(0, 0)}, {KxGePoint2d(5, 0)}, {KxGePoint2d(5, 5)}});
             // Drawn against the direction of the segment, so the match must not depend on which
             // end comes first.
             s.line(KxGePoint2d(5, 0), KxGePoint2d(0, 0));
         },
         [](const Sketch& s, const RunResult&) {
             EXPECT_TRUE(liveOf<KxDbLine>(s.d).empty());
             EXPECT_EQ(liveOf<KxDbPolyline>(s.d).size(), 1u);
         }},
        {"both combine options off leave a polyline's vertices alone", combineOff(),
         [](Sketch& s) {
             // The middle vertex lies on a straight run and would not be missed in the picture, so
             // the check counts the vertices.
             s.pline({{KxGePoint2d(0, 0)}, {KxGePoint2d(1, 0)}, {KxGePoint2d(2, 0)}});
         },
         [](const Sketch& s, const RunResult& r) {
             auto pl = liveOf<KxDbPolyline>(s.d);
             ASSERT_EQ(pl.size(), 1u);
             KxDbObjectPointer<KxDbPolyline> p(pl[0], KxDb::kForRead);
             EXPECT_EQ(p->numVerts(), 3u);
             EXPECT_EQ(r.text.find(L"combined"), std::wstring::npos);
         }},
        {"ignoring thickness, two points that differ only in it", ignoring(32),
         [](Sketch& s) {
             // The points differ in nothing but the thickness. They are not read into pieces
             // either, so the check has to count them.
             auto* a = new KxDbPoint(KxGePoint3d(1, 2, 0));
             a->setThickness(3);
             s.d.append(a);
             s.d.append(new KxDbPoint(KxGePoint3d(1, 2, 0)));
         },
         [](const Sketch& s, const RunResult& r) {
             EXPECT_EQ(liveOf<KxDbPoint>(s.d).size(), 1u);
             EXPECT_EQ(r.deleted, 1u);
         }},
        {"points and texts whose angles are infinite or a million turns", Options(),
         [](Sketch& s) {
             // Two angles with two copies each make four points and four texts. The second angle
             // is a million full turns and one radian.
             for (double angle : {std::numeric_limits<double>::infinity(), 2e6 * kPi + 1}) {
                 for (int k = 0; k < 2; ++k) {
                     auto* p = new KxDbPoint(KxGePoint3d(1, 2, 0));
                     p->setEcsRotation(angle);
                     s.d.append(p);
                     auto* t = new KxDbText(KxGePoint3d(5, 5, 0), L"T");
                     t->setRotation(angle);
                     s.d.append(t);
                 }
             }
         },
         [](const Sketch& s, const RunResult&) {
             // Each pair of equal points leaves one, for the infinite angle too. Of the texts, the
             // pair with the finite angle leaves one and the infinite pair stays, which makes
             // three.
             EXPECT_EQ(liveOf<KxDbPoint>(s.d).size(), 2u);
             // Texts turned by infinity have no extents to compare them by: both stay.
             EXPECT_EQ(liveOf<KxDbText>(s.d).size(), 3u);
         }},
    };
    for (const KnownFault& f : faults) {
        SCOPED_TRACE(f.name);
        Sketch s;
        f.draw(s);
        // The run comes before the check, which looks at the drawing as the engine left it.
        RunResult r = expectSamePicture(s, f.options);
        // Drawings without a check of their own have nullptr here, and calling an empty
        // std::function would throw. An ASSERT that fails inside a check leaves only that lambda,
        // so the drawings after it still run.
        if (f.check) f.check(s, r);
    }
}
