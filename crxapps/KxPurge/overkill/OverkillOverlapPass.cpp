// Combining lines and arcs that lie on one carrier: duplicates and covered records are erased,
// overlapping or touching ones are joined by lengthening the lower one.
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "COverkillEngine.h"
#include "OverkillGroups.h"

namespace {
constexpr unsigned kLinesProgressText = 62345;
constexpr unsigned kArcsProgressText = 62346;
constexpr int kWidthKeyFirst = 6;  // keys 6 and 7 hold a segment's width function

bool joinableRecords(const OVERKILLRECORD& I, const OVERKILLRECORD& J) {
    return I.id == J.id && std::abs(static_cast<int64_t>(I.segmentIndex) - J.segmentIndex) == 1 &&
           I.end == J.start && I.reversed == J.reversed;
}

struct ExtentHash {
    size_t operator()(const std::pair<double, double>& e) const noexcept {
        return std::hash<double>()(e.first) * 31 + std::hash<double>()(e.second);
    }
};
}  // namespace

void COverkillEngine::mergeOverlaps(std::vector<OVERKILLRECORD*>& records, std::vector<OVERKILLGROUP>& groups,
                                    bool arcs, bool secondPass) {
    if (records.size() < 2) return;
    if (!secondPass) {
        unsigned text = arcs ? kArcsProgressText : kLinesProgressText;
        meterStart(text);
        int lastKey = ignorePolylineWidths ? kWidthKeyFirst - 1 : 7;
        overkill::refineGroupsOnKeys(records, groups, lastKey);
        // The meter counts records, not groups: one carrier may hold all of them.
        uint64_t total = 0;
        for (const OVERKILLGROUP& g : groups) total += g.count;
        meterLimit(total * (arcs ? 2 : 1));
        meterStart(text);
    }
    for (const OVERKILLGROUP& g : groups) {
        // Each group is ordered just before its scan, while its records are still in the cache.
        // A scan changes no record outside its own group, so this orders as sorting all first.
        if (!overkill::sortGroupByInterval(records, g)) continue;
        // Runs of equal properties: only they combine.
        uint64_t runFirst = g.first;
        const uint64_t end = g.first + g.count;
        while (runFirst < end) {
            uint64_t runEnd = runFirst + 1;
            while (runEnd < end && records[runEnd]->properties == records[runFirst]->properties) ++runEnd;
            if (records[runFirst]->properties != 0 && runEnd - runFirst >= 2) {
                // These advance the meter once per record as they go.
                if (combinePartialOverlaps)
                    mergeRun(records, runFirst, runEnd - runFirst, arcs);
                else
                    mergeRunWithoutOverlaps(records, runFirst, runEnd - runFirst, arcs);
            } else {
                for (uint64_t k = runFirst; k < runEnd; ++k) meterAdvance();
            }
            runFirst = runEnd;
        }
    }
}

void COverkillEngine::mergeRun(std::vector<OVERKILLRECORD*>& records, uint64_t first, uint64_t count,
                               bool arcs) {
    overkill::AliveLinks& alive = m_alive;
    overkill::ReachTree& reach = m_reach;
    alive.reset(count);
    reach.reset(count);
    for (uint64_t j = 0; j < count; ++j) {
        meterAdvance();
        OVERKILLRECORD& J = *records[first + j];
        if (J.isGone()) {
            alive.markGone(j);
            continue;
        }
        for (int64_t i = alive.aliveAtOrBefore(static_cast<int64_t>(j) - 1); i >= 0;
             i = alive.aliveAtOrBefore(i - 1)) {
            OVERKILLRECORD& I = *records[first + static_cast<uint64_t>(i)];
            auto nothingFurther = [&] { return reach.reachBefore(static_cast<size_t>(i)) < J.start; };
            if (J.start > I.end || (J.start == I.end && !combineEndToEnd)) {
                if (nothingFurther()) break;
                continue;
            }
            const bool sameExtent = I.start == J.start && I.end == J.end && !I.segment && !J.segment;
            const bool joinable = joinableRecords(I, J);
            if (J.end <= I.end) {
                if (absorb(I, J, joinable, sameExtent)) alive.markGone(j);
                break;
            }
            if (I.isMaintained() && !joinable) {
                if (nothingFurther()) break;
                continue;
            }
            if (I.start == J.start || (J.circle && !I.circle)) {
                // J covers I (a circle covers every arc of its carrier). An entity that cannot be erased
                // stays and is not counted.
                if (removeRecord(I)) {
                    alive.markGone(static_cast<size_t>(i));
                    ++combinedCount;
                }
                break;
            }
            if (J.isMaintained() && !joinable) {
                // J may not go, so I is not lengthened over it.
                if (nothingFurther()) break;
                continue;
            }
            const double oldEnd = I.end;
            I.end = J.end;
            const bool lengthened = arcs ? lengthenArc(I, J) : lengthenLine(I, J);
            if (!lengthened) {
                // Nothing was changed: J keeps its own geometry and may still join a lower record.
                I.end = oldEnd;
                if (arcs && trimArcToGap(I, J)) break;
                if (nothingFurther()) break;
                continue;
            }
            if (joinable)
                I.state = I.isMaintained() ? kMaintainedJoined : kJoinedExtended;
            else
                I.state = kExtended;
            reach.raise(static_cast<size_t>(i), I.end);
            if (absorb(I, J, joinable, sameExtent)) alive.markGone(j);
            break;
        }
        if (!J.isGone()) reach.raise(static_cast<size_t>(j), J.end);
    }
}

