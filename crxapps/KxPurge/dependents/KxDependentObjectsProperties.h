#pragma once
#include <vector>

#include "KxPurgeExport.h"
#include "db/KxDbObjectId.h"
#include "dependents/KxObjectDependency.h"
#include "rx/KxRxObject.h"

class KxDbObjectRelationGraph;

// Protocol extension that lists the objects depending on a named object, attached to the host's
// object classes; the class hierarchy picks the most specific one for any object.
class KXPURGE_API KxDependentObjectsProperties_PE : public KxRxObject {
  public:
    static KxRxClass* desc();
    static KxDependentObjectsProperties_PE* cast(const KxRxObject* obj);
    KxRxClass* isA() const override;
    static const wchar_t* className() { return L"KxDependentObjectsProperties_PE"; }
    static void rxInit();

    void setRelationGraph(const KxDbObjectRelationGraph* graph) { m_graph = graph; }
    const KxDbObjectRelationGraph* relationGraph() const { return m_graph; }

    // The finished listing of owner's dependents: grouped, merged and sorted. Null owner: out untouched.
    void getDependentObjectsProperties(KxDbObjectId owner, const KxDbObjectIdArray& refs,
                                       std::vector<KxObjectDependencyGroup>& out);

    virtual void getDependentInfoMap(KxDbObjectId owner, const KxDbObjectIdArray& refs,
                                     KxObjectDependencyGroups& groups) = 0;
    // One group per group name, item texts with the layer unless the owner is a layer.
    virtual void getRefObjectsGroupedByClassType(KxDbObjectId owner, const KxDbObjectIdArray& refs,
                                                 KxObjectDependencyGroups& groups);
    virtual KxString getRefObjectGroupStr(KxDbObjectId ref);
    virtual KxString getRefObjectValueStr(KxDbObjectId ref, bool withLayer);
    virtual KxString getLayerStatusStr(KxDbObjectId ref);

    // Group titles, loaded once.
    static const KxString& getNestedBlockRefGroupStr();
    static const KxString& getNonNestedBlockRefGroupStr();
    static const KxString& getLayerObjectsGroupStr();

    // Shared steps and texts; objects are opened for read and closed again, and an object that does
    // not open yields "" or false.
    static KxString getObjectLayerName(KxDbObjectId id);
    static KxString getObjectLayoutDisplayName(KxDbObjectId id);
    static KxString getObjectLayerDescString(const KxString& layerName);
    static KxString getObjectLayerDescString(KxDbObjectId id);
    static KxString getBlockDescString(const KxString& name);
    static KxString getXRefDescString(const KxString& name);
    static KxString getBlockRefBlockName(const KxDbObjectRelationGraph* graph, KxDbObjectId id);
    static KxString getParentBlockName(const KxDbObjectRelationGraph* graph, KxDbObjectId id);
    static KxString getBlockRefParentBlockDescString(const KxDbObjectRelationGraph* graph, KxDbObjectId id);
    static bool isNestedBlockRef(KxDbObjectId id);
    static bool isObjectLayerFrozen(KxDbObjectId id);
    static bool isObjectLayerOff(KxDbObjectId id);
    // Merges a group's items by layer and layout into counted items.
    static void groupDenpendentObjects_byLayerAndLayout(KxObjectDependencyGroup& group);
    // Merges several references from one object into one counted item.
    static void combineRefFromSameObject(KxObjectDependencyGroup& group);

  protected:
    const KxDbObjectRelationGraph* m_graph = nullptr;  // not owned
};

// The extension on every object.
class KXPURGE_API KxDependentObjectsProperties_KxDbObject_PE : public KxDependentObjectsProperties_PE {
  public:
    static KxRxClass* desc();
    KxRxClass* isA() const override;
    static const wchar_t* className() { return L"KxDependentObjectsProperties_KxDbObject_PE"; }
    static void rxInit();

    void getDependentInfoMap(KxDbObjectId owner, const KxDbObjectIdArray& refs,
                             KxObjectDependencyGroups& groups) override;
};

