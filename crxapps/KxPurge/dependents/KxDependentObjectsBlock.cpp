// What depends on a block definition: references nested in other blocks apart from direct ones.
#include <map>

#include "db/KxDbBlockReference.h"
#include "db/KxDbEntity.h"
#include "dependents/KxDependentObjectsProperties.h"
#include "hardpurge/KxPurgeHardDbUtil.h"

KxString KxDependentObjectsProperties_KxDbBlockTableRecord_PE::getRefObjectGroupStr(KxDbObjectId ref) {
    // A referrer without a name gets an empty group title, just as getRefObjectValueStr gives it
    // an empty text.
    if (KxPurgeHardDbUtil::getObjectItemName(ref, false, true).empty()) return KxString();
    // Tested before the class, because a nested reference is a block reference too and would
    // otherwise land in the direct group.
    if (isNestedBlockRef(ref)) return getNestedBlockRefGroupStr();
    // Only the exact class matches; a class derived from it is grouped under its own localized
    // name.
    if (ref.objectClass() == KxDbBlockReference::desc()) return getNonNestedBlockRefGroupStr();
    return KxPurgeHardDbUtil::getLocalizedObjectClassName(ref);
}

KxString KxDependentObjectsProperties_KxDbBlockTableRecord_PE::getRefObjectValueStr(KxDbObjectId ref,
                                                                                    bool withLayer) {
    KxString text = KxPurgeHardDbUtil::getObjectItemName(ref, false, true);
    if (text.empty()) return text;
    if (withLayer) text += getObjectLayerDescString(ref);
    if (isNestedBlockRef(ref)) text += L" " + getBlockRefParentBlockDescString(m_graph, ref);
    return text;
}

void KxDependentObjectsProperties_KxDbBlockTableRecord_PE::getDependentInfoMap(
    KxDbObjectId owner, const KxDbObjectIdArray& refs, KxObjectDependencyGroups& groups) {
    // The groups come back keyed by title, so the loop below recognizes the two block reference
    // groups by comparing the same title strings.
    getRefObjectsGroupedByClassType(owner, refs, groups);
    for (auto& [name, group] : groups.groups) {
        const KxRxClass* cls = group.objectClass();
        if (name == getNonNestedBlockRefGroupStr())
            groupBlockRefValueStrs_NonNested(group);
        else if (name == getNestedBlockRefGroupStr())
            groupBlockRefValueStrs_Nested(m_graph, group, false);
        else if (cls && cls->isDerivedFrom(KxDbEntity::desc()))
            groupDenpendentObjects_byLayerAndLayout(group);
    }
}

void KxDependentObjectsProperties_KxDbBlockTableRecord_PE::groupBlockRefValueStrs_NonNested(
    KxObjectDependencyGroup& group) {
    groupDenpendentObjects_byLayerAndLayout(group);
    // With "1" here and "2" for the nested group, direct references sort ahead of nested ones.
    group.setGroupSortString(L"1");
}

void KxDependentObjectsProperties_KxDbBlockTableRecord_PE::groupBlockRefValueStrs_Nested(
    const KxDbObjectRelationGraph* graph, KxObjectDependencyGroup& group, bool withLayerKey) {
    struct Record {
        int count = 0;
        KxDbObjectIdArray ids;
    };
    std::map<std::wstring, Record> records;  // code-unit order of the keys
    for (const KxObjectDependencyInfo& item : group.parentObjectItems()) {
        // The first id stands for the whole item when its layout, parent and layer are looked up;
        // an item without ids uses a null id.
        const KxDbObjectId first = item.objectIds.isEmpty() ? KxDbObjectId() : item.objectIds[0];
        const std::wstring layout = getObjectLayoutDisplayName(first);
        const std::wstring parent = getParentBlockName(graph, first);
        // A reference inside DOOR on the layout Model gets the key DOOR|Model, or DOOR|0|Model
        // when layer 0 is included.
        const std::wstring key =
            withLayerKey ? parent + L"|" + getObjectLayerName(first) + L"|" + layout : parent + L"|" + layout;
        Record& r = records[key];
        // Counts items, not ids: two items with the same key give a count of 2, however many ids
        // they add to the record.
        ++r.count;
        for (KxDbObjectId id : item.objectIds) r.ids.append(id);
    }
    // The old items may go only now that the loop above has read them; the merged ones take their
    // place.
    group.removeAllDependencyInfos();
    for (const auto& [key, r] : records) {
        const KxDbObjectId first = r.ids.isEmpty() ? KxDbObjectId() : r.ids[0];
        // Any id of the record would do for the description, since the key keeps references with
        // different parent names apart.
        const std::wstring text =
            std::to_wstring(r.count) + L" " + getBlockRefParentBlockDescString(graph, first);
        group.addDependencyInfo(KxObjectDependencyInfo(r.ids, text, L"", L"", r.count));
    }
    group.setGroupSortString(L"2");
}
