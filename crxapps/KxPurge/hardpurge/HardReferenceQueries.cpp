/*
 * Answers who holds a hard reference to an object, together with smaller questions about system
 * objects, owners, layouts and dependency counts. The main path is getObjectsHardReferTo: it takes
 * raw referrers from the relation graph, swaps technical objects for the entities they serve, then
 * filters, sorts and removes duplicates. The swaps have to precede the filter, which drops the
 * sequence ends that lead to their owners. Two session variables steer what is shown, and both
 * count as off until set.
 */
#include <algorithm>
#include <array>
#include <unordered_map>

#include "db/KxDb2dPolyline.h"
#include "db/KxDbBlockReference.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbGroup.h"
#include "db/KxDbRelationGraph.h"
#include "db/KxDbSymbolTable.h"
#include "db/catalog/KxDbCatalogServices.h"
#include "db/catalog/KxDbHardPurgeClasses.h"
#include "dependents/KxObjectDependency.h"
#include "hardpurge/KxPurgeHardDbUtil.h"
#include "rx/KxRxVariablesDictionary.h"

namespace {

const wchar_t* const kShowAnonymousBlocksVar = L"*PURGEANONBLOCKS";
const wchar_t* const kShowSystemObjectsVar = L"*PURGESYSTEM";

// Accepts null on either side, so callers can pass the class of a null id or a class that is not
// registered.
bool derives(const KxRxClass* cls, const KxRxClass* base) {
    return cls && base && cls->isDerivedFrom(base);
}

// A class found by name and followed through a weak pointer, so that a class that is deleted and
// registered again is found afresh.
class NamedClass {
  public:
    // Keeps the pointer and makes no copy, so the name must outlive the object; both users pass
    // literals.
    explicit NamedClass(const wchar_t* name) : m_name(name) {}
    KxRxClass* get() {
        KxRxClass* cls = m_ptr.lock();
        if (!cls) {
            // A failed search is not remembered, so a class registered later is found by the next
            // call.
            cls = kxrxFindKxRxClass(m_name);
            if (cls) m_ptr = kxrxGetClassWeakPointer(cls);
        }
        return cls;
    }

