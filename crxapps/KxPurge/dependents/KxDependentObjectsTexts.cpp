// The descriptive texts and small object queries the dependency listings are built from.
#include "db/KxDbBlockReference.h"
#include "db/KxDbEntity.h"
#include "db/KxDbLayout.h"
#include "db/KxDbSymbolTableRecord.h"
#include "dependents/DependentsTextIds.h"
#include "dependents/KxDependentObjectsProperties.h"
#include "dependents/KxDependentText.h"
#include "frame/KxPurgeResources.h"
#include "hardpurge/KxPurgeHardDbUtil.h"

namespace {
template <typename T>
using ReadPtr = KxDbObjectPointer<T>;

// An exact match, unlike classDerivesFrom: a class derived from cls does not count.
bool classIsExactly(KxDbObjectId id, KxRxClass* cls) {
    return id.objectClass() == cls;
}
bool classDerivesFrom(KxDbObjectId id, KxRxClass* cls) {
    KxRxClass* c = id.objectClass();
    return c && c->isDerivedFrom(cls);
}
// Gives a null id when the object does not open as an entity, so callers can pass the result on
// and let the next open fail.
KxDbObjectId ownerOfEntity(KxDbObjectId id) {
    ReadPtr<KxDbEntity> ent(id, KxDb::kForRead);
    return ent ? ent->ownerId() : KxDbObjectId();
}
KxDbObjectId layerOfEntity(KxDbObjectId id) {
    ReadPtr<KxDbEntity> ent(id, KxDb::kForRead);
    return ent ? ent->layerId() : KxDbObjectId();
}
}  // namespace

// Loaded at the first call and then kept, so the returned reference stays valid.
const KxString& KxDependentObjectsProperties_PE::getNestedBlockRefGroupStr() {
    static const KxString text = loadKxPurgeResourceString(kxpurge::text::kGroupNestedBlockReferences);
    return text;
}
// The layer extension returns this text as a group title and later compares group names with it,
// so both places must take it from here.
const KxString& KxDependentObjectsProperties_PE::getNonNestedBlockRefGroupStr() {
    static const KxString text = loadKxPurgeResourceString(kxpurge::text::kGroupBlockReferences);
    return text;
}
const KxString& KxDependentObjectsProperties_PE::getLayerObjectsGroupStr() {
    static const KxString text = loadKxPurgeResourceString(kxpurge::text::kGroupObjectsOnLayer);
    return text;
}

KxString KxDependentObjectsProperties_PE::getObjectLayerName(KxDbObjectId id) {
    ReadPtr<KxDbEntity> ent(id, KxDb::kForRead);
    return ent ? ent->layer() : KxString();
}

// Gives the layout name for objects in a layout, "in block" wording for those inside a named block
// definition, and "" when the owner is no block that opens.
KxString KxDependentObjectsProperties_PE::getObjectLayoutDisplayName(KxDbObjectId id) {
    KxDbObjectId owner = ownerOfEntity(id);
    // An attribute lies where its insert lies.
    if (classDerivesFrom(owner, KxDbBlockReference::desc())) owner = ownerOfEntity(owner);
    ReadPtr<KxDbBlockTableRecord> block(owner, KxDb::kForRead);
    if (!block) return KxString();
    KxString blockName;
    const bool named = block->getName(blockName) == Kxen::eOk;
    ReadPtr<KxDbLayout> layout(block->getLayoutId(), KxDb::kForRead);
    // No layout opens for the block, so it is described by its own name; without a usable name
    // there is nothing to show.
    if (!layout) {
        if (!named || blockName.empty()) return KxString();
        // The placeholder is appended to the loaded text, so the block name always follows the
        // wording.
        return kxFormatText(loadKxPurgeResourceString(kxpurge::text::kInBlock) + L" %s",
                            {KxTextArg(std::wstring(blockName))});
    }
    // Model space shows the name from the resources and not the one stored in the layout; the
    // comparison ignores case.
    if (named && kxutEqualNoCase(blockName, L"*Model_Space"))
        return loadKxPurgeResourceString(kxpurge::text::kModelLayoutName);
    return layout->getName();
}

