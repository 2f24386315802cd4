#pragma once
#include <vector>

#include "OverkillRecord.h"

namespace overkill {
// Sorts every group on key `k`; with `split` the groups are replaced by the runs of two or more
// records with exactly equal key k (a NaN equals nothing, so it never joins a run).
void refineGroups(std::vector<OVERKILLRECORD*>& records, std::vector<OVERKILLGROUP>& groups, int k,
                  bool split);
// Orders the records of every group by start, then end, then priority.
void sortGroupsByInterval(std::vector<OVERKILLRECORD*>& records, const std::vector<OVERKILLGROUP>& groups);
// Orders the records of every group by priority.
void sortGroupsByPriority(std::vector<OVERKILLRECORD*>& records, const std::vector<OVERKILLGROUP>& groups);
}  // namespace overkill
