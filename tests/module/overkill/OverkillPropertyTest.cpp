// Random drawings of lines and arcs on a few carriers, snapped to a grid, with duplicates, overlaps
// and reversals: after overkill every carrier covers exactly what it covered before, nothing is
// left that the options would combine, and the printed counts equal what changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "OverkillTestDrawing.h"
#include "ed/KxEdOutput.h"
#include "overkill/COverkillEngine.h"

using kxtest::OverkillDrawing;

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr int kCells = 60;  // line carriers: parameter cells 0..59

// Parameter t stands for the point (bx + t*dx, by + t*dy), so whole values of t fall on grid
// points even where one step is longer than 1.
struct LineCarrier {
    double bx, by, dx, dy;  // base point and integer direction
};
struct ArcCarrier {
    double cx, cy, r;
};

// No two carriers lie on the same infinite line, so a line with two distinct ends fits at most one
// of them.
const LineCarrier kLines[] = {{0, 0, 1, 0}, {0, 3, 1, 0}, {2, 0, 0, 1}, {-5, 1, 1, 1}, {4, -2, 2, 1}};
// The first two share a centre and differ only in radius, which checks that the engine keeps
// concentric arcs apart.
const ArcCarrier kArcs[] = {{0, 0, 5}, {0, 0, 7}, {20, 10, 3}};

// Coverage of one carrier with one layer: unit cells (lines) or one-degree cells (arcs).
using Coverage = std::vector<bool>;
using Key = std::pair<int, int>;  // carrier, layer index

// Coverage says what is visible, whatever pieces it is made of; the intervals say how it is cut
// up. Circles are counted in arcCount too but add no interval.
struct Picture {
    std::map<Key, Coverage> lines, arcs;
    std::map<Key, std::vector<std::pair<int, int>>> lineIntervals,
        arcIntervals;  // for the "combinable" check
    std::map<Key, int> circles, arcCount;
    size_t entities = 0;
    bool unknown = false;  // an entity on no carrier (a fault)
};

int layerIndex(const KxDbEntity& e, KxDbObjectId second) {
    return e.layerId() == second ? 1 : 0;
}

// Reads what the drawing shows, carrier by carrier.
Picture picture(const OverkillDrawing& d, KxDbObjectId secondLayer) {
    Picture p;
    for (KxDbObjectId id : d.live()) {
        ++p.entities;
        if (KxDbObjectPointer<KxDbLine> l(id, KxDb::kForRead); l) {
            KxGePoint3d a = l->startPoint(), b = l->endPoint();
            bool found = false;
            for (int c = 0; c < static_cast<int>(std::size(kLines)) && !found; ++c) {
                const LineCarrier& L = kLines[c];
                double n2 = L.dx * L.dx + L.dy * L.dy;
                // The cross product is zero for a point on the carrier, and the projection divided
                // by n2 gives its parameter. For base (4,-2) and direction (2,1), the point (10,1)
                // gives 6*1 - 3*2 = 0 and t = (12 + 3) / 5 = 3. A point between grid positions is
                // refused as well.
                auto param = [&](const KxGePoint3d& q, double& t) {
                    double cross = (q.x - L.bx) * L.dy - (q.y - L.by) * L.dx;
                    t = ((q.x - L.bx) * L.dx + (q.y - L.by) * L.dy) / n2;
                    return std::fabs(cross) < 1e-6 && std::fabs(t - std::round(t)) < 1e-6;
                };
                double ta, tb;
                if (!param(a, ta) || !param(b, tb)) continue;
                found = true;
                int lo = static_cast<int>(std::round(std::min(ta, tb))),
                    hi = static_cast<int>(std::round(std::max(ta, tb)));
                Key k{c, layerIndex(*l.object(), secondLayer)};
                Coverage& cov = p.lines[k];
                // Resizing again to the same length keeps the cells that earlier lines on this key
                // have set.
                cov.resize(kCells + 20);
                // The upper end is exclusive: 0..4 fills cells 0 to 3, so lines that only touch
                // share no cell, while their intervals still meet.
                for (int t = lo; t < hi; ++t) cov[static_cast<size_t>(t)] = true;
                p.lineIntervals[k].push_back({lo, hi});
            }
            p.unknown = p.unknown || !found;
            continue;
        }
        auto carrierOf = [&](const KxGePoint3d& c, double r) {
            for (int i = 0; i < static_cast<int>(std::size(kArcs)); ++i)
                if (std::fabs(kArcs[i].cx - c.x) < 1e-9 && std::fabs(kArcs[i].cy - c.y) < 1e-9 &&
                    std::fabs(kArcs[i].r - r) < 1e-9)
                    return i;
            return -1;
        };
        if (KxDbObjectPointer<KxDbCircle> c(id, KxDb::kForRead); c) {
            int i = carrierOf(c->center(), c->radius());
            if (i < 0) {
                p.unknown = true;
                continue;
            }
            Key k{i, layerIndex(*c.object(), secondLayer)};
            // A circle covers every cell, and an arc read later on the same key can only set cells
            // that are already set.
            p.arcs[k].assign(360, true);
            ++p.circles[k];
            ++p.arcCount[k];
            continue;
        }
        if (KxDbObjectPointer<KxDbArc> a(id, KxDb::kForRead); a) {
            int i = carrierOf(a->center(), a->radius());
            double s = a->startAngle() * 180 / kPi, e = a->endAngle() * 180 / kPi;
            if (i < 0 || std::fabs(s - std::round(s)) > 1e-6 || std::fabs(e - std::round(e)) > 1e-6) {
                p.unknown = true;
                continue;
            }
            int si = static_cast<int>(std::round(s)) % 360, ei = static_cast<int>(std::round(e)) % 360;
            // The double modulo keeps the length positive when the arc passes zero: from 350 to 10
            // it is (-340 + 360) % 360 = 20.
            int len = ((ei - si) % 360 + 360) % 360;
            // Equal start and end angles stand for a full turn, not for an empty arc.
            if (len == 0) len = 360;
            Key k{i, layerIndex(*a.object(), secondLayer)};
            Coverage& cov = p.arcs[k];
            cov.resize(360);
            for (int t = 0; t < len; ++t) cov[static_cast<size_t>((si + t) % 360)] = true;
            // The end isn't wrapped, so the arc from 350 to 10 is stored as {350, 370}.
            p.arcIntervals[k].push_back({si, si + len});
            ++p.arcCount[k];
            continue;
        }
        // Reached only by an entity that is neither line, circle nor arc.
        p.unknown = true;
    }
    return p;
}

