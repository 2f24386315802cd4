/*
 * Builds the text that tells why a layer stays in the drawing. It collects the layer's hard
 * referrers from the graph, compares the layer with the database's current one and checks whether
 * a referrer lies in a block definition. The reason names being current and being used, in that
 * order, and the detail lists the remedies.
 */
#include "explain/KxLayerNonPurgeExplainer.h"

#include "db/KxDbDatabase.h"
#include "db/KxDbSymbolTableRecord.h"
#include "explain/ExplainTextIds.h"
#include "explain/KxNonPurgeExplainerUtil.h"
#include "frame/KxPurgeResources.h"
#include "hardpurge/KxPurgeHardDbUtil.h"

using namespace KxNonPurgeExplainerUtil;

void KxLayerNonPurgeExplainer::getNonPurgeableExplain(KxDbObjectId layerId,
                                                      const KxDbObjectRelationGraph* graph, KxString& reason,
                                                      KxString& detail) {
    KxRxClass* cls = layerId.objectClass();
    // For an id of another class both outputs are left untouched.
    if (!cls || !cls->isDerivedFrom(KxDbLayerTableRecord::desc())) return;

    KxDbObjectIdArray refs;
    KxPurgeHardDbUtil::getObjectsHardReferTo(graph, layerId, refs);
    const bool used = !refs.isEmpty();

    KxString text;
    bool current = false;
    if (KxDbDatabase* db = layerId.database()) {
        current = layerId == db->clayer();
        if (current) appendResourceLine(text, kxpurge::reasons::kLayerCurrent);
    }
    const bool inBlock = hasBlockUsedLayer(refs);

    // Shared by the used and the merely current case. For a current layer used inside a block
    // definition the hints run: how-to heading, make another current, move objects, see
    // dependents, edit blocks.
    auto detailLines = [&] {
        appendResourceLine(detail, kxpurge::reasons::kLayerHowTo);
        if (current) appendResourceLine(detail, kxpurge::reasons::kLayerMakeAnotherCurrent);
        if (used) {
            appendResourceLine(detail, kxpurge::reasons::kLayerMoveObjects);
            appendResourceLine(detail, kxpurge::reasons::kLayerSeeDependents);
        }
        if (inBlock) {
            appendResourceLine(detail, kxpurge::reasons::kLayerEditBlocks);
            if (!used) appendResourceLine(detail, kxpurge::reasons::kLayerSeeDependents);
        }
    };
    if (used) {
        appendResourceLine(text, kxpurge::reasons::kLayerUsed);
        detailLines();
    } else if (current) {
        detailLines();
    } else {
        // Neither current nor referred to: one general text, and no hints are added to the detail.
        text = loadKxPurgeResourceString(kxpurge::reasons::kLayerNeeded);
    }
    reason = text;
}
