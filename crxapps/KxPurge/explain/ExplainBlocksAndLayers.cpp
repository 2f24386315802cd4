// Blocks and layers: the analysers read what refers to the item in the drawing's relation graph.
#include "db/KxDbDatabase.h"
#include "dependents/KxDbPurgeCaches.h"
#include "explain/ExplainTextIds.h"
#include "explain/KxBlockNonPurgeExplainer.h"
#include "explain/KxLayerNonPurgeExplainer.h"
#include "explain/KxNonPurgeExplainers.h"
#include "explain/NonPurgeExplainerCommon.h"

using namespace kxpurge::explain;

namespace {

// The graph of the list's drawing; a list filled by hand has none, then the item's own drawing.
const KxDbObjectRelationGraph* graphFor(const KxDbPurgeCategory* category, const DBOBJECTINFO& info) {
    // The drawing of the list wins over that of the item. With neither, the result is null and the
    // analyser is called without a graph.
    KxDbDatabase* db = category->getCurrentDatabase();
    if (!db) db = info.objectId.database();
    return db ? getCurrentObjectIdGraph(db) : nullptr;
}

}  // namespace

// Blocks have no reserved name or external reference test here: once a record is found, the
// analyser alone decides, and it fills both reason and detail.
void KxNonPurgeExplainer_Block::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index,
                                                      KxString& reason, KxString& detail) {
    const DBOBJECTINFO* info = recordToExplain(category, generic, index);
    if (!info) {
        // Without a record there is no object id to analyse, so the general text is given and
        // detail is left as the caller passed it.
        setReason(reason, kxpurge::reasons::kBlockGeneral);
        return;
    }
    KxBlockNonPurgeExplainer::getBlockNonPurgeExplain(info->objectId, graphFor(category, *info), reason,
                                                      detail);
}

// Only a layer that is neither reserved nor external reaches the graph analysis; the other
// branches set the reason and leave detail untouched. The reserved names are tested before
// isDependent, so they get the reserved text whatever that flag says.
void KxNonPurgeExplainer_Layer::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index,
                                                      KxString& reason, KxString& detail) {
    const DBOBJECTINFO* info = recordToExplain(category, generic, index);
    if (!info) {
        setReason(reason, kxpurge::reasons::kLayerGeneral);
    } else if (nameIs(*info, L"0") || nameIs(*info, L"DEFPOINTS")) {
        setReason(reason, kxpurge::reasons::kLayerReserved);
    } else if (!info->isDependent) {
        KxLayerNonPurgeExplainer::getNonPurgeableExplain(info->objectId, graphFor(category, *info), reason,
                                                         detail);
    } else {
        setReason(reason, kxpurge::reasons::kLayerExternal);
    }
}
