#pragma once
#include <vector>

#include "KxPurgeExport.h"
#include "db/KxDbObjectId.h"
#include "db/catalog/KxRxMemberQuery.h"
#include "rx/KxString.h"

class KxDbObjectRelationGraph;
class KxDbObjectHardPurgePE;
class KxObjectDependencyGroup;
struct KxObjectDependencyReplacementInfo;  // hard and nested purge

// How the purge dialog and its reports name, classify and relate drawing objects, and the hard
// purge itself. Static members only: the class is never instantiated. Every query reads the
// database, closes what it opened and answers "" / null / false when an object cannot be read.
class KXPURGE_API KxPurgeHardDbUtil {
  public:
    KxPurgeHardDbUtil() = delete;

    // ---- naming (ObjectNaming.cpp) ----
    static KxString rxValueToString(const KxRxValue& value);
    static KxRxValue getObjProp(const KxRxObject* object, const KxString& propertyName);
    static KxString getObjLocalizedName(KxDbObjectId id);
    static KxString getLocalizedObjectClassName(KxDbObjectId id);
    static KxString getBlockRefLocalizedName(KxDbObjectId blockReferenceId);
    static KxString getObjectItemName(KxDbObjectId id, bool includeBlockBeginEnd, bool handleWhenEmpty);
    static KxDbObjectId getOriginalDynamicBlockId(KxDbObjectId blockId);
    static bool isAssociativeArrayBlock(const KxDbObjectId& blockId);
    static KxString getRealObjectNameReferenceToAnonymousBlock(const KxDbObjectRelationGraph* graph,
                                                               KxDbObjectId blockId);
    static bool hasRealEntityReferenceToAnonymousBlock(const KxDbObjectRelationGraph* graph,
                                                       KxDbObjectId blockId);
    static KxString getBlockName(const KxDbObjectRelationGraph* graph, KxDbObjectId blockId);
    static KxString getObjectName(const KxDbObjectRelationGraph* graph, KxDbObjectId id);
    static KxString getRoundSizeStr(int size);
    static KxString getLayerStatusStr(KxDbObjectId layerId);
    static bool isAnonymousBlock(KxDbObjectId blockId);
    static bool isLayoutBlock(KxDbObjectId blockId, KxString& layoutName, KxDbObjectId& layoutId);

    // ---- classification and hard references (HardReferenceQueries.cpp) ----
    static void getObjectsHardReferTo(const KxDbObjectRelationGraph* graph, KxDbObjectId id,
                                      KxDbObjectIdArray& referrers);
    static bool needToShowAnonymousBlock();
    static bool needToShowSystemObjects();
    static void setToShowSystemObjects(bool show);
    static bool isSystemObject(KxDbObjectId id);
    static KxDbObjectHardPurgePE* getHardPurgePE(KxDbObjectId id);
    static KxDbObjectId getOwnerEntityId(const KxDbObjectId& id);
    static bool isEntityInLayout(const KxDbObjectId& id);
    static int sumUsageCount(const std::vector<KxObjectDependencyGroup>& groups);
    static int propertiesCount(const std::vector<KxObjectDependencyGroup>& groups);

    // ---- hard and nested purge (HardPurgeEngine.cpp, HardPurgeReports.cpp) ----
    static void hardPurgeObjects(const KxDbObjectIdArray& ids);
    static bool purgeNested(const KxDbObjectIdArray& ids, bool purgeOrphans, bool report);
    static bool purgeNested(const KxDbObjectIdArray& ids, KxDbObjectIdArray& purged, int& orphanCount,
                            bool purgeOrphans, bool report);
    static void getNestedPurgeableObjects(const KxDbObjectIdArray& ids, const KxDbObjectRelationGraph* graph,
                                          KxDbObjectIdArray& purgeable);
    static Kxen::ErrorStatus eraseRelatedObjectDgnData(KxDbObjectId id);
    // The two reports of a hard purge, written to the command line.
    static void reportPurgedObjects(const KxDbObjectIdArray& erased);
    static void reportReplacedDependencies(const std::vector<KxObjectDependencyReplacementInfo>& replaced);
    // ---- end of hard and nested purge ----
};
