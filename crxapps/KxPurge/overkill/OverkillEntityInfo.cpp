#include "OverkillEntityInfo.h"

#include "db/KxDbEntity.h"
#include "db/KxDbHatch.h"

namespace overkill {
bool isAssociative(const KxDbEntity& entity) {
    const KxDbObjectExtra* extra = entity.extraIfAny();
    if (extra && !extra->reactors.empty()) return true;
    const KxDbHatch* hatch = KxDbHatch::cast(&entity);
    return hatch && hatch->associative();
}
}  // namespace overkill

namespace overkill {
void closeIfOpen(KxDbObject* obj) {
    if (obj && (obj->isWriteEnabled() || obj->openReadCount() > 0)) obj->close();
}

bool ensureOpenForWrite(KxDbObject* obj) {
    if (!obj) return false;
    if (obj->isWriteEnabled()) return true;
    if (obj->openReadCount() > 0) return obj->upgradeOpen() == Kxen::eOk;
    KxDbObject* opened = nullptr;
    return kxdbOpenObject(opened, obj->objectId(), KxDb::kForWrite) == Kxen::eOk && opened == obj;
}
}  // namespace overkill
