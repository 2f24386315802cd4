#include "explain/KxLayerNonPurgeExplainer.h"

#include "db/KxDbDatabase.h"
#include "db/KxDbSymbolTableRecord.h"
#include "explain/KxNonPurgeExplainerUtil.h"
#include "frame/KxPurgeResources.h"
#include "hardpurge/KxPurgeHardDbUtil.h"

using namespace KxNonPurgeExplainerUtil;

void KxLayerNonPurgeExplainer::getNonPurgeableExplain(KxDbObjectId layerId,
                                                      const KxDbObjectRelationGraph* graph, KxString& reason,
                                                      KxString& detail) {
    KxRxClass* cls = layerId.objectClass();
    if (!cls || !cls->isDerivedFrom(KxDbLayerTableRecord::desc())) return;

    KxDbObjectIdArray refs;
    KxPurgeHardDbUtil::getObjectsHardReferTo(graph, layerId, refs);
    const bool used = !refs.isEmpty();

    KxString text;
    bool current = false;
    if (KxDbDatabase* db = layerId.database()) {
        current = layerId == db->clayer();
        if (current) appendResourceLine(text, 62223);
    }
    const bool inBlock = hasBlockUsedLayer(refs);

    auto detailLines = [&] {
        appendResourceLine(detail, 62528);
        if (current) appendResourceLine(detail, 62529);
        if (used) {
            appendResourceLine(detail, 62530);
            appendResourceLine(detail, 62532);
        }
        if (inBlock) {
            appendResourceLine(detail, 62531);
            if (!used) appendResourceLine(detail, 62532);
        }
    };
    if (used) {
        appendResourceLine(text, 62527);
        detailLines();
    } else if (current) {
        detailLines();
    } else {
        text = loadKxPurgeResourceString(62630);
    }
    reason = text;
}
