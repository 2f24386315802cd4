#pragma once
#include "KxPurgeExport.h"
#include "db/KxDbObjectId.h"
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
};

// The extension on block definitions.
class KXPURGE_API KxDependentObjectsProperties_KxDbBlockTableRecord_PE
    : public KxDependentObjectsProperties_PE {
  public:
    static KxRxClass* desc();
    KxRxClass* isA() const override;
    static const wchar_t* className() { return L"KxDependentObjectsProperties_KxDbBlockTableRecord_PE"; }
    static void rxInit();
};

// The extension on layers.
class KXPURGE_API KxDependentObjectsProperties_KxDbLayerTableRecord_PE
    : public KxDependentObjectsProperties_PE {
  public:
    static KxRxClass* desc();
    KxRxClass* isA() const override;
    static const wchar_t* className() { return L"KxDependentObjectsProperties_KxDbLayerTableRecord_PE"; }
    static void rxInit();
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

    // Installs the extensions on KxDbObject, KxDbBlockTableRecord and KxDbLayerTableRecord (at load).
    static void addKxDbObjectHardPurgePEs();
    // Removes them and their runtime classes (at unload).
    static void removeKxDbObjectHardPurgePEs();

  protected:
    KxDependentObjectsProperties_PE* m_pe = nullptr;  // not owned
    KxDbObjectId m_id;
};
