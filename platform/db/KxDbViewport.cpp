/*
 * Implements the viewport entity: its rectangle on the sheet, its view settings and the list of
 * layers frozen in it. Single-valued groups go through the field table, while the layers, one
 * group each, pass through KxDbViewportDxf. Erased layers stay in the list but are left out when
 * it is written or handed out by getFrozenLayerList().
 */
#include "db/KxDbViewport.h"

#include <algorithm>

#include "db/KxDbInternal.h"

using namespace kxdb_internal;

KX_RX_DEFINE_MEMBERS(KxDbViewport, KxDbEntity, &kxdbCreateObject<KxDbViewport>, L"VIEWPORT")

struct KxDbViewportDxf {
    static bool in(KxDbObject* o, const KxDbDxfTag& t) {
        if (t.code != 331) return false;
        // A null id is dropped, yet the group still counts as taken. Repeated ids are kept as
        // read.
        if (!t.asId().isNull()) static_cast<KxDbViewport*>(o)->m_frozenLayers.push_back(t.asId());
        return true;
    }
    static void out(const KxDbObject* o, KxDbDxfTags& tags) {
        // Skips erased layers without removing them, so writing leaves the object unchanged.
        for (const KxDbObjectId& id : static_cast<const KxDbViewport*>(o)->m_frozenLayers)
            if (id.isValid() && !id.isErased()) tags.push_back(tagId(331, id));
    }
};

const KxDbDxfClass* KxDbViewport::classDxf() {
    using T = KxDbDxfType;
    using V = KxDbViewport;
    static const KxDbDxfClass c = KxDbDxfClass::derive(
        KxDbEntity::classDxf(), L"VIEWPORT",
        {{L"AcDbViewport",
          {kxdbDxfField<&V::m_center, T::Point3d>(10, dPt(0, 0, 0), kDxfAlwaysWrite),
           kxdbDxfField<&V::m_width, T::Double>(40, dDbl(0), kDxfAlwaysWrite),
           kxdbDxfField<&V::m_height, T::Double>(41, dDbl(0), kDxfAlwaysWrite),
           kxdbDxfField<&V::m_status, T::Int16>(68, dInt(0), kDxfAlwaysWrite),
           kxdbDxfField<&V::m_number, T::Int16>(69, dInt(0), kDxfAlwaysWrite),
           kxdbDxfField<&V::m_viewCenter, T::Point2d>(12, dPt(0, 0, 0), kDxfAlwaysWrite),
           kxdbDxfField<&V::m_viewHeight, T::Double>(45, dDbl(0), kDxfAlwaysWrite),
           kxdbDxfCustomField({&KxDbViewportDxf::in, &KxDbViewportDxf::out, nullptr})}}});
    return &c;
}
const KxDbDxfClass* KxDbViewport::dxfClass() const {
    return classDxf();
}

Kxen::ErrorStatus KxDbViewport::setCenterPoint(const KxGePoint3d& p) {
    assertWriteEnabled();
    m_center = p;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbViewport::setWidth(double w) {
    // Zero is allowed, being also the default of a new viewport.
    if (w < 0) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_width = w;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbViewport::setHeight(double h) {
    if (h < 0) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_height = h;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbViewport::setViewCenter(const KxGePoint3d& p) {
    assertWriteEnabled();
    m_viewCenter = p;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbViewport::setViewHeight(double h) {
    if (h < 0) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_viewHeight = h;
    return Kxen::eOk;
}

// Appends to ids without clearing it, so a caller that reuses an array must empty it first.
Kxen::ErrorStatus KxDbViewport::getFrozenLayerList(KxDbObjectIdArray& ids) const {
    for (const KxDbObjectId& id : m_frozenLayers)
        if (id.isValid() && !id.isErased()) ids.append(id);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbViewport::freezeLayersInViewport(const KxDbObjectIdArray& layers) {
    assertWriteEnabled();
    // The test runs against the growing list, so a layer given twice in one call is added once.
    for (const KxDbObjectId& id : layers)
        if (!id.isNull() && !isLayerFrozenInViewport(id)) m_frozenLayers.push_back(id);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbViewport::thawLayersInViewport(const KxDbObjectIdArray& layers) {
    assertWriteEnabled();
    // Removes every copy of the id, as a list read from a file may hold repeats. Ids that are not
    // in the list are ignored.
    for (const KxDbObjectId& id : layers)
        m_frozenLayers.erase(std::remove(m_frozenLayers.begin(), m_frozenLayers.end(), id),
                             m_frozenLayers.end());
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbViewport::thawAllLayersInViewport() {
    assertWriteEnabled();
    m_frozenLayers.clear();
    return Kxen::eOk;
}
bool KxDbViewport::isLayerFrozenInViewport(KxDbObjectId layer) const {
    return std::find(m_frozenLayers.begin(), m_frozenLayers.end(), layer) != m_frozenLayers.end();
}

// The box is centred on the sheet position and flat in z: a centre of (5, 5) with width 10 and
// height 4 gives (0, 3) to (10, 7).
Kxen::ErrorStatus KxDbViewport::getGeomExtents(KxDbExtents& ext) const {
    ext = KxDbExtents(KxGePoint3d(m_center.x - m_width / 2, m_center.y - m_height / 2, m_center.z),
                      KxGePoint3d(m_center.x + m_width / 2, m_center.y + m_height / 2, m_center.z));
    return Kxen::eOk;
}

// Returns the base class's count plus one for each matching layer entry, whether it was replaced
// or dropped.
int KxDbViewport::replaceReference(KxDbObjectId from, KxDbObjectId to) {
    int n = KxDbEntity::replaceReference(from, to);
    for (auto it = m_frozenLayers.begin(); it != m_frozenLayers.end();) {
        if (*it == from) {
            ++n;
            // Dropping the entry avoids a null or a second copy: with layers 1 and 2 frozen,
            // replacing 1 by 2 leaves just 2.
            if (to.isNull() || isLayerFrozenInViewport(to)) {
                // erase() returns the entry after the removed one, so the step at the end of the
                // loop must be skipped.
                it = m_frozenLayers.erase(it);
                continue;
            }
            *it = to;
        }
        ++it;
    }
    if (n) assertWriteEnabled();
    return n;
}
