/*
 * Answers the questions behind the block and layer explanations by opening objects for reading and
 * looking at their class and the block that owns them. An object that can't be opened as the
 * expected type is passed over or counts as a no, so mixed lists of referrers may be handed in as
 * they are. The two line helpers at the end build the multi-line texts. No state is kept between
 * calls.
 */
#include "explain/KxNonPurgeExplainerUtil.h"

#include "db/KxDbBlockReference.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbDimension.h"
#include "db/KxDbObject.h"
#include "db/KxDbReference.h"
#include "db/KxDbRelationGraph.h"
#include "db/KxDbSymbolTableRecord.h"
#include "frame/KxPurgeResources.h"
#include "hardpurge/KxPurgeHardDbUtil.h"

namespace KxNonPurgeExplainerUtil {

namespace {

bool isLayoutBlock(KxDbObjectId blockId) {
    KxDbObjectPointer<KxDbBlockTableRecord> block(blockId, KxDb::kForRead);
    return block && block->isLayout();
}

// An anonymous block holding a dimension's picture: references inside it are the dimension's own.
bool isDimensionPictureBlock(KxDbObjectId blockId, const KxDbObjectRelationGraph* graph) {
    {
        KxDbObjectPointer<KxDbBlockTableRecord> block(blockId, KxDb::kForRead);
        if (!block || !block->isAnonymous()) return false;
    }
    if (!graph) return false;
    KxDbObjectIdArray referrers;
    graph->getObjectsReferTo(blockId, kHardPointerId, referrers);
    for (const KxDbObjectId& id : referrers) {
        KxRxClass* cls = id.objectClass();
        if (cls && cls->isDerivedFrom(KxDbDimension::desc())) return true;
    }
    return false;
}

}  // namespace

// Works from the block's own list of references. It stops at the first whose owner is neither a
// layout's block nor a dimension's picture, so a block inserted only in layouts gives false.
bool isBlockUsedByOtherBlockDefinition(KxDbObjectId blockId, const KxDbObjectRelationGraph* graph) {
    KxDbObjectIdArray references;
    {
        KxDbObjectPointer<KxDbBlockTableRecord> block(blockId, KxDb::kForRead);
        if (!block) return false;
        block->getBlockReferenceIds(references, true, false);
    }
    for (const KxDbObjectId& refId : references) {
        KxDbObjectId owner;
        {
            KxDbObjectPointer<KxDbBlockReference> ref(refId, KxDb::kForRead);
            if (!ref) continue;
            owner = ref->blockId();
        }
        if (isDimensionPictureBlock(owner, graph)) continue;
        KxDbObjectPointer<KxDbBlockTableRecord> ownerBlock(owner, KxDb::kForRead);
        if (ownerBlock && !ownerBlock->isLayout()) return true;
    }
    return false;
}

// Objects that are not block references fail to open here and are skipped, so the full list of
// referrers can be passed.
bool isBlockInsertedInDrawing(KxDbObjectIdArray ids) {
    for (const KxDbObjectId& id : ids) {
        KxDbObjectId owner;
        {
            KxDbObjectPointer<KxDbBlockReference> ref(id, KxDb::kForRead);
            if (!ref) continue;
            owner = ref->blockId();
        }
        if (isLayoutBlock(owner)) return true;
    }
    return false;
}

// Leaves `firstName` unchanged when nothing matches. For two matching styles it returns 2 and the
// name of the one that comes first in `ids`.
int useCountOfBlockUsedByObjectInClass(KxDbObjectId /*blockId*/, const KxDbObjectIdArray& ids, KxRxClass* cls,
                                       KxString& firstName) {
    int count = 0;
    if (!cls) return 0;
    for (const KxDbObjectId& id : ids) {
        KxRxClass* idClass = id.objectClass();
        if (!idClass || !idClass->isDerivedFrom(cls)) continue;
        if (count == 0) firstName = KxPurgeHardDbUtil::getObjectItemName(id, false, true);
        ++count;
    }
    return count;
}

bool isFromXRef(KxDbObjectId blockId) {
    KxDbObjectPointer<KxDbBlockTableRecord> block(blockId, KxDb::kForRead);
    return block && block->isFromExternalReference();
}

// Only entities have an owning block to test; other referrers, such as table records, are skipped.
bool hasBlockUsedLayer(const KxDbObjectIdArray& ids) {
    for (const KxDbObjectId& id : ids) {
        KxDbObjectId owner;
        {
            KxDbObjectPointer<KxDbEntity> entity(id, KxDb::kForRead);
            if (!entity) continue;
            owner = entity->blockId();
        }
        KxDbObjectPointer<KxDbBlockTableRecord> block(owner, KxDb::kForRead);
        if (block && !block->isLayout()) return true;
    }
    return false;
}

// A layer id without a database is never current.
bool isCurrentLayer(KxDbObjectId layerId) {
    KxDbDatabase* db = layerId.database();
    return db && layerId == db->clayer();
}

// Adding "A" and then "B" to an empty string gives "A", a line break and "B", with no break at
// either end. An empty text added to a filled target still adds a break.
void appendLine(KxString& target, const KxString& text) {
    if (target.isEmpty()) {
        target = text;
    } else {
        target += L"\r\n";
        target += text;
    }
}

void appendResourceLine(KxString& target, unsigned int resourceId) {
    appendLine(target, loadKxPurgeResourceString(resourceId));
}

}  // namespace KxNonPurgeExplainerUtil
