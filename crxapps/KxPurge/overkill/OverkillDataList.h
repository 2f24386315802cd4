#pragma once
#include <cstdint>
#include <vector>

#include "db/KxResBuf.h"
#include "rx/KxString.h"

// An entity's data, as the generic duplicate pass compares it: the groups of its entity-data list
// (sub-entities included) that are among the compare codes, with snapped values.
struct OverkillDataItem {
    int16_t code = 0;
    double v[3] = {0, 0, 0};   // reals and points; shorts and integers as reals too
    int64_t name[2] = {0, 0};  // referenced objects (material, plot style)
    KxString text;
};

using OverkillDataList = std::vector<OverkillDataItem>;

struct OverkillDataListLess {
    bool operator()(const OverkillDataList& a, const OverkillDataList& b) const;
};

// The compared codes (the 27 of entity data, and the true color beside the color), less those of the
// properties in `ignoreMask`.
std::vector<int16_t> overkillCompareCodes(uint32_t ignoreMask);

// Builds the compared data of an entity from its entity-data list, with the sub-entities that
// follow it (vertices, attributes). `tolerance` snaps points and reals (0: not snapped) and
// `fullTurn` bounds angles. False when the entity's data cannot be read.
bool overkillReadDataList(const kx_name ent, const std::vector<int16_t>& codes, double tolerance,
                          double fullTurn, OverkillDataList& out);
