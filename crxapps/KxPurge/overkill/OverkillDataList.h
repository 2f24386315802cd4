#pragma once
#include <cstdint>
#include <vector>

#include "db/KxResBuf.h"
#include "rx/KxString.h"

// An entity's data, as the generic duplicate pass compares it: the groups of its entity-data list
// (sub-entities included) but those that are not compared, with snapped values.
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

// The codes that are not compared, sorted: names, handles, owners and reactor groups, and the codes of
// the properties in `ignoreMask` (the true colour and colour name go with the colour).
std::vector<int16_t> overkillUncomparedCodes(uint32_t ignoreMask);

// Builds the compared data of an entity from its entity-data list, with the sub-entities that
// follow it (vertices, attributes). `tolerance` snaps points and reals (0: not snapped) and
// `fullTurn` bounds angles. False when the entity's data cannot be read.
bool overkillReadDataList(const kx_name ent, const std::vector<int16_t>& uncompared, double tolerance,
                          double fullTurn, OverkillDataList& out);
