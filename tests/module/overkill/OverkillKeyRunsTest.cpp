#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "overkill/OverkillGroups.h"

using namespace overkill;

namespace {
// The runs as sets of records, in run order: the order inside a run is the sort's own business.
std::vector<std::set<const OVERKILLRECORD*>> runsOf(const std::vector<OVERKILLRECORD*>& recs,
                                                    const std::vector<OVERKILLGROUP>& groups) {
    std::vector<std::set<const OVERKILLRECORD*>> out;
    for (const OVERKILLGROUP& g : groups)
        out.emplace_back(recs.begin() + g.first, recs.begin() + g.first + g.count);
    return out;
}
}  // namespace

// The one-sort refinement must find the runs that refining key by key finds, for every key count
// the passes use and one they do not, with NaNs, signed zeros and several starting groups.
TEST(OverkillGroups, RefiningOnAllKeysAtOnceFindsTheRunsOfRefiningKeyByKey) {
    std::mt19937 rng(7);
    const double values[] = {0.0, -0.0, 1.0, 2.0, NAN};
    std::vector<OVERKILLRECORD> store(600);
    for (OVERKILLRECORD& r : store)
        for (double& k : r.key) k = values[rng() % (rng() % 3 == 0 ? 5 : 3)];
    for (int lastKey : {3, 5, 6, 7}) {
        SCOPED_TRACE("last key " + std::to_string(lastKey));
        std::vector<OVERKILLRECORD*> once, stepwise;
        for (OVERKILLRECORD& r : store) once.push_back(&r);
        stepwise = once;
        const std::vector<OVERKILLGROUP> start{{0, 250}, {250, 1}, {251, 349}};
        std::vector<OVERKILLGROUP> g1 = start, g2 = start;
        refineGroupsOnKeys(once, g1, lastKey);
        for (int k = 0; k <= lastKey; ++k) refineGroups(stepwise, g2, k, true);
        EXPECT_EQ(runsOf(once, g1), runsOf(stepwise, g2));
        for (const OVERKILLGROUP& g : g1) EXPECT_GE(g.count, 2u);
    }
}
