/*
 * Checks the arithmetic by which overlapping geometry is matched: values are snapped to multiples
 * of a tolerance, lines and arcs become a carrier key plus an interval along that carrier, and
 * records with equal keys are grouped. Groups are split by exact comparison of one key position at
 * a time and then ordered by interval, so geometry on one carrier has to give identical key
 * values. The tests fill records directly and need no drawing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "overkill/OverkillGroups.h"
#include "overkill/OverkillKeys.h"
#include "overkill/OverkillTolerance.h"

using namespace overkill;

// The quotient is rounded and multiplied back: two pi on 0.3 is 20.94 steps, so 21 * 0.3 = 6.3,
// and 1.25 on 0.5 is 2.5 steps, so 3 * 0.5 = 1.5.
TEST(OverkillSnap, RoundsHalvesAwayFromZeroAndKeepsValuesForNonPositiveSteps) {
    struct Case {
        double value, step, expected;
    } cases[] = {
        {kTwoPi, 0.3, 6.3}, {kTwoPi, 0.01, 6.28}, {kTwoPi, 1, 6}, {kFourPi, 1, 13},
        {2.5, 1, 3},        {-2.5, 1, -3},        {-2.4, 1, -2},  {1.25, 0.5, 1.5},
        {7.0, 0, 7.0},      {7.3, -1, 7.3},       {-0.0, 1, 0},   {4.0, 2, 4.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(roundToTolerance(c.value, c.step), c.expected, 1e-12) << c.value << " on " << c.step;
    EXPECT_DOUBLE_EQ(roundToTolerance(kTwoPi, 1e-6), 6283185 * 1e-6);
}

namespace {
std::vector<OVERKILLRECORD> makeRecords(std::initializer_list<std::pair<double, double>> keys01) {
    std::vector<OVERKILLRECORD> out;
    for (auto [a, b] : keys01) {
        OVERKILLRECORD r;
        r.key[0] = a;
        r.key[1] = b;
        out.push_back(r);
    }
    return out;
}
}  // namespace

TEST(OverkillGroups, SplittingKeepsOnlyRunsOfEqualKeysAndNaNJoinsNothing) {
    auto store = makeRecords({{3, 1}, {1, 2}, {3, 1}, {NAN, 0}, {1, 1}, {2, 0}, {NAN, 0}, {3, 2}, {1, 2}});
    std::vector<OVERKILLRECORD*> recs;
    for (auto& r : store) recs.push_back(&r);
    // Start with one group over all nine records; each refineGroups call replaces the groups by
    // smaller ones.
    std::vector<OVERKILLGROUP> groups{{0, recs.size()}};
    refineGroups(recs, groups, 0, true);
    ASSERT_EQ(groups.size(), 2u);  // the 1s and the 3s; the lone 2 and the NaNs disappear
    EXPECT_EQ(groups[0].count, 3u);
    EXPECT_EQ(groups[1].count, 3u);
    // Key 1 is compared only inside the surviving groups: the 1s hold 2, 1, 2 and the 3s hold 1,
    // 1, 2, so each loses one record.
    refineGroups(recs, groups, 1, true);
    ASSERT_EQ(groups.size(), 2u);  // (1,2) twice and (3,1) twice
    for (const OVERKILLGROUP& g : groups) {
        EXPECT_EQ(g.count, 2u);
        EXPECT_EQ(recs[g.first]->key[0], recs[g.first + 1]->key[0]);
        EXPECT_EQ(recs[g.first]->key[1], recs[g.first + 1]->key[1]);
    }
}

TEST(OverkillGroups, IntervalOrderIsStartThenEndThenPriority) {
    std::vector<OVERKILLRECORD> store(4);
    // Columns are start, end and priority. Records 3 and 1 tie on 0 to 10, so the lower priority
    // value goes first; of the two starting at 5, the one ending at 7 does.
    double data[4][3] = {{5, 9, 1}, {0, 10, 2}, {5, 7, 0}, {0, 10, 1}};
    std::vector<OVERKILLRECORD*> recs;
    for (int i = 0; i < 4; ++i) {
        store[i].start = data[i][0];
        store[i].end = data[i][1];
        store[i].priority = data[i][2];
        recs.push_back(&store[i]);
    }
    sortGroupsByInterval(recs, {{0, 4}});
    EXPECT_EQ(recs[0], &store[3]);
    EXPECT_EQ(recs[1], &store[1]);
    EXPECT_EQ(recs[2], &store[2]);
    EXPECT_EQ(recs[3], &store[0]);
}

TEST(OverkillKeys, BothDirectionsOfOneCarrierShareAKeyAndInterval) {
    OVERKILLRECORD a, b, c;
    // All three lie on y = 1 + x / 2, where X changes most, so the interval is measured in X. Line
    // b runs from 10 to 0; its ends are swapped and reversed records that.
    setLineKey(a, {0, 1, 0}, {10, 6, 0}, 1e-6);
    setLineKey(b, {10, 6, 0}, {0, 1, 0}, 1e-6);
    setLineKey(c, {12, 7, 0}, {20, 11, 0}, 1e-6);  // same carrier, further on
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(a.key[k], b.key[k]) << k;
        EXPECT_EQ(a.key[k], c.key[k]) << k;
    }
    EXPECT_EQ(a.start, 0);
    EXPECT_EQ(a.end, 10);
    EXPECT_EQ(a.reversed, 0);
    EXPECT_EQ(b.start, 0);
    EXPECT_EQ(b.end, 10);
    EXPECT_EQ(b.reversed, 1);
    EXPECT_EQ(c.start, 12);
    EXPECT_NEAR(a.key[0], 1, 1e-9);  // meets x = 0 at y = 1
}

TEST(OverkillKeys, DominantAxisAndSeparatedCarriers) {
    OVERKILLRECORD steep, vertical, climbUp, climbDown, point, zLine;
    setLineKey(steep, {1, 0, 0}, {2, 10, 0}, 1e-6);  // Y dominant: interval in Y
    EXPECT_EQ(steep.start, 0);
    EXPECT_EQ(steep.end, 10);
    // The line meets y = 0 at x = 1.
    EXPECT_NEAR(steep.key[3], 1, 1e-9);
    setLineKey(vertical, {5, 5, 3}, {5, 5, 1}, 1e-6);
    EXPECT_EQ(vertical.start, 1);
    EXPECT_EQ(vertical.end, 3);
    EXPECT_EQ(vertical.reversed, 1);
    // Lines that differ only in the sign of their climb are different carriers.
    setLineKey(climbUp, {0, 0, 0}, {1, 0, 1}, 1e-6);
    setLineKey(climbDown, {0, 0, 0}, {1, 0, -1}, 1e-6);
    bool same = true;
    for (int k = 0; k < 8; ++k) same = same && climbUp.key[k] == climbDown.key[k];
    EXPECT_FALSE(same);
    // A zero-length line never shares a key with a vertical line through its point.
    setLineKey(point, {5, 0, 0}, {5, 0, 0}, 1e-6);
    setLineKey(zLine, {5, 0, 1}, {5, 0, 3}, 1e-6);
    same = true;
    for (int k = 0; k < 8; ++k) same = same && point.key[k] == zLine.key[k];
    EXPECT_FALSE(same);
    EXPECT_EQ(point.start, 0);
    EXPECT_EQ(point.end, 5);
}

TEST(OverkillKeys, ArcIntervalsWrapAcrossZeroAndCirclesCoverTwoTurns) {
    OVERKILLRECORD arc, wrap, circle, below;
    const double deg = kTwoPi / 360;
    setArcKey(arc, {1, 2, 0}, 5, {0, 0, 1}, 5 * deg, 40 * deg, 1e-6);
    setArcKey(wrap, {1, 2, 0}, 5, {0, 0, 1}, 350 * deg, 10 * deg, 1e-6);
    EXPECT_NEAR(wrap.start, 350 * deg, 1e-6);
    // The end angle is below the start, so a full turn is added: 10 becomes 370 degrees and the
    // interval still increases.
    EXPECT_NEAR(wrap.end, 370 * deg, 1e-6);
    setCircleKey(circle, {1, 2, 0}, 5, {0, 0, 1}, 1e-6);
    EXPECT_EQ(circle.start, 0);
    // An arc across zero can end past one turn, as wrap does, so a circle needs 0 to 720 degrees
    // to contain it.
    EXPECT_DOUBLE_EQ(circle.end, roundToTolerance(kFourPi, 1e-6));
    for (int k = 0; k < 8; ++k) EXPECT_EQ(arc.key[k], circle.key[k]);
    setArcKey(below, {1, 2, 0}, 5, {0, 0, -1}, 5 * deg, 40 * deg, 1e-6);  // mirrored: another carrier
    EXPECT_NE(below.key[5], arc.key[5]);
}
