// What depends on a block definition, a layer, or any other named object.
#include "db/KxDbBlockReference.h"
#include "db/KxDbEntity.h"
#include "dependents/KxDependentObjectsProperties.h"
#include "hardpurge/KxPurgeHardDbUtil.h"

namespace {
// A group without a class counts as holding no entities.
bool groupHoldsEntities(const KxObjectDependencyGroup& group) {
    const KxRxClass* cls = group.objectClass();
    return cls && cls->isDerivedFrom(KxDbEntity::desc());
}
}  // namespace

// Groups by class first, then merges the entity groups in place by layer and layout. Other groups
// keep their separate items, since layer and layout are read through the entity and would come out
// empty for them.
void KxDependentObjectsProperties_KxDbObject_PE::getDependentInfoMap(KxDbObjectId owner,
                                                                     const KxDbObjectIdArray& refs,
                                                                     KxObjectDependencyGroups& groups) {
    getRefObjectsGroupedByClassType(owner, refs, groups);
    for (auto& [name, group] : groups.groups)
        if (groupHoldsEntities(group)) groupDenpendentObjects_byLayerAndLayout(group);
}
