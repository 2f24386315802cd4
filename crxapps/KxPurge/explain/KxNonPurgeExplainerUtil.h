#pragma once
#include "KxPurgeExport.h"
#include "db/KxDbObjectId.h"
#include "rx/KxString.h"

class KxDbObjectRelationGraph;
class KxRxClass;

// The tests the block and layer explanations are built from, and the line helpers of their texts.
namespace KxNonPurgeExplainerUtil {

// A reference to the block lies in another block definition (dimension pictures do not count).
KXPURGE_API bool isBlockUsedByOtherBlockDefinition(KxDbObjectId blockId,
                                                   const KxDbObjectRelationGraph* graph);
// One of the objects is a block reference placed directly in a layout's block.
KXPURGE_API bool isBlockInsertedInDrawing(KxDbObjectIdArray ids);
// How many of the objects derive from the class; `firstName` gets the item name of the first of them.
KXPURGE_API int useCountOfBlockUsedByObjectInClass(KxDbObjectId blockId, const KxDbObjectIdArray& ids,
                                                   KxRxClass* cls, KxString& firstName);
KXPURGE_API bool isFromXRef(KxDbObjectId blockId);
// One of the entities lies in a block definition that is not a layout's block.
KXPURGE_API bool hasBlockUsedLayer(const KxDbObjectIdArray& ids);
KXPURGE_API bool isCurrentLayer(KxDbObjectId layerId);

// Sets `target` to `text` when empty, otherwise appends a line break and `text`.
void appendLine(KxString& target, const KxString& text);
void appendResourceLine(KxString& target, unsigned int resourceId);

}  // namespace KxNonPurgeExplainerUtil
