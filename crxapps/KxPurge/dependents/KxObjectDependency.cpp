/*
 * Collects the objects that refer to one owner into named groups and puts items and groups into
 * listing order. A KxObjectDependencyGroups is filled one reference at a time:
 * addObjectDependencyToGroup finds or creates the group in its map and hands it a new item. A
 * group keeps a running sum of usage counts beside its items. Sorting is a separate, later step,
 * by a key cut from the text for items and by the sort string for groups; an item added after a
 * sort goes to the end.
 */
#include "dependents/KxObjectDependency.h"

#include <algorithm>
#include <utility>

#include "catalog/KxPurgeNameOrder.h"

// ---- KxObjectDependencyInfo ----

KxObjectDependencyInfo::KxObjectDependencyInfo() = default;

// sameObjectCount starts at 1 however many ids are passed in; only the usage count is chosen by
// the caller.
KxObjectDependencyInfo::KxObjectDependencyInfo(const KxDbObjectIdArray& ids, std::wstring value,
                                               std::wstring layerStatus, std::wstring layout, int usage)
    : objectIds(ids),
      valueString(std::move(value)),
      layerStatusString(std::move(layerStatus)),
      layoutName(std::move(layout)),
      sameObjectCount(1),
      usageCount(usage) {}

KxObjectDependencyInfo::KxObjectDependencyInfo(const KxObjectDependencyInfo&) = default;
KxObjectDependencyInfo& KxObjectDependencyInfo::operator=(const KxObjectDependencyInfo&) = default;
KxObjectDependencyInfo::~KxObjectDependencyInfo() = default;

// A moved-from item is left empty; its counts stay as they were.
KxObjectDependencyInfo::KxObjectDependencyInfo(KxObjectDependencyInfo&& o) noexcept
    : objectIds(std::move(o.objectIds)),
      valueString(std::move(o.valueString)),
      layerStatusString(std::move(o.layerStatusString)),
      layoutName(std::move(o.layoutName)),
      sameObjectCount(o.sameObjectCount),
      usageCount(o.usageCount) {
    // A moved-from std::wstring is valid but its contents are unspecified, so these calls are what
    // make the source reliably empty.
    o.objectIds.removeAll();
    o.valueString.clear();
    o.layerStatusString.clear();
    o.layoutName.clear();
}

KxObjectDependencyInfo& KxObjectDependencyInfo::operator=(KxObjectDependencyInfo&& o) noexcept {
    // Without this test a self-assignment would clear the item's own ids and texts further down.
    if (this == &o) return *this;
    objectIds = std::move(o.objectIds);
    valueString = std::move(o.valueString);
    layerStatusString = std::move(o.layerStatusString);
    layoutName = std::move(o.layoutName);
    sameObjectCount = o.sameObjectCount;
    usageCount = o.usageCount;
    o.objectIds.removeAll();
    o.valueString.clear();
    o.layerStatusString.clear();
    o.layoutName.clear();
    return *this;
}

// ---- ordering ----

std::wstring kxDependencyItemSortKey(const std::wstring& value) {
    std::wstring key;
    const size_t firstSpace = value.find(L' ');
    // A text without a space is kept whole, digits included: "12" stays "12".
    if (firstSpace == std::wstring::npos) {
        key = value;
    } else {
        // Drop a leading count ("12 Circle", "3x Line"), never past the first space.
        size_t i = 0;
        while (i < firstSpace && value[i] >= L'0' && value[i] <= L'9') ++i;
        // "Circle 12" leaves i at 0 with the first space at 6, so nothing is cut. A text that
        // begins with a space has firstSpace 0 and goes to the next branch, which drops that one
        // space.
        if (i == 0 && firstSpace != 0) {
            key = value;  // starts with neither a digit nor a space
        } else if (i == firstSpace) {
            // "12 Circle" gives i = 2 and firstSpace = 2, so the key starts at index 3: "Circle".
            key = value.substr(firstSpace + 1);
        } else {
            // "3x Line" stops at i = 1, before the space at 2, so only the digit goes and "x Line"
            // remains.
            key = value.substr(i);
        }
    }
    for (wchar_t& c : key) c = kxpurge::displayUpper(c);
    return key;
}

bool kxDependencyItemLess(const KxObjectDependencyInfo& a, const KxObjectDependencyInfo& b) {
    return kxpurge::displayNameLess(kxDependencyItemSortKey(a.valueString),
                                    kxDependencyItemSortKey(b.valueString));
}

