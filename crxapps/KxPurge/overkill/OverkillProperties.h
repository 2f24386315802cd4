#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "db/KxDbObjectId.h"

class KxDbDatabase;
class KxDbDatabase;
class KxDbEntity;

// The properties that decide whether two lines or arcs on one carrier may be combined: color,
// layer, linetype, linetype scale, lineweight, thickness, transparency, plot style, material.
// Ignored properties are left at zero so that they compare equal.
struct OverkillPropertySet {
    KxDbObjectId layer, linetype, plotStyle, material;
    double linetypeScale = 0;
    double thickness = 0;  // no thickness and thickness 0 are the same
    int32_t transparency = 0;
    int32_t trueColor = 0;  // goes with the color: two colors that look different stay apart
    int16_t color = 0;
    int16_t lineweight = 0;

    bool operator==(const OverkillPropertySet& o) const;
};

struct OverkillPropertySetHash {
    size_t operator()(const OverkillPropertySet& p) const noexcept;
};

// Distinct property sets of one run. Each record keeps the index of its set, so two records have
// equal properties exactly when their indices are equal. A set holding a NaN equals nothing, not
// even itself: it gets an index of its own every time.
class OverkillPropertyTable {
  public:
    // Index (from 1) of the entity's properties with the bits of `ignoreMask` left out.
    uint32_t indexOf(const KxDbEntity& entity, uint32_t ignoreMask);
    uint32_t indexOf(const OverkillPropertySet& set);
    void clear() {
        m_index.clear();
        m_next = 1;
        m_db = nullptr;
        m_lastIndex = 0;
    }

    OverkillPropertySet read(const KxDbEntity& entity, uint32_t ignoreMask);

  private:
    KxDbObjectId linetypeOf(const KxDbEntity& e);
    KxDbObjectId materialOf(const KxDbEntity& e);
    void cacheDefaults(const KxDbEntity& e);

    // The database's "by layer" linetype and material, looked up once per database.
    KxDbDatabase* m_db = nullptr;
    KxDbObjectId m_byLayerLinetype, m_byLayerMaterial;
    std::unordered_map<OverkillPropertySet, uint32_t, OverkillPropertySetHash> m_index;
    uint32_t m_next = 1;
    // The set asked for last: entities drawn together mostly share their properties.
    OverkillPropertySet m_last;
    uint32_t m_lastIndex = 0;  // 0: none
};