  private:
    const wchar_t* m_name;
    KxRxClassWeakPtr m_ptr;
};

// Null while the class is not registered; derives() then answers false.
KxRxClass* shPrimitiveClass() {
    static NamedClass cls(L"KxDbShPrimitive");
    return cls.get();
}

KxRxClass* hardPurgePEClass() {
    static NamedClass cls(L"KxDbObjectHardPurgePE");
    return cls.get();
}

// Helper objects that serve others and are never listed.
bool isHiddenClass(const KxRxClass* cls) {
    if (!cls) return false;
    // These names match exactly, so a class derived from KxDbSymbolTable is not hidden by its
    // entry. The shape primitives and vertices tested below are hidden together with their derived
    // classes.
    static const std::array<KxString, 6> names = {L"KxDbBlockBegin",
                                                  L"KxDbBlockEnd",
                                                  L"KxDbSequenceEnd",
                                                  L"KxDbSymbolTable",
                                                  L"KxDbDynamicBlockPurgePreventer",
                                                  L"KxDbAssocViewStyleActionParam"};
    if (derives(cls, shPrimitiveClass()) || derives(cls, KxDbVertex::desc())) return true;
    return std::find(names.begin(), names.end(), cls->name()) != names.end();
}

bool isRepresentationData(KxDbObjectId id) {
    const KxRxClass* cls = id.objectClass();
    return cls && cls->name() == L"KxDbBlockRepresentationData";
}

// With openErased false, an erased object gives a null id, the same as an object without an owner.
KxDbObjectId ownerOf(KxDbObjectId id, bool openErased) {
    KxDbObjectPointer<KxDbObject> obj(id, KxDb::kForRead, openErased);
    return obj ? obj->ownerId() : KxDbObjectId();
}

// Members are added only when the group delivers them successfully. The group may be erased
// already.
void appendGroupMembers(KxDbObjectId groupId, KxDbObjectIdArray& referrers) {
    KxDbObjectPointer<KxDbGroup> group(groupId, KxDb::kForRead, true);
    if (!group) return;
    KxDbObjectIdArray members;
    if (group->allEntityIds(members) == Kxen::eOk) referrers.append(members);
}

// A block used through representation data is used by the block reference that holds the data
// (data -> its dictionary -> the extension dictionary -> the reference).
void replaceRepresentationData(const KxDbObjectRelationGraph* graph, KxDbObjectId blockId,
                               KxDbObjectIdArray& referrers) {
    KxDbObjectIdArray direct;
    graph->getObjectsReferTo(blockId, kHardPointerId, direct);
    bool anyData = false;
    // Climbs three owners from each data object, through erased ones too. If the climb breaks off
    // or ends at something other than a block reference, no replacement is added.
    for (const KxDbObjectId& id : direct) {
        if (!isRepresentationData(id)) continue;
        anyData = true;
        KxDbObjectId owner = id;
        for (int step = 0; step < 3 && !owner.isNull(); ++step) owner = ownerOf(owner, true);
        if (!owner.isNull() && derives(owner.objectClass(), KxDbBlockReference::desc()))
            referrers.append(owner);
    }
    // Past this point all data objects are removed, including those for which no block reference
    // was found.
    if (!anyData) return;
    KxDbObjectIdArray kept;
    for (const KxDbObjectId& id : referrers)
        if (!isRepresentationData(id)) kept.append(id);
    referrers = kept;
}

// Whether an owning block has a real owner, asked once per block in one listing: the answer scans
// the drawing for the block's references, and a listing often has thousands of referrers in one block.
using OwnerAnswers = std::unordered_map<KxDbObjectId, bool>;

bool isFilteredOut(const KxDbObjectRelationGraph* graph, KxDbObjectId id, bool showAnonymous,
                   OwnerAnswers& answers) {
    const KxRxClass* cls = id.objectClass();
    if (isHiddenClass(cls)) return true;
    // The drawing's own plot style dictionary is dropped by its id; other dictionaries with a
    // default stay.
    if (derives(cls, KxDbDictionaryWithDefault::desc())) {
        KxDbDatabase* db = id.database();
        if (db && id == db->plotStyleNameDictionaryId()) return true;
    }
    if (!showAnonymous) {
        const KxDbObjectId owner = ownerOf(id, false);
        if (derives(owner.objectClass(), KxDbBlockTableRecord::desc())) {
            auto it = answers.find(owner);
            if (it == answers.end())
                it = answers
                         .emplace(owner,
                                  KxPurgeHardDbUtil::hasRealEntityReferenceToAnonymousBlock(graph, owner))
                         .first;
            if (it->second) return true;
        }
    }
    return false;
}

}  // namespace

// The result is sorted by id and free of duplicates. Without a graph the caller's array is left as
// it was.
void KxPurgeHardDbUtil::getObjectsHardReferTo(const KxDbObjectRelationGraph* graph, KxDbObjectId id,
                                              KxDbObjectIdArray& referrers) {
    if (!graph) return;
    graph->getObjectsReferTo(id, kHardPointerId, referrers);
    const KxRxClass* cls = id.objectClass();
    if (derives(cls, KxDbGroup::desc())) appendGroupMembers(id, referrers);
    if (derives(cls, KxDbBlockTableRecord::desc())) replaceRepresentationData(graph, id, referrers);

    // A sequence end stands for the entity that owns it.
    KxDbObjectIdArray owners;
    // The owners are gathered apart and appended after the loop, because adding to the array while
    // walking through it could invalidate the iteration. The sequence ends themselves go in the
    // filter below.
    for (const KxDbObjectId& ref : referrers) {
        if (!derives(ref.objectClass(), KxDbSequenceEnd::desc())) continue;
        const KxDbObjectId owner = ownerOf(ref, false);
        if (!owner.isNull()) owners.append(owner);
    }
    referrers.append(owners);

    const bool showAnonymous = needToShowAnonymousBlock();
    // Lives for this one listing only, so later changes to the drawing cannot meet an outdated
    // answer.
    OwnerAnswers answers;
    KxDbObjectIdArray kept;
    for (const KxDbObjectId& ref : referrers)
        if (!isFilteredOut(graph, ref, showAnonymous, answers)) kept.append(ref);
    // std::unique removes only neighbouring duplicates, so the sort must come first: ids 7, 3, 7
    // become 3, 7, 7 and then 3, 7.
    std::sort(kept.begin(), kept.end());
    kept.vec().erase(std::unique(kept.begin(), kept.end()), kept.end());
    referrers = kept;
}

