/*
 * Computes extents for one entity, or their union over a list, from what each opened entity
 * reports for its geometry. The caller's `extents` is written only on success.
 */
#include "ed/display/KxEdExtents.h"

#include "db/KxDbEntity.h"

Kxen::ErrorStatus getEntityExtents(const KxDbObjectId& id, KxDbExtents& extents) {
    KxDbObjectPointer<KxDbObject> obj(id, KxDb::kForRead);
    if (!obj) return obj.openStatus();
    const KxDbEntity* ent = KxDbEntity::cast(obj.object());
    if (!ent) return Kxen::eNotAnEntity;
    KxDbExtents ext;
    Kxen::ErrorStatus es = ent->getGeomExtents(ext);
    if (es != Kxen::eOk) return es;
    if (!ext.isValid()) return Kxen::eNotApplicable;
    extents = ext;
    return Kxen::eOk;
}

Kxen::ErrorStatus getEntitiesExtents(const KxDbObjectIdArray& ids, KxDbExtents& extents) {
    KxDbExtents all;
    for (const KxDbObjectId& id : ids) {
        KxDbExtents one;
        // An id that yields no extents is skipped, so it does not spoil the union of the others.
        if (getEntityExtents(id, one) == Kxen::eOk) all.addExt(one);
    }
    if (!all.isValid()) return Kxen::eNotApplicable;
    extents = all;
    return Kxen::eOk;
}