// Joins the two parts without a separator, so any space around the wording has to be in the
// resource text. The same holds for the block and external reference prefixes below.
KxString KxDependentObjectsProperties_PE::getObjectLayerDescString(const KxString& layerName) {
    return loadKxPurgeResourceString(kxpurge::text::kOnLayer) + layerName;
}

// An object without a layer name gives "" and not a bare prefix, so the base getRefObjectValueStr
// can append the result unchecked.
KxString KxDependentObjectsProperties_PE::getObjectLayerDescString(KxDbObjectId id) {
    const KxString layer = getObjectLayerName(id);
    return layer.empty() ? KxString() : getObjectLayerDescString(layer);
}

KxString KxDependentObjectsProperties_PE::getBlockDescString(const KxString& name) {
    return loadKxPurgeResourceString(kxpurge::text::kBlockPrefix) + name;
}

KxString KxDependentObjectsProperties_PE::getXRefDescString(const KxString& name) {
    return loadKxPurgeResourceString(kxpurge::text::kExternalReferencePrefix) + name;
}

// Names the block that the reference shows, not the one it lies in; getParentBlockName gives the
// latter.
KxString KxDependentObjectsProperties_PE::getBlockRefBlockName(const KxDbObjectRelationGraph* graph,
                                                               KxDbObjectId id) {
    KxDbObjectId block;
    {
        ReadPtr<KxDbBlockReference> ref(id, KxDb::kForRead);
        if (!ref) return KxString();
        block = ref->blockTableRecord();
    }
    return KxPurgeHardDbUtil::getBlockName(graph, block);
}

// Answers only for objects of exactly the block reference class whose owner is a block record;
// everything else gives "".
KxString KxDependentObjectsProperties_PE::getParentBlockName(const KxDbObjectRelationGraph* graph,
                                                             KxDbObjectId id) {
    if (!classIsExactly(id, KxDbBlockReference::desc())) return KxString();
    const KxDbObjectId owner = ownerOfEntity(id);
    if (!classDerivesFrom(owner, KxDbBlockTableRecord::desc())) return KxString();
    return KxPurgeHardDbUtil::getBlockName(graph, owner);
}

// Describes the block containing the entity, as wording, a space and the block name. The entity is
// closed before the graph is consulted.
KxString KxDependentObjectsProperties_PE::getBlockRefParentBlockDescString(
    const KxDbObjectRelationGraph* graph, KxDbObjectId id) {
    KxDbObjectId block;
    {
        ReadPtr<KxDbEntity> ent(id, KxDb::kForRead);
        if (!ent) return KxString();
        block = ent->blockId();
    }
    // Chooses "nested in" when the check holds for the containing block, and "in block" otherwise.
    const unsigned prefix = KxPurgeHardDbUtil::hasRealEntityReferenceToAnonymousBlock(graph, block)
                                ? kxpurge::text::kNestedIn
                                : kxpurge::text::kInBlock;
    return loadKxPurgeResourceString(prefix) + L" " + KxPurgeHardDbUtil::getBlockName(graph, block);
}

// Nested means lying in a block definition that is not a layout. A reference placed directly in
// model space or on a sheet gives false, as does a class derived from the block reference.
bool KxDependentObjectsProperties_PE::isNestedBlockRef(KxDbObjectId id) {
    if (!classIsExactly(id, KxDbBlockReference::desc())) return false;
    const KxDbObjectId owner = ownerOfEntity(id);
    if (!classDerivesFrom(owner, KxDbBlockTableRecord::desc())) return false;
    ReadPtr<KxDbBlockTableRecord> block(owner, KxDb::kForRead);
    return block && !block->isLayout();
}

// An object that is no entity gives a null layer id, the layer then does not open, and the answer
// is false.
bool KxDependentObjectsProperties_PE::isObjectLayerFrozen(KxDbObjectId id) {
    ReadPtr<KxDbLayerTableRecord> layer(layerOfEntity(id), KxDb::kForRead);
    return layer && layer->isFrozen();
}

// False can mean that the layer is on or that it could not be read. Frozen is not considered here,
// so a frozen layer that is not off also gives false.
bool KxDependentObjectsProperties_PE::isObjectLayerOff(KxDbObjectId id) {
    ReadPtr<KxDbLayerTableRecord> layer(layerOfEntity(id), KxDb::kForRead);
    return layer && layer->isOff();
}
