/*
 * Builds the text that tells why a block stays in the drawing, together with hints on how to free
 * it. Layout blocks and external references are answered first and end the search. For other
 * blocks the relation graph gives the hard referrers, the helpers of KxNonPurgeExplainerUtil sort
 * them into causes, and each cause found adds a line to the reason and at least one matching hint
 * to the detail. Without a known cause a single fallback text replaces the header.
 */
#include "explain/KxBlockNonPurgeExplainer.h"

#include "db/KxDbDatabase.h"
#include "db/KxDbDimension.h"
#include "db/KxDbStyles.h"
#include "db/KxDbSymbolTableRecord.h"
#include "explain/ExplainTextIds.h"
#include "explain/KxNonPurgeExplainerUtil.h"
#include "frame/KxPurgeResources.h"
#include "hardpurge/KxPurgeHardDbUtil.h"

using namespace KxNonPurgeExplainerUtil;

// Assigns `reason` but only appends to `detail`, so a caller that reuses a string for several
// items must empty the detail between calls.
void KxBlockNonPurgeExplainer::getBlockNonPurgeExplain(KxDbObjectId blockId,
                                                       const KxDbObjectRelationGraph* graph, KxString& reason,
                                                       KxString& detail) {
    // With no database both outputs keep what the caller had in them.
    KxDbDatabase* db = blockId.database();
    if (!db) return;

    KxString layoutName;
    KxDbObjectId layoutId;
    // Must come before the other tests: a layout's block is explained by its layout's name alone
    // and gets no hints.
    if (KxPurgeHardDbUtil::isLayoutBlock(blockId, layoutName, layoutId)) {
        reason = loadKxPurgeResourceString(kxpurge::reasons::kBlockOfLayout);
        reason += layoutName;
        return;
    }

    KxString header;
    appendResourceLine(header, kxpurge::reasons::kBlockInUse);
    // An external reference ends here too, since detaching it is the one remedy offered, whatever
    // refers to the block.
    if (isFromXRef(blockId)) {
        appendResourceLine(header, kxpurge::reasons::kBlockExternal);
        appendResourceLine(detail, kxpurge::reasons::kBlockHowTo);
        appendResourceLine(detail, kxpurge::reasons::kBlockDetachExternal);
        reason = header;
        return;
    }

    // Hard referrers of any class. The insertion test and the class counts below all work on this
    // one list, whereas the nesting test asks the block record for its references.
    KxDbObjectIdArray refs(0, 8);
    KxPurgeHardDbUtil::getObjectsHardReferTo(graph, blockId, refs);
    const bool nested = isBlockUsedByOtherBlockDefinition(blockId, graph);
    const bool inserted = isBlockInsertedInDrawing(refs);

    KxString dimName, styleName, leaderName, detailName, sectionName;
    // The counts include objects of derived classes. Each name is filled only if at least one
    // object matched.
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
        // With count 1 the line is the singular text plus the name; with 3 it is the plural text
        // and no name; with 0 nothing is added.
        if (count == 1) {
            appendLine(target, loadKxPurgeResourceString(oneId) + name);
        } else if (count > 1) {
            appendResourceLine(target, manyId);
        }
    };

    // The header's dimension arrow blocks, in the order of their texts.
    const bool arrow[4] = {db->dimblk() == blockId, db->dimblk1() == blockId, db->dimblk2() == blockId,
                           db->dimldrblk() == blockId};

    // Causes are gathered apart from the header so that an empty string shows that none was found.
    KxString causes;
    if (nested) appendResourceLine(causes, kxpurge::reasons::kBlockNested);
    if (inserted) appendResourceLine(causes, kxpurge::reasons::kBlockInserted);
    countLine(causes, nDim, kxpurge::reasons::kBlockArrowOfStyle, kxpurge::reasons::kBlockArrowOfStyles,
              dimName);
    countLine(causes, nStyle, kxpurge::reasons::kBlockOfMLeaderStyle, kxpurge::reasons::kBlockOfMLeaderStyles,
              styleName);
    // Multileaders get the same text for one or many, without a name.
    if (nLeader > 0) appendResourceLine(causes, kxpurge::reasons::kBlockOfMLeaders);
    countLine(causes, nDetail, kxpurge::reasons::kBlockOfDetailViewStyle,
              kxpurge::reasons::kBlockOfDetailViewStyles, detailName);
    countLine(causes, nSection, kxpurge::reasons::kBlockOfSectionViewStyle,
              kxpurge::reasons::kBlockOfSectionViewStyles, sectionName);
    for (unsigned i = 0; i < 4; ++i)
        if (arrow[i]) appendResourceLine(causes, kxpurge::reasons::kBlockCurrentArrowFirst + i);

    if (!causes.isEmpty()) {
        // The causes already hold their own line breaks, so the whole group is added as if it were
        // one line.
        appendLine(header, causes);
        appendResourceLine(detail, kxpurge::reasons::kBlockHowTo);
        // The hints follow the order of the causes above. A new cause needs its line in both
        // places.
        if (nested) appendResourceLine(detail, kxpurge::reasons::kBlockEraseNestedReferences);
        if (inserted) {
            appendResourceLine(detail, kxpurge::reasons::kBlockEraseReferences);
            appendResourceLine(detail, kxpurge::reasons::kBlockSeeDependents);
        }
        if (nDim > 0) appendResourceLine(detail, kxpurge::reasons::kBlockChangeArrows);
        if (nStyle > 0) appendResourceLine(detail, kxpurge::reasons::kBlockChangeMLeaderStyles);
        if (nLeader > 0) appendResourceLine(detail, kxpurge::reasons::kBlockChangeMLeaders);
        if (nDetail > 0) appendResourceLine(detail, kxpurge::reasons::kBlockChangeDetailViewStyles);
        if (nSection > 0) appendResourceLine(detail, kxpurge::reasons::kBlockChangeSectionViewStyles);
        for (unsigned i = 0; i < 4; ++i)
            if (arrow[i]) appendResourceLine(detail, kxpurge::reasons::kBlockSetArrowFirst + i);
    } else {
        // Assignment, not appending: the in-use header is discarded. No hard referrers gives
        // kBlockNeeded; referrers that fit none of the tests give kBlockReferenced. The detail
        // stays as it was.
        header = loadKxPurgeResourceString(refs.isEmpty() ? kxpurge::reasons::kBlockNeeded
                                                          : kxpurge::reasons::kBlockReferenced);
    }
    reason = header;
}
