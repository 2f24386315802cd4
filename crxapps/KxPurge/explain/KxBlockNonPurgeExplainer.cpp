#include "explain/KxBlockNonPurgeExplainer.h"

#include "db/KxDbDatabase.h"
#include "db/KxDbDimension.h"
#include "db/KxDbStyles.h"
#include "db/KxDbSymbolTableRecord.h"
#include "explain/KxNonPurgeExplainerUtil.h"
#include "frame/KxPurgeResources.h"
#include "hardpurge/KxPurgeHardDbUtil.h"

using namespace KxNonPurgeExplainerUtil;

void KxBlockNonPurgeExplainer::getBlockNonPurgeExplain(KxDbObjectId blockId,
                                                       const KxDbObjectRelationGraph* graph, KxString& reason,
                                                       KxString& detail) {
    KxDbDatabase* db = blockId.database();
    if (!db) return;

    KxString layoutName;
    KxDbObjectId layoutId;
    if (KxPurgeHardDbUtil::isLayoutBlock(blockId, layoutName, layoutId)) {
        reason = loadKxPurgeResourceString(62256);
        reason += layoutName;
        return;
    }

    KxString header;
    appendResourceLine(header, 62550);
    if (isFromXRef(blockId)) {
        appendResourceLine(header, 62557);
        appendResourceLine(detail, 62570);
        appendResourceLine(detail, 62576);
        reason = header;
        return;
    }

    KxDbObjectIdArray refs(0, 8);
    KxPurgeHardDbUtil::getObjectsHardReferTo(graph, blockId, refs);
    const bool nested = isBlockUsedByOtherBlockDefinition(blockId, graph);
    const bool inserted = isBlockInsertedInDrawing(refs);

    KxString dimName, styleName, leaderName, detailName, sectionName;
    const int nDim =
        useCountOfBlockUsedByObjectInClass(blockId, refs, KxDbDimStyleTableRecord::desc(), dimName);
    const int nStyle = useCountOfBlockUsedByObjectInClass(blockId, refs, KxDbMLeaderStyle::desc(), styleName);
    const int nLeader = useCountOfBlockUsedByObjectInClass(blockId, refs, KxDbMLeader::desc(), leaderName);
    const int nDetail =
        useCountOfBlockUsedByObjectInClass(blockId, refs, KxDbDetailViewStyle::desc(), detailName);
    const int nSection =
        useCountOfBlockUsedByObjectInClass(blockId, refs, KxDbSectionViewStyle::desc(), sectionName);

    // One cause line, with the single referrer's name right after its lead-in.
    auto countLine = [](KxString& target, int count, unsigned oneId, unsigned manyId, const KxString& name) {
        if (count == 1) {
            appendLine(target, loadKxPurgeResourceString(oneId) + name);
        } else if (count > 1) {
            appendResourceLine(target, manyId);
        }
    };

    // The header's dimension arrow blocks, in the order of their texts.
    const bool arrow[4] = {db->dimblk() == blockId, db->dimblk1() == blockId, db->dimblk2() == blockId,
                           db->dimldrblk() == blockId};

    KxString causes;
    if (nested) appendResourceLine(causes, 62551);
    if (inserted) appendResourceLine(causes, 62552);
    countLine(causes, nDim, 62560, 62553, dimName);
    countLine(causes, nStyle, 62561, 62554, styleName);
    if (nLeader > 0) appendResourceLine(causes, 62564);
    countLine(causes, nDetail, 62562, 62555, detailName);
    countLine(causes, nSection, 62563, 62556, sectionName);
    for (unsigned i = 0; i < 4; ++i)
        if (arrow[i]) appendResourceLine(causes, 62565 + i);

    if (!causes.isEmpty()) {
        appendLine(header, causes);
        appendResourceLine(detail, 62570);
        if (nested) appendResourceLine(detail, 62573);
        if (inserted) {
            appendResourceLine(detail, 62571);
            appendResourceLine(detail, 62572);
        }
        if (nDim > 0) appendResourceLine(detail, 62574);
        if (nStyle > 0) appendResourceLine(detail, 62575);
        if (nLeader > 0) appendResourceLine(detail, 62579);
        if (nDetail > 0) appendResourceLine(detail, 62577);
        if (nSection > 0) appendResourceLine(detail, 62578);
        for (unsigned i = 0; i < 4; ++i)
            if (arrow[i]) appendResourceLine(detail, 62580 + i);
    } else {
        header = loadKxPurgeResourceString(refs.isEmpty() ? 62631 : 62632);
    }
    reason = header;
}
