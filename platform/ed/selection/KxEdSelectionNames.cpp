#include "db/KxDbEntityData.h"
#include "ed/selection/KxEdSelectionSetStore.h"

// Members are kept as ids; they leave the set as the entity names of the entity-data functions.
void kxedIdToName(KxDbObjectId id, kx_name name) {
    kx_name n = {0, 0};
    if (kxdbGetAdsName(n, id) != Kxen::eOk) kxdbNameClear(n);
    name[0] = n[0];
    name[1] = n[1];
}

bool kxedNameToId(const kx_name name, KxDbObjectId& id) {
    return name && kxdbGetObjectId(id, name) == Kxen::eOk && !id.isNull();
}
