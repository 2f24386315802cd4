// What depends on a layer: objects on it by kind and place, the blocks holding them, block
// references by block, viewports by layout, and any other referencing object by class.
#include <map>

#include "db/KxDbBlockReference.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbEntity.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbLayout.h"
#include "db/KxDbSymbolTableRecord.h"
#include "db/KxDbViewport.h"
#include "dependents/DependentsTextIds.h"
#include "dependents/KxDependentObjectsProperties.h"
#include "frame/KxPurgeResources.h"
#include "hardpurge/KxPurgeHardDbUtil.h"

namespace {
bool derivesFrom(const KxRxClass* cls, KxRxClass* base) {
    return cls && cls->isDerivedFrom(base);
}

// The block id is copied out so that the reference is closed before its definition is opened.
// Whatever does not open, including an object that is no block reference, counts as not external.
bool isXrefBlockReference(KxDbObjectId id) {
    KxDbObjectId block;
    {
        KxDbObjectPointer<KxDbBlockReference> ref(id, KxDb::kForRead);
        if (!ref) return false;
        block = ref->blockTableRecord();
    }
    KxDbObjectPointer<KxDbBlockTableRecord> record(block, KxDb::kForRead);
    return record && record->xrefStatus() != 0;
}

// The name of the block that owns an entity; "" for one that does not open, and (by the naming
// rules) for one that lies directly in a layout.
KxString parentBlockName(const KxDbObjectRelationGraph* graph, KxDbObjectId id) {
    KxDbObjectId block;
    {
        KxDbObjectPointer<KxDbEntity> ent(id, KxDb::kForRead);
        if (!ent) return KxString();
        block = ent->blockId();
    }
    return KxPurgeHardDbUtil::getBlockName(graph, block);
}

// The localized name of the block-reference class, read from a temporary reference.
const KxString& blockReferenceClassName() {
    // Kept for the whole run once it is read; while it is still empty, each call tries again.
    static KxString name;
    if (name.empty()) {
        KxDbObjectId modelSpace;
        if (KxDbDatabase* db = kxdbHostApplicationServices()->workingDatabase())
            modelSpace = db->modelSpaceId();
        // The temporary reference lives on the stack and is not added to a database here; it
        // serves only to read the property and ends with this block.
        KxDbBlockReference probe(KxGePoint3d(), modelSpace);
        name = KxPurgeHardDbUtil::rxValueToString(KxPurgeHardDbUtil::getObjProp(&probe, L"LocalizedName"));
    }
    return name;
}

KxDbObjectId firstId(const KxObjectDependencyInfo& item) {
    return item.objectIds.isEmpty() ? KxDbObjectId() : item.objectIds[0];
}

// Goes from the viewport to its owning block, then to that block's layout, closing each object
// before the next is opened. A failed step, or an owner that is not a layout block, gives "".
KxString viewportLayoutName(KxDbObjectId id) {
    KxDbObjectId owner;
    {
        KxDbObjectPointer<KxDbViewport> vp(id, KxDb::kForRead);
        if (!vp) return KxString();
        owner = vp->ownerId();
    }
    KxDbObjectId layoutId;
    {
        KxDbObjectPointer<KxDbBlockTableRecord> block(owner, KxDb::kForRead);
        if (!block || !block->isLayout()) return KxString();
        layoutId = block->getLayoutId();
    }
    KxDbObjectPointer<KxDbLayout> layout(layoutId, KxDb::kForRead);
    return layout ? layout->getName() : KxString();
}
}  // namespace

// The order of the tests decides the group. Viewports and block references are entities too, so
// they must be tested before the general entity case, and external references before ordinary
// block references. An empty item name gives an empty group, which makes the shared grouping step
// skip the reference.
KxString KxDependentObjectsProperties_KxDbLayerTableRecord_PE::getRefObjectGroupStr(KxDbObjectId ref) {
    if (KxPurgeHardDbUtil::getObjectItemName(ref, false, true).empty()) return KxString();
    KxRxClass* cls = ref.objectClass();
    if (derivesFrom(cls, KxDbViewport::desc())) return KxPurgeHardDbUtil::getLocalizedObjectClassName(ref);
    if (isXrefBlockReference(ref)) return loadKxPurgeResourceString(kxpurge::text::kGroupExternalReferences);
    // Compares for the exact class, so a class derived from the block reference falls through to
    // the objects on the layer.
    if (cls == KxDbBlockReference::desc()) {
        bool opens = false;
        {
            KxDbObjectPointer<KxDbBlockReference> br(ref, KxDb::kForRead);
            opens = static_cast<bool>(br);
        }
        // A reference whose localized name differs from that of a plain block reference is not
        // listed under block references but falls through to the objects on the layer.
        if (opens && KxPurgeHardDbUtil::getObjLocalizedName(ref) == blockReferenceClassName())
            return getNonNestedBlockRefGroupStr();
    }
    if (derivesFrom(cls, KxDbEntity::desc())) return getLayerObjectsGroupStr();
    return KxPurgeHardDbUtil::getLocalizedObjectClassName(ref);
}

