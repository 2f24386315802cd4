#include "OverkillProperties.h"

#include <cmath>
#include <functional>

#include "db/KxDb2dPolyline.h"
#include "db/KxDbCurves.h"
#include "db/KxDbPolyline.h"

namespace {
// Bits of the ignore mask, one per compared property.
enum : uint32_t {
    kIgnoreColor = 1,
    kIgnoreLayer = 2,
    kIgnoreLinetype = 4,
    kIgnoreLinetypeScale = 8,
    kIgnoreLineweight = 16,
    kIgnoreThickness = 32,
    kIgnoreTransparency = 64,
    kIgnorePlotStyle = 128,
    kIgnoreMaterial = 256,
};

double thicknessOf(const KxDbEntity& e) {
    if (auto* l = KxDbLine::cast(&e)) return l->thickness();
    if (auto* a = KxDbArc::cast(&e)) return a->thickness();
    if (auto* c = KxDbCircle::cast(&e)) return c->thickness();
    if (auto* p = KxDbPolyline::cast(&e)) return p->thickness();
    if (auto* p = KxDbVertexPolyline::cast(&e)) return p->thickness();
    return 0;
}

template <typename T>
void mix(size_t& h, const T& v) {
    h ^= std::hash<T>()(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
}
}  // namespace

bool OverkillPropertySet::operator==(const OverkillPropertySet& o) const {
    return layer == o.layer && linetype == o.linetype && plotStyle == o.plotStyle && material == o.material &&
           linetypeScale == o.linetypeScale && thickness == o.thickness && transparency == o.transparency &&
           color == o.color && trueColor == o.trueColor && lineweight == o.lineweight;
}

size_t OverkillPropertySetHash::operator()(const OverkillPropertySet& p) const noexcept {
    size_t h = 0;
    mix(h, p.layer);
    mix(h, p.linetype);
    mix(h, p.plotStyle);
    mix(h, p.material);
    mix(h, p.linetypeScale == 0 ? 0.0 : p.linetypeScale);
    mix(h, p.thickness == 0 ? 0.0 : p.thickness);
    mix(h, p.transparency);
    mix(h, p.color);
    mix(h, p.trueColor);
    mix(h, p.lineweight);
    return h;
}

OverkillPropertySet OverkillPropertyTable::read(const KxDbEntity& e, uint32_t ignoreMask) {
    OverkillPropertySet p;
    if (!(ignoreMask & kIgnoreColor)) {
        p.color = static_cast<int16_t>(e.colorIndex());
        p.trueColor = e.trueColor();
    }
    if (!(ignoreMask & kIgnoreLayer)) p.layer = e.layerId();
    if (!(ignoreMask & kIgnoreLinetype)) p.linetype = e.linetypeId();
    if (!(ignoreMask & kIgnoreLinetypeScale)) p.linetypeScale = e.linetypeScale();
    if (!(ignoreMask & kIgnoreLineweight)) p.lineweight = static_cast<int16_t>(e.lineWeight());
    if (!(ignoreMask & kIgnoreThickness)) p.thickness = thicknessOf(e);
    if (!(ignoreMask & kIgnoreTransparency)) p.transparency = e.transparency();
    if (!(ignoreMask & kIgnorePlotStyle)) p.plotStyle = e.plotStyleNameId();
    if (!(ignoreMask & kIgnoreMaterial)) p.material = e.materialId();
    return p;
}

uint32_t OverkillPropertyTable::indexOf(const OverkillPropertySet& set) {
    if (std::isnan(set.linetypeScale) || std::isnan(set.thickness)) return m_next++;
    auto [it, inserted] = m_index.try_emplace(set, m_next);
    if (inserted) ++m_next;
    return it->second;
}

uint32_t OverkillPropertyTable::indexOf(const KxDbEntity& entity, uint32_t ignoreMask) {
    return indexOf(read(entity, ignoreMask));
}
