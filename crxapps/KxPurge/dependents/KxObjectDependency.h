#pragma once
#include <map>
#include <string>
#include <vector>

#include "KxPurgeExport.h"
#include "db/KxDbObjectId.h"

class KxRxClass;

// One listed dependent: the referencing object (or objects, after merging) and its texts.
class KXPURGE_API KxObjectDependencyInfo {
  public:
    KxObjectDependencyInfo();
    KxObjectDependencyInfo(const KxDbObjectIdArray& objectIds, std::wstring valueString,
                           std::wstring layerStatusString, std::wstring layoutName, int usageCount);
    KxObjectDependencyInfo(const KxObjectDependencyInfo&);
    KxObjectDependencyInfo(KxObjectDependencyInfo&&) noexcept;
    KxObjectDependencyInfo& operator=(const KxObjectDependencyInfo&);
    KxObjectDependencyInfo& operator=(KxObjectDependencyInfo&&) noexcept;
    ~KxObjectDependencyInfo();

    KxDbObjectIdArray objectIds;
    std::wstring valueString;
    std::wstring layerStatusString;
    std::wstring layoutName;
    int sameObjectCount = 1;
    int usageCount = 1;
};

// One titled group of dependents.
class KXPURGE_API KxObjectDependencyGroup {
  public:
    KxObjectDependencyGroup();
    KxObjectDependencyGroup(const KxObjectDependencyGroup&);
    KxObjectDependencyGroup(KxObjectDependencyGroup&&) noexcept;
    KxObjectDependencyGroup& operator=(const KxObjectDependencyGroup&);
    KxObjectDependencyGroup& operator=(KxObjectDependencyGroup&&) noexcept;
    ~KxObjectDependencyGroup();

    const std::wstring& groupName() const { return m_groupName; }
    void setGroupName(const std::wstring& name) { m_groupName = name; }
    const KxRxClass* objectClass() const { return m_objectClass; }
    void setObjectClass(const KxRxClass* cls) { m_objectClass = cls; }
    const std::wstring& groupSortString() const { return m_groupSortString; }
    void setGroupSortString(const std::wstring& s) { m_groupSortString = s; }
    int referenceCount() const { return m_referenceCount; }
    void setReferenceCount(int n) { m_referenceCount = n; }
    bool expandByDefault() const { return m_expandByDefault; }
    void setExpandByDefault(bool expand) { m_expandByDefault = expand; }
    const std::vector<KxObjectDependencyInfo>& parentObjectItems() const { return m_items; }

    // Appends a copy and counts its usage into referenceCount.
    void addDependencyInfo(const KxObjectDependencyInfo& info);
    void removeAllDependencyInfos();
    // Items by their display key (a leading count dropped), not stable.
    void sortDependencyObjects();

  private:
    std::wstring m_groupName;
    const KxRxClass* m_objectClass = nullptr;
    std::wstring m_groupSortString;
    int m_referenceCount = 0;
    bool m_expandByDefault = true;
    std::vector<KxObjectDependencyInfo> m_items;
};

// The groups of one owner while they are being built, one per name.
class KXPURGE_API KxObjectDependencyGroups {
  public:
    KxObjectDependencyGroups();
    KxObjectDependencyGroups(const KxObjectDependencyGroups&);
    KxObjectDependencyGroups(KxObjectDependencyGroups&&) noexcept;
    KxObjectDependencyGroups& operator=(const KxObjectDependencyGroups&);
    KxObjectDependencyGroups& operator=(KxObjectDependencyGroups&&) noexcept;
    ~KxObjectDependencyGroups();

    // Files one referencing object under groupName (creating the group with id's class); the last
    // non-empty sortString orders the group, an empty one falls back to the group name.
    void addObjectDependencyToGroup(KxDbObjectId id, const std::wstring& groupName,
                                    const std::wstring& valueString, const std::wstring& layerStatusString,
                                    const std::wstring& layoutName, const std::wstring& sortString);

    KxDbObjectId ownerId;
    std::map<std::wstring, KxObjectDependencyGroup> groups;
};

// The key an item is listed by: its value string without a leading count ("12 Circle" -> "CIRCLE").
KXPURGE_API std::wstring kxDependencyItemSortKey(const std::wstring& valueString);
// Item order and group order of a finished listing.
KXPURGE_API bool kxDependencyItemLess(const KxObjectDependencyInfo& a, const KxObjectDependencyInfo& b);
KXPURGE_API bool kxDependencyGroupLess(const KxObjectDependencyGroup& a, const KxObjectDependencyGroup& b);
KXPURGE_API void kxSortDependencyGroups(std::vector<KxObjectDependencyGroup>& groups);
