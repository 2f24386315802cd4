#pragma once
#include "KxPurgeExport.h"
#include "db/KxDbObjectId.h"
#include "rx/KxString.h"

class KxDbObjectRelationGraph;

// Why a layer stays: current, used by objects, used inside block definitions.
class KXPURGE_API KxLayerNonPurgeExplainer {
  public:
    static void getNonPurgeableExplain(KxDbObjectId layerId, const KxDbObjectRelationGraph* graph,
                                       KxString& reason, KxString& detail);
};