// The layer flag is ignored: the text is the bare item name in either case.
KxString KxDependentObjectsProperties_KxDbLayerTableRecord_PE::getRefObjectValueStr(KxDbObjectId ref, bool) {
    return KxPurgeHardDbUtil::getObjectItemName(ref, false, true);
}

// A referencing layer gets no status; for anything else the base class finds the status through
// the entity's layer.
KxString KxDependentObjectsProperties_KxDbLayerTableRecord_PE::getLayerStatusStr(KxDbObjectId ref) {
    if (derivesFrom(ref.objectClass(), KxDbLayerTableRecord::desc())) return KxString();
    return KxDependentObjectsProperties_PE::getLayerStatusStr(ref);
}

// Works in two passes. The first takes the groups made by class and replaces their items with
// counted ones; the second goes over refs again and adds a group of the block definitions that
// hold the entities. The second pass reads refs and not the groups, so the merging before it does
// not affect it.
void KxDependentObjectsProperties_KxDbLayerTableRecord_PE::getDependentInfoMap(
    KxDbObjectId owner, const KxDbObjectIdArray& refs, KxObjectDependencyGroups& groups) {
    getRefObjectsGroupedByClassType(owner, refs, groups);
    for (auto& [name, group] : groups.groups) {
        const KxRxClass* cls = group.objectClass();
        // The block reference group is recognized by its title, the same cached text that
        // getRefObjectGroupStr returned. It must come before the class tests, because its members
        // are entities as well; the viewport test precedes the entity test for the same reason.
        if (name == getNonNestedBlockRefGroupStr()) {
            bool isXref = false;
            for (const KxObjectDependencyInfo& item : group.parentObjectItems()) {
                if (item.objectIds.isEmpty()) continue;
                isXref = isXrefBlockReference(item.objectIds[0]);
                break;
            }
            groupDenpendentBlockRefObjects_byBlockName(m_graph, group, isXref);
        } else if (derivesFrom(cls, KxDbViewport::desc())) {
            groupDenpendentViewportObjects_byLayoutName(group);
        } else if (derivesFrom(cls, KxDbEntity::desc())) {
            groupDenpendentObjects_byClassType(m_graph, group);
        }
    }

    struct ByValue {
        bool operator()(KxDbObjectId a, KxDbObjectId b) const { return a.asOldId() < b.asOldId(); }
    };
    // Keyed by block id, so a block with fifty entities on the layer is listed once.
    std::map<KxDbObjectId, KxString, ByValue> blocks;
    for (KxDbObjectId ref : refs) {
        KxDbObjectId block;
        {
            KxDbObjectPointer<KxDbEntity> ent(ref, KxDb::kForRead);
            // References that are not entities have no containing block and are passed over.
            if (!ent) continue;
            block = ent->blockId();
        }
        {
            KxDbObjectPointer<KxDbBlockTableRecord> record(block, KxDb::kForRead);
            // Entities lying directly in a layout are left out, since a layout block is not a
            // definition to list here.
            if (!record || record->isLayout()) continue;
        }
        // Skips the blocks for which this check holds; getBlockRefParentBlockDescString uses the
        // same check to choose its "nested in" wording.
        if (KxPurgeHardDbUtil::hasRealEntityReferenceToAnonymousBlock(m_graph, block)) continue;
        blocks.try_emplace(block, KxPurgeHardDbUtil::getBlockName(m_graph, block));
    }
    const KxString title = loadKxPurgeResourceString(kxpurge::text::kGroupBlocksWithObjectsOnLayer);
    // With no block collected nothing is added, so no empty group with this title arises. Its sort
    // text "2" falls between the "1" of the objects and the "3" of the block references.
    for (const auto& [block, blockName] : blocks)
        groups.addObjectDependencyToGroup(block, title, blockName, L"", L"", L"2");
}

