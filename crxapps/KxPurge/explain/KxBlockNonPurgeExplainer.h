#pragma once
#include "KxPurgeExport.h"
#include "db/KxDbObjectId.h"
#include "rx/KxString.h"

class KxDbObjectRelationGraph;

// Why a block stays: a header line and one line per cause, with matching hints in the detail.
class KXPURGE_API KxBlockNonPurgeExplainer {
  public:
    static void getBlockNonPurgeExplain(KxDbObjectId blockId, const KxDbObjectRelationGraph* graph,
                                        KxString& reason, KxString& detail);
};
