// The shared flow of the dependency listing: grouping by class, merging and sorting.
#include <algorithm>
#include <map>

#include "db/KxDbEntity.h"
#include "db/KxDbSymbolTableRecord.h"
#include "dependents/DependentsTextIds.h"
#include "dependents/KxDependentObjectsProperties.h"
#include "dependents/KxDependentText.h"
#include "frame/KxPurgeResources.h"
#include "hardpurge/KxPurgeHardDbUtil.h"

// Runs the steps in a fixed order: the virtual getDependentInfoMap fills the groups, they are
// copied into out and ordered, then each is merged and its items sorted. Item sorting comes last
// because combineRefFromSameObject rewrites the texts and adds the items again in another order.
// With a null owner it returns before out is cleared, so the caller keeps the old content.
void KxDependentObjectsProperties_PE::getDependentObjectsProperties(
    KxDbObjectId owner, const KxDbObjectIdArray& refs, std::vector<KxObjectDependencyGroup>& out) {
    if (owner.isNull()) return;
    KxObjectDependencyGroups groups;
    getDependentInfoMap(owner, refs, groups);
    out.clear();
    for (const auto& [name, group] : groups.groups) out.push_back(group);
    kxSortDependencyGroups(out);
    for (KxObjectDependencyGroup& group : out) combineRefFromSameObject(group);
    for (KxObjectDependencyGroup& group : out) group.sortDependencyObjects();
}

void KxDependentObjectsProperties_PE::getRefObjectsGroupedByClassType(KxDbObjectId owner,
                                                                      const KxDbObjectIdArray& refs,
                                                                      KxObjectDependencyGroups& groups) {
    if (owner.isNull()) return;
    groups.ownerId = owner;
    KxRxClass* ownerClass = owner.objectClass();
    // Under a layer owner the item texts leave out the layer, since the owner already names it.
    const bool ownerIsLayer = ownerClass && ownerClass->isDerivedFrom(KxDbLayerTableRecord::desc());
    for (KxDbObjectId ref : refs) {
        // These calls are virtual, so an extension can change the group, text and status of a
        // reference without replacing this loop.
        const KxString group = getRefObjectGroupStr(ref);
        const KxString value = getRefObjectValueStr(ref, !ownerIsLayer);
        const KxString status = getLayerStatusStr(ref);
        const KxString layout = getObjectLayoutDisplayName(ref);
        // An empty group or text is the way to leave a reference out of the listing; an empty
        // status or layout does not drop it.
        if (group.empty() || value.empty()) continue;
        // The sort text starts with "z", while the layer listing gives its own groups "1" to "4",
        // which come earlier in code-unit order.
        groups.addObjectDependencyToGroup(ref, group, value, status, layout, L"z" + group);
    }
}

KxString KxDependentObjectsProperties_PE::getRefObjectGroupStr(KxDbObjectId ref) {
    return KxPurgeHardDbUtil::getLocalizedObjectClassName(ref);
}

KxString KxDependentObjectsProperties_PE::getRefObjectValueStr(KxDbObjectId ref, bool withLayer) {
    const KxString name = KxPurgeHardDbUtil::getObjectItemName(ref, false, true);
    if (name.empty()) return KxString();
    return withLayer ? KxString(name + getObjectLayerDescString(ref)) : name;
}

KxString KxDependentObjectsProperties_PE::getLayerStatusStr(KxDbObjectId ref) {
    KxDbObjectId layerId;
    KxRxClass* cls = ref.objectClass();
    // A reference that is itself a layer reports its own state; an entity reports the state of the
    // layer it lies on, and an object that does not open as an entity gives "".
    if (cls && cls->isDerivedFrom(KxDbLayerTableRecord::desc())) {
        layerId = ref;
    } else {
        KxDbObjectPointer<KxDbEntity> ent(ref, KxDb::kForRead);
        if (!ent) return KxString();
        layerId = ent->layerId();
    }
    KxDbObjectPointer<KxDbLayerTableRecord> layer(layerId, KxDb::kForRead);
    if (!layer) return KxString();
    // Frozen wins over off, and locked is added to any of the three: a layer that is frozen, off
    // and locked gives the frozen text plus the locked suffix.
    KxString text = loadKxPurgeResourceString(layer->isFrozen() ? kxpurge::text::kLayerFrozen
                                              : layer->isOff()  ? kxpurge::text::kLayerOff
                                                                : kxpurge::text::kLayerOn);
    if (layer->isLocked()) text += loadKxPurgeResourceString(kxpurge::text::kLayerLockedSuffix);
    return text;
}