// Rebuilds the group as one counted item per description and layout. Two references to block Door
// lying directly in the same layout, with no localized name of their own, become "2 Door".
void KxDependentObjectsProperties_KxDbLayerTableRecord_PE::groupDenpendentBlockRefObjects_byBlockName(
    const KxDbObjectRelationGraph* graph, KxObjectDependencyGroup& group, bool isXref) {
    struct Record {
        int count = 0;
        std::wstring detail;
        KxDbObjectIdArray ids;
        std::wstring layout;
    };
    std::map<std::wstring, Record> records;  // code-unit order of the keys
    for (const KxObjectDependencyInfo& item : group.parentObjectItems()) {
        const KxDbObjectId first = firstId(item);
        const KxString parentName = parentBlockName(graph, first);
        const KxString locName = KxPurgeHardDbUtil::getBlockRefLocalizedName(first);
        std::wstring detail;
        // The localized name is preferred. Without one, a reference lying directly in a layout is
        // described by the block it shows, and one inside a block definition by the block that
        // contains it.
        if (!locName.empty())
            detail = L" (" + locName + L")";
        else if (parentName.empty())
            detail = getBlockRefBlockName(graph, first);
        else
            detail = L" (" + getBlockRefParentBlockDescString(graph, first) + L")";
        // The layout is part of the key, so equal descriptions in two layouts stay two items.
        auto [it, isNew] = records.try_emplace(detail + item.layoutName);
        Record& r = it->second;
        if (isNew) {
            r.detail = detail;
            // The layout is given only for references with no parent block name; otherwise it
            // stays empty.
            r.layout = parentName.empty() ? item.layoutName : std::wstring();
        }
        ++r.count;
        for (KxDbObjectId id : item.objectIds) r.ids.append(id);
    }
    group.removeAllDependencyInfos();
    for (const auto& [key, r] : records) {
        const std::wstring name = isXref ? std::wstring(getXRefDescString(r.detail)) : r.detail;
        group.addDependencyInfo(
            KxObjectDependencyInfo(r.ids, std::to_wstring(r.count) + L" " + name, L"", r.layout, r.count));
    }
    // Replaces the "z" sort text that the shared grouping step gave the group.
    group.setGroupSortString(L"3");
}

// Makes one item per layout whose text is just the number of viewports, with the name in the
// layout field. Viewports with no layout name to be found are counted together under the empty
// name.
void KxDependentObjectsProperties_KxDbLayerTableRecord_PE::groupDenpendentViewportObjects_byLayoutName(
    KxObjectDependencyGroup& group) {
    struct Record {
        int count = 0;
        KxDbObjectIdArray ids;
    };
    std::map<std::wstring, Record> records;
    for (const KxObjectDependencyInfo& item : group.parentObjectItems()) {
        // A new layout starts from a default record with count 0, so the first viewport brings it
        // to 1.
        Record& r = records[viewportLayoutName(firstId(item))];
        ++r.count;
        for (KxDbObjectId id : item.objectIds) r.ids.append(id);
    }
    group.removeAllDependencyInfos();
    for (const auto& [layout, r] : records)
        group.addDependencyInfo(
            KxObjectDependencyInfo(r.ids, std::to_wstring(r.count), L"", layout, r.count));
    group.setGroupSortString(L"4");
}

// Rebuilds the group of objects on the layer as counted items by kind and place: four lines
// directly in one layout become one item with count 4 and the class name in its text.
void KxDependentObjectsProperties_KxDbLayerTableRecord_PE::groupDenpendentObjects_byClassType(
    const KxDbObjectRelationGraph* graph, KxObjectDependencyGroup& group) {
    struct Record {
        int count = 0;
        std::wstring detail;
        KxDbObjectIdArray ids;
        std::wstring layout;
        KxString parentName;
    };
    std::map<std::wstring, Record> records;
    for (const KxObjectDependencyInfo& item : group.parentObjectItems()) {
        const KxDbObjectId first = firstId(item);
        const KxString parentName = parentBlockName(graph, first);
        const KxString className = KxPurgeHardDbUtil::getLocalizedObjectClassName(first);
        const KxString locName = KxPurgeHardDbUtil::getBlockRefLocalizedName(first);
        std::wstring detail;
        // A localized block reference name takes the place of the class name; otherwise objects
        // inside a block definition also carry the block's description, which keeps them apart
        // from those lying directly in a layout.
        if (!locName.empty())
            detail = locName;
        else if (!parentName.empty())
            detail = className + L" (" + getBlockRefParentBlockDescString(graph, first) + L")";
        else
            detail = className;
        // Detail and layout together form the key; the first item of a key supplies the fields
        // shown, and later ones add only count and ids.
        auto [it, isNew] = records.try_emplace(detail + item.layoutName);
        Record& r = it->second;
        if (isNew) {
            r.detail = detail;
            r.layout = item.layoutName;
            r.parentName = parentName;
        }
        ++r.count;
        for (KxDbObjectId id : item.objectIds) r.ids.append(id);
    }
    group.removeAllDependencyInfos();
    const KxString inBlock = loadKxPurgeResourceString(kxpurge::text::kInBlock);
    for (const auto& [key, r] : records) {
        const std::wstring suffix =
            r.parentName.empty() ? std::wstring() : L" " + inBlock + L" " + r.parentName;
        // The layout field is filled only for objects without a parent block name.
        group.addDependencyInfo(
            KxObjectDependencyInfo(r.ids, std::to_wstring(r.count) + L" " + r.detail + suffix, L"",
                                   r.parentName.empty() ? r.layout : std::wstring(), r.count));
    }
    group.setGroupSortString(L"1");
    // Of the groupings for a layer, only this one asks to start collapsed.
    group.setExpandByDefault(false);
}