// Only the value 1 means yes; an unset variable reads as 0.
bool KxPurgeHardDbUtil::needToShowAnonymousBlock() {
    return KxRxVariablesDictionary::getInt16(kShowAnonymousBlocksVar, 0) == 1;
}

bool KxPurgeHardDbUtil::needToShowSystemObjects() {
    return KxRxVariablesDictionary::getInt16(kShowSystemObjectsVar, 0) == 1;
}

void KxPurgeHardDbUtil::setToShowSystemObjects(bool show) {
    KxRxVariablesDictionary::setInt16(kShowSystemObjectsVar, show ? 1 : 0);
}

// Layer zero and the Defpoints layer are decided by name, even when erased. Everything else
// depends on the protocol extension of the object's class, and without one the answer is no.
bool KxPurgeHardDbUtil::isSystemObject(KxDbObjectId id) {
    if (derives(id.objectClass(), KxDbLayerTableRecord::desc())) {
        // The name is copied out so that the layer is closed again before the protocol extension
        // is asked.
        KxString name;
        {
            KxDbObjectPointer<KxDbLayerTableRecord> layer(id, KxDb::kForRead, true);
            if (layer) name = layer->name();
        }
        const auto* services = KxDbSymbolUtilities::servicesPtr106();
        if (services->isLayerZeroName(name.c_str()) || services->isLayerDefpointsName(name.c_str()))
            return true;
    }
    KxDbObjectHardPurgePE* pe = getHardPurgePE(id);
    return pe && pe->isSystemObject(id);
}

// Null when the id has no class, the extension class is not registered or the object's class
// carries no such extension. The isKindOf test is what permits the static_cast.
KxDbObjectHardPurgePE* KxPurgeHardDbUtil::getHardPurgePE(KxDbObjectId id) {
    const KxRxClass* cls = id.objectClass();
    KxRxClass* peClass = hardPurgePEClass();
    if (!cls || !peClass) return nullptr;
    KxRxObject* pe = cls->queryX(peClass);
    if (!pe || !pe->isKindOf(peClass)) return nullptr;
    return static_cast<KxDbObjectHardPurgePE*>(pe);
}

// For a vertex this gives its polyline. An entity placed directly in a block gives null, because a
// block table record is not an entity.
KxDbObjectId KxPurgeHardDbUtil::getOwnerEntityId(const KxDbObjectId& id) {
    KxDbObjectPointer<KxDbEntity> entity(id, KxDb::kForRead, false);
    if (!entity) return KxDbObjectId();
    const KxDbObjectId owner = entity->ownerId();
    return derives(owner.objectClass(), KxDbEntity::desc()) ? owner : KxDbObjectId();
}

// Looks at the immediate block only: an entity inside a block definition gives false even if that
// block is inserted in a layout. The inner scope closes the entity before its block is opened.
bool KxPurgeHardDbUtil::isEntityInLayout(const KxDbObjectId& id) {
    KxDbObjectId blockId;
    {
        KxDbObjectPointer<KxDbEntity> entity(id, KxDb::kForRead, false);
        if (!entity) return false;
        blockId = entity->blockId();
    }
    KxDbObjectPointer<KxDbBlockTableRecord> block(blockId, KxDb::kForRead, false);
    return block && block->isLayout();
}

// Adds up references, not groups: two groups with 2 and 3 references give 5, and no groups give 0.
int KxPurgeHardDbUtil::sumUsageCount(const std::vector<KxObjectDependencyGroup>& groups) {
    int sum = 0;
    for (const auto& g : groups) sum += g.referenceCount();
    return sum;
}

// Counts the parent items of all groups; an item present in two groups counts twice.
int KxPurgeHardDbUtil::propertiesCount(const std::vector<KxObjectDependencyGroup>& groups) {
    int sum = 0;
    for (const auto& g : groups) sum += static_cast<int>(g.parentObjectItems().size());
    return sum;
}