bool kxDependencyGroupLess(const KxObjectDependencyGroup& a, const KxObjectDependencyGroup& b) {
    // A plain code unit comparison, without the display order used for items: case counts, so "Z"
    // sorts before "a".
    return a.groupSortString() < b.groupSortString();
}

void kxSortDependencyGroups(std::vector<KxObjectDependencyGroup>& groups) {
    // std::sort is not stable, so groups with equal sort strings may end up in either order.
    std::sort(groups.begin(), groups.end(), kxDependencyGroupLess);
}

// ---- KxObjectDependencyGroup ----

KxObjectDependencyGroup::KxObjectDependencyGroup() = default;
KxObjectDependencyGroup::KxObjectDependencyGroup(const KxObjectDependencyGroup&) = default;
KxObjectDependencyGroup::KxObjectDependencyGroup(KxObjectDependencyGroup&&) noexcept = default;
KxObjectDependencyGroup& KxObjectDependencyGroup::operator=(const KxObjectDependencyGroup&) = default;
KxObjectDependencyGroup& KxObjectDependencyGroup::operator=(KxObjectDependencyGroup&&) noexcept = default;
KxObjectDependencyGroup::~KxObjectDependencyGroup() = default;

void KxObjectDependencyGroup::addDependencyInfo(const KxObjectDependencyInfo& info) {
    m_items.push_back(info);
    // The sum is kept up to date here and not recomputed from the items. After setReferenceCount,
    // further additions continue from the value that was set.
    m_referenceCount += info.usageCount;
}

void KxObjectDependencyGroup::removeAllDependencyInfos() {
    m_items.clear();
    m_referenceCount = 0;
}

void KxObjectDependencyGroup::sortDependencyObjects() {
    // Keys computed once: a comparison that builds two keys would dominate large groups.
    std::vector<std::pair<std::wstring, size_t>> keys;
    keys.reserve(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i)
        keys.emplace_back(kxDependencyItemSortKey(m_items[i].valueString), i);
    std::sort(keys.begin(), keys.end(),
              [](const auto& a, const auto& b) { return kxpurge::displayNameLess(a.first, b.first); });
    std::vector<KxObjectDependencyInfo> sorted;
    sorted.reserve(m_items.size());
    // Each index occurs once in keys, so no item is moved from twice. Until the next statement
    // m_items holds emptied items. The reference count needs no change, as the items stay the
    // same.
    for (const auto& k : keys) sorted.push_back(std::move(m_items[k.second]));
    m_items = std::move(sorted);
}

// ---- KxObjectDependencyGroups ----

KxObjectDependencyGroups::KxObjectDependencyGroups() = default;
KxObjectDependencyGroups::KxObjectDependencyGroups(const KxObjectDependencyGroups&) = default;
KxObjectDependencyGroups::KxObjectDependencyGroups(KxObjectDependencyGroups&&) noexcept = default;
KxObjectDependencyGroups& KxObjectDependencyGroups::operator=(const KxObjectDependencyGroups&) = default;
KxObjectDependencyGroups& KxObjectDependencyGroups::operator=(KxObjectDependencyGroups&&) noexcept = default;
KxObjectDependencyGroups::~KxObjectDependencyGroups() = default;

void KxObjectDependencyGroups::addObjectDependencyToGroup(KxDbObjectId id, const std::wstring& groupName,
                                                          const std::wstring& valueString,
                                                          const std::wstring& layerStatusString,
                                                          const std::wstring& layoutName,
                                                          const std::wstring& sortString) {
    auto it = groups.find(groupName);
    // The class of the group is that of the first object filed under the name; later objects of
    // another class do not change it.
    if (it == groups.end()) {
        KxObjectDependencyGroup group;
        group.setGroupName(groupName);
        group.setObjectClass(id.objectClass());
        it = groups.emplace(groupName, std::move(group)).first;
    }
    KxObjectDependencyGroup& group = it->second;
    KxDbObjectIdArray ids;
    ids.append(id);
    // Nothing looks for an id already in the group: filing the same object twice gives two items
    // and raises the reference count by 2.
    group.addDependencyInfo(KxObjectDependencyInfo(ids, valueString, layerStatusString, layoutName, 1));
    group.setGroupSortString(sortString.empty() ? groupName : sortString);
}