// Two intervals of one carrier that overlap or touch.
bool combinableLines(std::vector<std::pair<int, int>> v) {
    // Once sorted by start, comparing neighbours is enough: if each interval starts beyond the end
    // of the one before it, no pair can meet.
    std::sort(v.begin(), v.end());
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i].first <= v[i - 1].second) return true;
    return false;
}
// Works like the check for lines, and also compares the last arc with the first one a turn later:
// {10, 40} and {300, 370} meet because 370 >= 10 + 360. The size test keeps a single arc from
// being compared with itself.
bool combinableArcs(std::vector<std::pair<int, int>> v) {
    std::sort(v.begin(), v.end());
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i].first <= v[i - 1].second) return true;
    return v.size() > 1 && v.back().second >= v.front().first + 360;
}

// Reads the number that follows the first occurrence of label. A missing label gives the largest
// unsigned value, which makes the comparison with the engine's counter fail.
unsigned printedCount(const KxString& out, const wchar_t* label) {
    std::wstring text = out;
    size_t at = text.find(label);
    if (at == std::wstring::npos) return ~0u;
    return static_cast<unsigned>(std::wcstoul(text.c_str() + at + std::wcslen(label), nullptr, 10));
}
}  // namespace

// Each seed builds a drawing, takes its picture, runs the engine and takes the picture again.
// Coverage must be unchanged per carrier and layer, while the intervals must no longer be
// combinable.
TEST(OverkillProperty, RandomDrawingsKeepTheirPictureAndLeaveNothingCombinable) {
    uint64_t deletedTotal = 0, combinedTotal = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        // The generator's sequence is fixed by the standard, so a seed gives the same drawing
        // everywhere. Adding, removing or reordering a roll changes the rest of that drawing.
        auto roll = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        OverkillDrawing d;
        KxDbObjectId second = d.layer(L"SECOND");
        struct Made {
            bool arc;
            int carrier, a, b, layer;
        };
        std::vector<Made> made;
        const int count = 20 + roll(40);
        for (int i = 0; i < count; ++i) {
            Made m{};
            // About three in ten entities repeat an earlier one. Only carrier, range and layer are
            // copied: the direction of a line and the rare switch to a circle are rolled anew, so
            // some repeats come out reversed.
            if (!made.empty() && roll(10) < 3) {
                m = made[static_cast<size_t>(roll(static_cast<int>(made.size())))];  // a duplicate
            } else {
                m.arc = roll(3) == 0;
                m.layer = roll(4) == 0 ? 1 : 0;
                if (m.arc) {
                    m.carrier = roll(static_cast<int>(std::size(kArcs)));
                    m.a = roll(360);
                    // The length is 1 to 90 degrees, or up to 300 for one arc in five, so it is
                    // never zero or a full turn. The end may pass 360 and is reduced when drawn.
                    m.b = m.a + 1 + roll(roll(5) == 0 ? 300 : 90);
                } else {
                    m.carrier = roll(static_cast<int>(std::size(kLines)));
                    // The start is at most 47 and the end at most 57, which stays within the cells
                    // of the carrier.
                    m.a = roll(kCells - 12);
                    m.b = m.a + 1 + roll(10);
                }
            }
            made.push_back(m);
            KxDbObjectId id;
            if (m.arc) {
                const ArcCarrier& A = kArcs[m.carrier];
                id = roll(40) == 0 ? d.circle(A.cx, A.cy, A.r) : d.arc(A.cx, A.cy, A.r, m.a % 360, m.b % 360);
            } else {
                const LineCarrier& L = kLines[m.carrier];
                double x0 = L.bx + L.dx * m.a, y0 = L.by + L.dy * m.a, x1 = L.bx + L.dx * m.b,
                       y1 = L.by + L.dy * m.b;
                id = roll(2) ? d.line(x0, y0, x1, y1) : d.line(x1, y1, x0, y0);
            }
            if (m.layer) d.setLayer(id, second);
        }
        Picture before = picture(d, second);
        // A failure here means that the generator and picture() disagree, and comparing the
        // pictures would then prove nothing.
        ASSERT_FALSE(before.unknown);

        COverkillEngine engine;
        engine.optimizePolylines = false;
        KxEdOutputCapture out;
        kxtest::runOverkill(engine, d);
        KX_EXPECT_NO_OPEN_OBJECTS(d.db.get());

        Picture after = picture(d, second);
        EXPECT_FALSE(after.unknown);
        for (auto& [k, cov] : before.lines) {
            // A key that has vanished is created empty here and padded with uncovered cells, so a
            // lost carrier shows up as a difference in coverage.
            Coverage got = after.lines[k];
            got.resize(cov.size());
            EXPECT_EQ(got, cov) << "line carrier " << k.first << " layer " << k.second;
        }
        for (auto& [k, cov] : before.arcs) {
            Coverage got = after.arcs[k];
            got.resize(360);
            EXPECT_EQ(got, cov) << "arc carrier " << k.first << " layer " << k.second;
        }
        // The lookups above added the keys of before to after, so equal sizes mean that no new
        // combination of carrier and layer has appeared.
        EXPECT_EQ(after.lines.size(), before.lines.size());
        EXPECT_EQ(after.arcs.size(), before.arcs.size());
        for (auto& [k, v] : after.lineIntervals)
            EXPECT_FALSE(combinableLines(v)) << "line carrier " << k.first;
        for (auto& [k, v] : after.arcIntervals) {
            // A key in arcIntervals has at least one arc, so a circle beside it brings arcCount to
            // 2 or more and the check reports it.
            if (after.circles[k]) {
                EXPECT_EQ(after.arcCount[k], 1) << "a circle and more on arc carrier " << k.first;
                continue;
            }
            EXPECT_FALSE(combinableArcs(v)) << "arc carrier " << k.first;
        }
        // Each deletion and each merge must remove exactly one entity, so the two counters add up
        // to the drop in their number.
        EXPECT_EQ(engine.deletedCount + engine.combinedCount, before.entities - after.entities);
        EXPECT_EQ(printedCount(out.text(), L"deleted: "), engine.deletedCount);
        EXPECT_EQ(printedCount(out.text(), L"combined: "), engine.combinedCount);
        deletedTotal += engine.deletedCount;
        combinedTotal += engine.combinedCount;
    }
    // The drawings are made to need work of both kinds.
    EXPECT_GT(deletedTotal, 40u);
    // Over 40 seeds this means more than five merges per drawing on average, so the checks above
    // cannot pass merely because the drawings had nothing to combine.
    EXPECT_GT(combinedTotal, 200u);
    std::printf("deleted %llu, combined %llu\n", static_cast<unsigned long long>(deletedTotal),
                static_cast<unsigned long long>(combinedTotal));
}
