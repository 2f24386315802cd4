/*
 * Turns an entity's comparable properties into a small number, so that comparing two records takes
 * one integer test. An entity is read into a property set, with ignored properties left at their
 * defaults, and the set is looked up in a hash map that hands the next number to a set it has not
 * met. Linetype and material are first brought to one form, so that both ways of storing "by
 * layer" count as equal. The table keeps the defaults of the current database and the last set
 * between calls, and numbers are comparable only between two calls of clear().
 */
#include "OverkillProperties.h"

#include <cmath>
#include <functional>

#include "db/KxDb2dPolyline.h"
#include "db/KxDbCurves.h"
#include "db/KxDbDatabase.h"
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
    // The exact classes of nearly every record first: a cast walks the class tree.
    const KxRxClass* cls = e.isA();
    // An exact match on the class descriptor settles plain lines and arcs; objects of derived
    // classes fail both tests and are caught by the casts below.
    if (cls == KxDbLine::desc()) return static_cast<const KxDbLine&>(e).thickness();
    if (cls == KxDbArc::desc()) return static_cast<const KxDbArc&>(e).thickness();
    if (auto* l = KxDbLine::cast(&e)) return l->thickness();
    if (auto* a = KxDbArc::cast(&e)) return a->thickness();
    if (auto* c = KxDbCircle::cast(&e)) return c->thickness();
    if (auto* p = KxDbPolyline::cast(&e)) return p->thickness();
    if (auto* p = KxDbVertexPolyline::cast(&e)) return p->thickness();
    // Other classes count as having no thickness, so they compare equal to a line of thickness 0.
    return 0;
}

// The stored linetype and material of an entity, null meaning "by layer". Read through the
// class's field table: the accessors resolve "by layer" by name, which costs a table search for
// every record.
struct RawReferenceFields {
    void (*linetype)(const KxDbObject*, KxDbDxfValue&) = nullptr;
    void (*material)(const KxDbObject*, KxDbDxfValue&) = nullptr;
};

const RawReferenceFields& rawReferenceFields() {
    // Built on the first call and kept for the life of the process, so the field table is walked
    // once, not once per entity.
    static const RawReferenceFields f = [] {
        RawReferenceFields r;
        for (const KxDbDxfSection& sec : KxDbEntity::classDxf()->sections)
            for (const KxDbDxfField& field : sec.fields) {
                // Group codes 6 and 347 are linetype and material in DXF. The first field with the
                // code wins; a getter that is not found stays null, and the callers then use the
                // ordinary accessor.
                if (field.code == 6 && !r.linetype) r.linetype = field.get;
                if (field.code == 347 && !r.material) r.material = field.get;
            }
        return r;
    }();
    return f;
}

template <typename T>
void mix(size_t& h, const T& v) {
    // The shifted terms make the result depend on order, so the same id as layer or as linetype
    // leads to different hashes.
    h ^= std::hash<T>()(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
}
}  // namespace

bool OverkillPropertySet::operator==(const OverkillPropertySet& o) const {
    // Doubles are compared exactly, without a tolerance: linetype scales 1 and 1.001 keep two
    // records apart.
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
    // -0.0 and 0.0 are equal in operator==, so both are hashed as 0.0; equal sets with different
    // hashes could be stored twice under two indices.
    mix(h, p.linetypeScale == 0 ? 0.0 : p.linetypeScale);
    mix(h, p.thickness == 0 ? 0.0 : p.thickness);
    mix(h, p.transparency);
    mix(h, p.color);
    mix(h, p.trueColor);
    mix(h, p.lineweight);
    return h;
}

KxDbObjectId OverkillPropertyTable::linetypeOf(const KxDbEntity& e) {
    const RawReferenceFields& raw = rawReferenceFields();
    if (!raw.linetype) return e.linetypeId();
    KxDbDxfValue v;
    raw.linetype(&e, v);
    // A null id already means "by layer", so the database defaults need not be fetched for it.
    if (v.id.isNull()) return v.id;
    cacheDefaults(e);
    // An explicit reference to the "by layer" linetype is folded into the null id, so it matches
    // an entity that stores none.
    return v.id == m_byLayerLinetype ? KxDbObjectId() : v.id;
}

KxDbObjectId OverkillPropertyTable::materialOf(const KxDbEntity& e) {
    const RawReferenceFields& raw = rawReferenceFields();
    if (!raw.material) return e.materialId();
    KxDbDxfValue v;
    raw.material(&e, v);
    if (v.id.isNull()) return v.id;
    cacheDefaults(e);
    return v.id == m_byLayerMaterial ? KxDbObjectId() : v.id;
}

void OverkillPropertyTable::cacheDefaults(const KxDbEntity& e) {
    KxDbDatabase* db = e.database();
    // The cache is keyed by the database pointer. clear() resets that pointer, so the next
    // database is looked up afresh even if it lies at the same address.
    if (db == m_db) return;
    m_db = db;
    m_byLayerLinetype = db ? db->byLayerLinetype() : KxDbObjectId();
    m_byLayerMaterial = db ? db->byLayerMaterial() : KxDbObjectId();
}

OverkillPropertySet OverkillPropertyTable::read(const KxDbEntity& e, uint32_t ignoreMask) {
    OverkillPropertySet p;
    // A mask of 5 (1 + 4) skips color and linetype; the color bit covers the index and the true
    // color together.
    if (!(ignoreMask & kIgnoreColor)) {
        p.color = static_cast<int16_t>(e.colorIndex());
        p.trueColor = e.trueColor();
    }
    if (!(ignoreMask & kIgnoreLayer)) p.layer = e.layerId();
    if (!(ignoreMask & kIgnoreLinetype)) p.linetype = linetypeOf(e);
    if (!(ignoreMask & kIgnoreLinetypeScale)) p.linetypeScale = e.linetypeScale();
    if (!(ignoreMask & kIgnoreLineweight)) p.lineweight = static_cast<int16_t>(e.lineWeight());
    if (!(ignoreMask & kIgnoreThickness)) p.thickness = thicknessOf(e);
    if (!(ignoreMask & kIgnoreTransparency)) p.transparency = e.transparency();
    if (!(ignoreMask & kIgnorePlotStyle)) p.plotStyle = e.plotStyleNameId();
    if (!(ignoreMask & kIgnoreMaterial)) p.material = materialOf(e);
    return p;
}

uint32_t OverkillPropertyTable::indexOf(const OverkillPropertySet& set) {
    // A set with a NaN would never be found again in the map, so it takes a number without being
    // stored and leaves the remembered set alone.
    if (std::isnan(set.linetypeScale) || std::isnan(set.thickness)) return m_next++;
    // The test for 0 matters after clear(), which leaves the old m_last in place with an index
    // that no longer holds.
    if (m_lastIndex != 0 && set == m_last) return m_lastIndex;
    // For the sets A, A, B, A the answers are 1, 1, 2, 1: the second A comes from m_last, the last
    // one from the map because B has replaced it.
    auto [it, inserted] = m_index.try_emplace(set, m_next);
    if (inserted) ++m_next;
    m_last = set;
    m_lastIndex = it->second;
    return it->second;
}

uint32_t OverkillPropertyTable::indexOf(const KxDbEntity& entity, uint32_t ignoreMask) {
    return indexOf(read(entity, ignoreMask));
}
