// What depends on a layer.
#include "dependents/KxDependentObjectsProperties.h"

void KxDependentObjectsProperties_KxDbLayerTableRecord_PE::getDependentInfoMap(
    KxDbObjectId owner, const KxDbObjectIdArray& refs, KxObjectDependencyGroups& groups) {
    getRefObjectsGroupedByClassType(owner, refs, groups);
}