// Without partial overlaps only two things combine: records of exactly one extent (duplicates)
// and records that touch end to end. Both are found by looking up the extent or the end, so
// records that overlap and stay cost nothing.
void COverkillEngine::mergeRunWithoutOverlaps(std::vector<OVERKILLRECORD*>& records, uint64_t first,
                                              uint64_t count, bool arcs) {
    using Extent = std::pair<double, double>;
    // Several records may share an extent (one that may not go) or an end (records that overlap).
    std::unordered_multimap<Extent, OVERKILLRECORD*, ExtentHash> byExtent;
    std::unordered_multimap<double, OVERKILLRECORD*> byEnd;
    auto eraseFrom = [](auto& map, const auto& key, const OVERKILLRECORD* r) {
        auto [b, e] = map.equal_range(key);
        for (auto it = b; it != e; ++it)
            if (it->second == r) {
                map.erase(it);
                return;
            }
    };
    auto forget = [&](OVERKILLRECORD& r) {
        eraseFrom(byExtent, Extent{r.start, r.end}, &r);
        eraseFrom(byEnd, r.end, &r);
    };
    auto remember = [&](OVERKILLRECORD& r) {
        byExtent.emplace(Extent{r.start, r.end}, &r);
        byEnd.emplace(r.end, &r);
    };
    // A record of that extent other than `self` that is still there.
    auto sameExtentAs = [&](const OVERKILLRECORD& r, const OVERKILLRECORD* self) -> OVERKILLRECORD* {
        auto [b, e] = byExtent.equal_range(Extent{r.start, r.end});
        for (auto it = b; it != e; ++it)
            if (it->second != self && !it->second->isGone()) return it->second;
        return nullptr;
    };
    for (uint64_t j = 0; j < count; ++j) {
        meterAdvance();
        OVERKILLRECORD& J = *records[first + j];
        if (J.isGone()) continue;
        if (OVERKILLRECORD* I = sameExtentAs(J, &J);
            I && absorb(*I, J, joinableRecords(*I, J), !I->segment && !J.segment))
            continue;
        OVERKILLRECORD* touching = nullptr;
        if (combineEndToEnd) {
            auto [b, e] = byEnd.equal_range(J.start);
            for (auto it = b; it != e && !touching; ++it) {
                OVERKILLRECORD& I = *it->second;
                const bool joinable = joinableRecords(I, J);
                if (!I.isGone() && I.start < J.start && (!I.isMaintained() || joinable) &&
                    (!J.isMaintained() || joinable))
                    touching = &I;
            }
        }
        if (touching) {
            OVERKILLRECORD& I = *touching;
            const bool joinable = joinableRecords(I, J);
            const double oldEnd = I.end;
            forget(I);
            I.end = J.end;
            if ((arcs ? lengthenArc(I, J) : lengthenLine(I, J)) && absorb(I, J, joinable, false)) {
                if (joinable)
                    I.state = I.isMaintained() ? kMaintainedJoined : kJoinedExtended;
                else
                    I.state = kExtended;
                // The joined record may now lie exactly on another one: that one is then a
                // duplicate. A record of the drawing goes before a polyline segment.
                if (OVERKILLRECORD* K = sameExtentAs(I, &I)) {
                    OVERKILLRECORD& drop = (I.segment && !K->segment && !K->isMaintained()) ? *K : I;
                    if (!drop.isMaintained() && removeRecord(drop)) {
                        ++deletedCount;
                        if (&drop == K) {
                            forget(*K);
                            remember(I);
                        }
                        continue;
                    }
                }
                remember(I);
                continue;
            }
            I.end = oldEnd;
            remember(I);
        }
        remember(J);
    }
}

bool COverkillEngine::removeRecord(OVERKILLRECORD& r) {
    if (!r.segment && !eraseEntity(r.id)) return false;
    r.state = kRemoved;
    return true;
}

bool COverkillEngine::absorb(OVERKILLRECORD& I, OVERKILLRECORD& J, bool joinable, bool sameExtent) {
    if (J.isMaintained() && !joinable) return false;
    if (!J.segment && !eraseEntity(J.id)) return false;  // still in the drawing: nothing happened
    if (joinable) {
        J.state = J.segmentIndex <= I.segmentIndex ? kJoinedIntoHigher : kJoinedIntoLower;
        I.segmentIndex = J.segmentIndex;
    } else {
        J.state = kRemoved;
    }
    if (sameExtent)
        ++deletedCount;
    else
        ++combinedCount;
    return true;
}
