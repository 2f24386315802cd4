/*
 * Answers what the overkill passes need to know about an entity: whether something depends on it,
 * whether it is open, and which geometric kind it is.
 */
#include "OverkillEntityInfo.h"

#include <iterator>

#include "db/KxDb2dPolyline.h"
#include "db/KxDbCurves.h"
#include "db/KxDbEntity.h"
#include "db/KxDbHatch.h"
#include "db/KxDbPolyline.h"

namespace overkill {
bool hasPersistentReactors(const KxDbEntity& entity) {
    const KxDbObjectExtra* extra = entity.extraIfAny();
    return extra && !extra->reactors.empty();
}

bool isAssociative(const KxDbEntity& entity) {
    if (hasPersistentReactors(entity)) return true;
    const KxDbHatch* hatch = KxDbHatch::cast(&entity);
    return hatch && hatch->associative();
}
}  // namespace overkill

namespace overkill {
void closeIfOpen(KxDbObject* obj) {
    if (obj && (obj->isWriteEnabled() || obj->openReadCount() > 0)) obj->close();
}

// Write access is kept, read access is upgraded, and a closed object is reopened through its id.
bool ensureOpenForWrite(KxDbObject* obj) {
    if (!obj) return false;
    if (obj->isWriteEnabled()) return true;
    if (obj->openReadCount() > 0) return obj->upgradeOpen() == Kxen::eOk;
    KxDbObject* opened = nullptr;
    // The caller goes on using obj, so success also requires that the open yields that same
    // pointer.
    return kxdbOpenObject(opened, obj->objectId(), KxDb::kForWrite) == Kxen::eOk && opened == obj;
}
}  // namespace overkill

namespace overkill {
// A null class is Other and takes no slot. Subclasses count as their base kind, and Other is
// remembered as well.
EntityKind EntityKindCache::kindOf(const KxRxClass* cls) {
    if (!cls) return EntityKind::Other;
    for (unsigned i = 0; i < m_used; ++i)
        if (m_entries[i].cls == cls) return m_entries[i].kind;
    EntityKind kind = EntityKind::Other;
    if (cls->isDerivedFrom(KxDbLine::desc()))
        kind = EntityKind::Line;
    else if (cls->isDerivedFrom(KxDbArc::desc()))
        kind = EntityKind::Arc;
    else if (cls->isDerivedFrom(KxDbCircle::desc()))
        kind = EntityKind::Circle;
    else if (cls->isDerivedFrom(KxDbPolyline::desc()) || cls->isDerivedFrom(KxDb2dPolyline::desc()) ||
             cls->isDerivedFrom(KxDb3dPolyline::desc()))
        kind = EntityKind::Polyline;
    // Once the 16 slots are full, further classes still get the right kind but walk the class tree
    // on each call.
    if (m_used < std::size(m_entries)) m_entries[m_used++] = {cls, kind};
    return kind;
}
}  // namespace overkill
