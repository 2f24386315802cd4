// The hard and nested purge of chosen objects, driven through the host's hard purge handler. What
// was erased is learnt from a tracking reactor, not from the handler.
#include <set>

#include "db/KxDbDatabase.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbSymbolTableRecord.h"
#include "db/hardpurge/KxObjectHardPurgeHandler.h"
#include "ed/KxEdOutput.h"
#include "ed/display/KxenInternalServices.h"
#include "ed/hardpurge/KxEdHardPurgeServices.h"
#include "ed/purge/KxEdOrphanData.h"
#include "hardpurge/KxPurgeHardDbUtil.h"
#include "hardpurge/KxTrackPurgedObjects_DatabaseReactor.h"

namespace {
KxDbDatabase* workingDatabase() {
    KxDbHostApplicationServices* services = kxdbHostApplicationServices();
    return services ? services->workingDatabase() : nullptr;
}

Kxen::ErrorStatus eraseDgnDataBeforePurge(const KxDbObjectId& id) {
    return KxPurgeHardDbUtil::eraseRelatedObjectDgnData(id);
}
}  // namespace

void KxPurgeHardDbUtil::hardPurgeObjects(const KxDbObjectIdArray& ids) {
    if (ids.isEmpty()) return;
    KxDbDatabase* db = workingDatabase();
    if (!db) return;
    KxDbObjectIdArray work(ids);
    KxTrackPurgedObjects_DatabaseReactor reactor(db);
    KxObjectHardPurgeHandler handler(work);
    handler.m_perObjectCallback = eraseDgnDataBeforePurge;
    handler.hardPurge();
    kxediPurgeEmptyDgnDict(db);

    const KxDbObjectIdArray erased = reactor.getErasedObjects();
    if (!erased.isEmpty()) cregen();
    reportPurgedObjects(erased);
    const std::vector<KxObjectDependencyReplacementInfo> replaced = handler.objectsReplaced();
    if (!replaced.empty()) reportReplacedDependencies(replaced);
    kxutPrintf(L"\n");
}

bool KxPurgeHardDbUtil::purgeNested(const KxDbObjectIdArray& ids, bool purgeOrphans, bool report) {
    KxDbObjectIdArray purged;
    int orphanCount = 0;
    return purgeNested(ids, purged, orphanCount, purgeOrphans, report);
}

bool KxPurgeHardDbUtil::purgeNested(const KxDbObjectIdArray& ids, KxDbObjectIdArray& purged, int& orphanCount,
                                    bool purgeOrphans, bool report) {
    KxDbDatabase* db = workingDatabase();
    if (!db) return false;
    KxDbObjectIdArray work(ids);
    KxTrackPurgedObjects_DatabaseReactor reactor(db);
    orphanCount = 0;
    if (purgeOrphans) orphanCount = kxedPurgeOrphanDgnData(db) + kxediPurgeOrphanedSolidHistory(db);
    KxObjectHardPurgeHandler handler(work);
    handler.purgeNested();
    // DGN data is never handed to the handler: a linetype reaches its components through soft
    // pointers of its extension dictionary, which the handler does not count, so it would erase
    // what a used linetype still needs. What only the purged linetypes used is orphaned now.
    if (purgeOrphans) kxedPurgeOrphanDgnData(db);
    kxediPurgeEmptyDgnDict(db);
    purged = reactor.getErasedObjects();
    if (report) reportPurgedObjects(purged);
    return !purged.isEmpty();
}

void KxPurgeHardDbUtil::getNestedPurgeableObjects(const KxDbObjectIdArray& ids,
                                                  const KxDbObjectRelationGraph* graph,
                                                  KxDbObjectIdArray& purgeable) {
    KxObjectHardPurgeHandler handler(ids);
    handler.getNestedPurgeableIds(graph, purgeable);
}

Kxen::ErrorStatus KxPurgeHardDbUtil::eraseRelatedObjectDgnData(KxDbObjectId id) {
    KxDbObject* obj = nullptr;
    Kxen::ErrorStatus es = kxdbOpenObject(obj, id, KxDb::kForWrite, true);
    if (es != Kxen::eOk) return es;
    es = Kxen::eOk;
    if (KxDbLinetypeTableRecord::cast(obj)) es = kxediPurgeDgnData(obj);
    obj->close();
    return es;
}
