// Combining lines and arcs that lie on one carrier: duplicates and covered records are erased,
// overlapping or touching ones are joined by lengthening the lower one.
#include <cstdlib>

#include "COverkillEngine.h"
#include "OverkillGroups.h"

namespace {
constexpr unsigned kLinesProgressText = 62345;
constexpr unsigned kArcsProgressText = 62346;
constexpr int kWidthKeyFirst = 6;  // keys 6 and 7 hold a segment's width function
}  // namespace

void COverkillEngine::mergeOverlaps(std::vector<OVERKILLRECORD*>& records, std::vector<OVERKILLGROUP>& groups,
                                    bool arcs, bool secondPass) {
    if (records.size() < 2) return;
    if (!secondPass) {
        unsigned text = arcs ? kArcsProgressText : kLinesProgressText;
        meterStart(text);
        int lastKey = ignorePolylineWidths ? kWidthKeyFirst - 1 : 7;
        overkill::refineGroupsOnKeys(records, groups, lastKey);
        meterLimit(groups.size() * (arcs ? 2 : 1));
        meterStart(text);
    }
    for (const OVERKILLGROUP& g : groups) {
        // Each group is ordered just before its scan, while its records are still in the cache.
        // A scan changes no record outside its own group, so this orders as sorting all first.
        overkill::sortGroupByInterval(records, g);
        meterAdvance();
        if (g.count < 2 || g.first + g.count > records.size()) continue;
        if (!secondPass) loadProperties(*records[g.first]);
        for (uint64_t j = g.first + 1; j < g.first + g.count; ++j) scanRecord(records, g.first, j, arcs);
    }
}

void COverkillEngine::scanRecord(std::vector<OVERKILLRECORD*>& records, uint64_t first, uint64_t jIndex,
                                 bool arcs) {
    OVERKILLRECORD& J = *records[jIndex];
    if (J.isGone()) return;
    loadProperties(J);
    if (J.properties == 0) return;  // its entity could not be read
    for (uint64_t iIndex = jIndex; iIndex-- > first;) {
        OVERKILLRECORD& I = *records[iIndex];
        if (I.isGone()) continue;
        loadProperties(I);
        if (I.properties != J.properties) continue;
        if (J.start > I.end) break;
        if (J.start == I.end && !combineEndToEnd) break;
        bool sameExtent = I.start == J.start && I.end == J.end && !I.segment && !J.segment;
        if (I.end > J.start && !combinePartialOverlaps && !sameExtent) continue;
        bool joinable = I.id == J.id &&
                        std::abs(static_cast<int64_t>(I.segmentIndex) - J.segmentIndex) == 1 &&
                        I.end == J.start && I.reversed == J.reversed;
        if (J.end <= I.end) {
            absorb(I, J, joinable, sameExtent);
            break;
        }
        if (I.isMaintained() && !joinable) continue;
        if (I.start == J.start) {
            // J covers I. An entity that cannot be erased stays and is not counted.
            if (I.segment) {
                I.state = kRemoved;
                ++combinedCount;
            } else if (eraseEntity(I.id)) {
                I.state = kRemoved;
                ++combinedCount;
            }
            break;
        }
        double oldEnd = I.end;
        I.end = J.end;
        bool lengthened = arcs ? lengthenArc(I, J, records) : lengthenLine(I, J);
        if (!lengthened) {
            // Nothing was changed: J keeps its own geometry and may still join a lower record.
            I.end = oldEnd;
            continue;
        }
        if (joinable)
            I.state = I.isMaintained() ? kMaintainedJoined : kJoinedExtended;
        else
            I.state = kExtended;
        absorb(I, J, joinable, sameExtent);
        break;
    }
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
