#pragma once
#include <vector>

#include "OverkillRecord.h"

namespace overkill {
// Sorts every group on key `k`; with `split` the groups are replaced by the runs of two or more
// records with exactly equal key k (a NaN equals nothing, so it never joins a run).
void refineGroups(std::vector<OVERKILLRECORD*>& records, std::vector<OVERKILLGROUP>& groups, int k,
                  bool split);
// The same as refineGroups with splitting for k = 0 … lastKey in turn, done as one sort: the
// groups become the runs of two or more records that agree on every one of those keys.
void refineGroupsOnKeys(std::vector<OVERKILLRECORD*>& records, std::vector<OVERKILLGROUP>& groups,
                        int lastKey);
// Orders the records of every group by properties, then start, end and priority: records that may
// combine lie side by side, in the order of the scan.
void sortGroupsByInterval(std::vector<OVERKILLRECORD*>& records, const std::vector<OVERKILLGROUP>& groups);
// The same for one group (false when it lies outside the records).
bool sortGroupByInterval(std::vector<OVERKILLRECORD*>& records, const OVERKILLGROUP& group);
// Orders the records of every group by priority.
void sortGroupsByPriority(std::vector<OVERKILLRECORD*>& records, const std::vector<OVERKILLGROUP>& groups);
}  // namespace overkill
