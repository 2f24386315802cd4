/*
 * Registers the runtime classes of the listing extensions, attaches one extension object each to
 * the general object, block and layer classes, and forwards listing requests to the one that fits
 * an object's class. Installation must come first, because the front looks its extension up once,
 * in its constructor, and keeps the pointer. Each extension object is shared by all objects it
 * serves, and so is the relation graph stored in it: the front built last sets the graph for the
 * others using that extension. Removal deletes the extensions, so no front may be used afterwards.
 */
#include "dependents/KxDependentObjectsProperties.h"

#include "db/KxDbObject.h"
#include "db/KxDbSymbolTableRecord.h"
#include "ed/KxEdAbort.h"

namespace {
// The stored runtime classes of the four extension classes; null while not installed.
KxRxClass* s_baseClass = nullptr;
KxRxClass* s_objectClass = nullptr;
KxRxClass* s_blockClass = nullptr;
KxRxClass* s_layerClass = nullptr;

// Creates the runtime class, or checks that the stored one is still the registered one.
void initClass(KxRxClass*& stored, const wchar_t* name, const wchar_t* parent) {
    KxRxClass* found = kxrxFindKxRxClass(name);
    // A repeated call finds the stored class still registered and returns without creating a
    // second one; a different class under the same name aborts.
    if (stored && found) {
        if (stored != found) kxrx_abort(L"Class mismatch");
        return;
    }
    stored = newKxRxClass(name, parent, 0, nullptr, nullptr, nullptr);
}

// Falls back to a lookup by name while nothing is stored, so the result can be null before
// installation and after removal.
KxRxClass* storedOrFound(KxRxClass* stored, const wchar_t* name) {
    return stored ? stored : kxrxFindKxRxClass(name);
}
}  // namespace

KxRxClass* KxDependentObjectsProperties_PE::desc() {
    return storedOrFound(s_baseClass, className());
}
KxRxClass* KxDependentObjectsProperties_PE::isA() const {
    return desc();
}
// Gives null for a null object or one of another class. The const is dropped because callers need
// to change the extension, for example to set its graph.
KxDependentObjectsProperties_PE* KxDependentObjectsProperties_PE::cast(const KxRxObject* obj) {
    return obj && obj->isKindOf(desc())
               ? static_cast<KxDependentObjectsProperties_PE*>(const_cast<KxRxObject*>(obj))
               : nullptr;
}
void KxDependentObjectsProperties_PE::rxInit() {
    initClass(s_baseClass, className(), L"KxRxObject");
}

KxRxClass* KxDependentObjectsProperties_KxDbObject_PE::desc() {
    return storedOrFound(s_objectClass, className());
}
KxRxClass* KxDependentObjectsProperties_KxDbObject_PE::isA() const {
    return desc();
}
void KxDependentObjectsProperties_KxDbObject_PE::rxInit() {
    // The parent is given by name, which ties this class to the base that cast checks against.
    initClass(s_objectClass, className(), KxDependentObjectsProperties_PE::className());
}

KxRxClass* KxDependentObjectsProperties_KxDbBlockTableRecord_PE::desc() {
    return storedOrFound(s_blockClass, className());
}
KxRxClass* KxDependentObjectsProperties_KxDbBlockTableRecord_PE::isA() const {
    return desc();
}
void KxDependentObjectsProperties_KxDbBlockTableRecord_PE::rxInit() {
    initClass(s_blockClass, className(), KxDependentObjectsProperties_PE::className());
}

KxRxClass* KxDependentObjectsProperties_KxDbLayerTableRecord_PE::desc() {
    return storedOrFound(s_layerClass, className());
}
KxRxClass* KxDependentObjectsProperties_KxDbLayerTableRecord_PE::isA() const {
    return desc();
}
void KxDependentObjectsProperties_KxDbLayerTableRecord_PE::rxInit() {
    initClass(s_layerClass, className(), KxDependentObjectsProperties_PE::className());
}

// The lookup uses the parameter and not m_id, which is initialized later. Without an extension the
// object is still valid, but its listing call does nothing.
KxDependentObjectsProperties::KxDependentObjectsProperties(KxDbObjectId id,
                                                           const KxDbObjectRelationGraph* graph)
    : m_pe(getRefObjPropertyPE(id)), m_id(id) {
    if (m_pe) m_pe->setRelationGraph(graph);
}

KxDependentObjectsProperties::~KxDependentObjectsProperties() = default;

// The extension is asked for under the base class, the key used at installation. An id without a
// class, or a missing base class, gives null.
KxDependentObjectsProperties_PE* KxDependentObjectsProperties::getRefObjPropertyPE(KxDbObjectId id) {
    KxRxClass* cls = id.objectClass();
    KxRxClass* base = KxDependentObjectsProperties_PE::desc();
    if (!cls || !base) return nullptr;
    return KxDependentObjectsProperties_PE::cast(cls->queryX(base));
}

void KxDependentObjectsProperties::addKxDbObjectHardPurgePEs() {
    KxDependentObjectsProperties_PE::rxInit();
    KxDependentObjectsProperties_KxDbObject_PE::rxInit();
    KxDependentObjectsProperties_KxDbBlockTableRecord_PE::rxInit();
    KxDependentObjectsProperties_KxDbLayerTableRecord_PE::rxInit();
    // Must follow the four registrations, as it links the new classes to their parents, and the
    // class checks in cast rely on those links.
    kxrxBuildClassHierarchy();

    // All three are stored under the same key, so one lookup serves every object: blocks and
    // layers find their own extension, other classes the one on KxDbObject.
    KxRxClass* key = KxDependentObjectsProperties_PE::desc();
    KxDbObject::desc()->addX(key, new KxDependentObjectsProperties_KxDbObject_PE);
    KxDbBlockTableRecord::desc()->addX(key, new KxDependentObjectsProperties_KxDbBlockTableRecord_PE);
    KxDbLayerTableRecord::desc()->addX(key, new KxDependentObjectsProperties_KxDbLayerTableRecord_PE);
}

// Undoes the installation in reverse. The extensions are detached and deleted while their key
// class still exists; then the runtime classes go, derived ones before the base, and the stored
// pointers are cleared so that a later installation creates them anew.
void KxDependentObjectsProperties::removeKxDbObjectHardPurgePEs() {
    KxRxClass* key = KxDependentObjectsProperties_PE::desc();
    for (KxRxClass* host : {KxDbLayerTableRecord::desc(), KxDbBlockTableRecord::desc(), KxDbObject::desc()})
        delete host->delX(key);
    for (KxRxClass** stored : {&s_layerClass, &s_blockClass, &s_objectClass, &s_baseClass}) {
        deleteKxRxClass(*stored);
        *stored = nullptr;
    }
}

// With a null id or no extension, out is left as it was; otherwise its content is replaced.
void KxDependentObjectsProperties::getDependentObjectsProperties(
    const KxDbObjectRelationGraph* /*graph*/, const KxDbObjectIdArray& refs,
    std::vector<KxObjectDependencyGroup>& out) const {
    // The graph given at construction is the one in use.
    if (!m_id.isNull() && m_pe) m_pe->getDependentObjectsProperties(m_id, refs, out);
}