// The extension on block definitions.
class KXPURGE_API KxDependentObjectsProperties_KxDbBlockTableRecord_PE
    : public KxDependentObjectsProperties_PE {
  public:
    static KxRxClass* desc();
    KxRxClass* isA() const override;
    static const wchar_t* className() { return L"KxDependentObjectsProperties_KxDbBlockTableRecord_PE"; }
    static void rxInit();

    void getDependentInfoMap(KxDbObjectId owner, const KxDbObjectIdArray& refs,
                             KxObjectDependencyGroups& groups) override;
    KxString getRefObjectGroupStr(KxDbObjectId ref) override;
    KxString getRefObjectValueStr(KxDbObjectId ref, bool withLayer) override;

  protected:
    static void groupBlockRefValueStrs_NonNested(KxObjectDependencyGroup& group);
    static void groupBlockRefValueStrs_Nested(const KxDbObjectRelationGraph* graph,
                                              KxObjectDependencyGroup& group, bool withLayerKey);
};

// The extension on layers.
class KXPURGE_API KxDependentObjectsProperties_KxDbLayerTableRecord_PE
    : public KxDependentObjectsProperties_PE {
  public:
    static KxRxClass* desc();
    KxRxClass* isA() const override;
    static const wchar_t* className() { return L"KxDependentObjectsProperties_KxDbLayerTableRecord_PE"; }
    static void rxInit();

    void getDependentInfoMap(KxDbObjectId owner, const KxDbObjectIdArray& refs,
                             KxObjectDependencyGroups& groups) override;
    KxString getRefObjectGroupStr(KxDbObjectId ref) override;
    KxString getRefObjectValueStr(KxDbObjectId ref, bool withLayer) override;
    KxString getLayerStatusStr(KxDbObjectId ref) override;

  protected:
    static void groupDenpendentBlockRefObjects_byBlockName(const KxDbObjectRelationGraph* graph,
                                                           KxObjectDependencyGroup& group, bool isXref);
    static void groupDenpendentBlockRefObjects_byBlockName(const KxDbObjectRelationGraph* graph,
                                                           KxObjectDependencyGroup& group) {
        groupDenpendentBlockRefObjects_byBlockName(graph, group, false);
    }
    static void groupDenpendentBlockRefObjects_byXRefBlockName(const KxDbObjectRelationGraph* graph,
                                                               KxObjectDependencyGroup& group) {
        groupDenpendentBlockRefObjects_byBlockName(graph, group, true);
    }
    static void groupDenpendentViewportObjects_byLayoutName(KxObjectDependencyGroup& group);
    static void groupDenpendentObjects_byClassType(const KxDbObjectRelationGraph* graph,
                                                   KxObjectDependencyGroup& group);
};

// Front of the dependency listing for one object.
class KXPURGE_API KxDependentObjectsProperties {
  public:
    KxDependentObjectsProperties(KxDbObjectId id, const KxDbObjectRelationGraph* graph);
    virtual ~KxDependentObjectsProperties();
    KxDependentObjectsProperties(const KxDependentObjectsProperties&) = default;
    KxDependentObjectsProperties& operator=(const KxDependentObjectsProperties&) = default;

    // The extension of the object's class, or null.
    static KxDependentObjectsProperties_PE* getRefObjPropertyPE(KxDbObjectId id);

    // The finished listing of the object given at construction (the graph given there is used).
    void getDependentObjectsProperties(const KxDbObjectRelationGraph* graph, const KxDbObjectIdArray& refs,
                                       std::vector<KxObjectDependencyGroup>& out) const;

    // Installs the extensions on KxDbObject, KxDbBlockTableRecord and KxDbLayerTableRecord (at load).
    static void addKxDbObjectHardPurgePEs();
    // Removes them and their runtime classes (at unload).
    static void removeKxDbObjectHardPurgePEs();

  protected:
    KxDependentObjectsProperties_PE* m_pe = nullptr;  // not owned
    KxDbObjectId m_id;
};