// Turns many items into one per pair of layer and layout, with the ids collected and the count at
// the front of the text. Three items on layer A in one layout become a single item with count 3,
// whose text is "3" followed by the layer description.
void KxDependentObjectsProperties_PE::groupDenpendentObjects_byLayerAndLayout(
    KxObjectDependencyGroup& group) {
    struct Record {
        int count = 0;
        KxDbObjectIdArray ids;
        KxString layer;
        std::wstring layerStatus;
        std::wstring layout;
    };
    std::map<std::wstring, Record> records;  // code-unit order of the keys
    for (const KxObjectDependencyInfo& item : group.parentObjectItems()) {
        // The first id stands for the whole item; an item without ids gives a null id.
        const KxDbObjectId first = item.objectIds.isEmpty() ? KxDbObjectId() : item.objectIds[0];
        const KxString layer = getObjectLayerName(first);
        const std::wstring key = layer + L"|" + getObjectLayoutDisplayName(first);
        auto [it, isNew] = records.try_emplace(key);
        Record& r = it->second;
        // Only the first item of a pair supplies the status and layout; later ones add to the
        // count and the ids.
        if (isNew) {
            r.layer = layer;
            r.layerStatus = item.layerStatusString;
            r.layout = item.layoutName;
        }
        ++r.count;
        for (KxDbObjectId id : item.objectIds) r.ids.append(id);
    }
    // The records hold their own copies of ids and texts, so the old items can be dropped before
    // the merged ones are added.
    group.removeAllDependencyInfos();
    for (const auto& [key, r] : records)
        group.addDependencyInfo(
            KxObjectDependencyInfo(r.ids, std::to_wstring(r.count) + getObjectLayerDescString(r.layer),
                                   r.layerStatus, r.layout, r.count));
}

// Merges only items that hold exactly one id; those with none or several, such as the results of
// an earlier merge, are set aside and put back first, unchanged.
void KxDependentObjectsProperties_PE::combineRefFromSameObject(KxObjectDependencyGroup& group) {
    std::vector<KxObjectDependencyInfo> setAside;
    struct ByValue {
        // Orders by the numeric old id, so the merged items come out in ascending id order.
        bool operator()(KxDbObjectId a, KxDbObjectId b) const { return a.asOldId() < b.asOldId(); }
    };
    std::map<KxDbObjectId, KxObjectDependencyInfo, ByValue> retained;
    for (const KxObjectDependencyInfo& item : group.parentObjectItems()) {
        if (item.objectIds.length() != 1) {
            setAside.push_back(item);
            continue;
        }
        // The first item for an id is kept with its text; each further one only raises
        // sameObjectCount. Starting from 1, three items for one id end at 3.
        auto [it, isNew] = retained.try_emplace(item.objectIds[0], item);
        if (!isNew) ++it->second.sameObjectCount;
    }
    const KxString format = loadKxPurgeResourceString(kxpurge::text::kReferencesFrom);
    group.removeAllDependencyInfos();
    for (const KxObjectDependencyInfo& item : setAside) group.addDependencyInfo(item);
    for (auto& [id, item] : retained) {
        // Items met once keep their text. For the others the old text becomes an argument of the
        // new one, and an empty format gives an empty text while the item stays in the group.
        if (item.sameObjectCount != 1) {
            item.valueString =
                format.empty()
                    ? std::wstring()
                    : kxFormatText(format, {KxTextArg(item.sameObjectCount), KxTextArg(item.valueString)});
            item.usageCount = item.sameObjectCount;
        }
        group.addDependencyInfo(item);
    }
}
