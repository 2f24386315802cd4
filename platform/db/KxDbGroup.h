#pragma once
#include <vector>

#include "db/KxDbObject.h"

// GROUP: a named selection of entities (hard pointers, DXF 340).
class KXHOST_API KxDbGroup : public KxDbObject {
    KX_RX_DECLARE_MEMBERS(KxDbGroup)
  public:
    KX_DB_DECLARE_DXF_CLASS;

    KxString description() const { return m_description; }
    Kxen::ErrorStatus setDescription(const wchar_t* text);
    bool isAnonymous() const { return m_unnamed != 0; }
    Kxen::ErrorStatus setAnonymous(bool unnamed = true);
    bool isSelectable() const { return m_selectable != 0; }
    Kxen::ErrorStatus setSelectable(bool selectable);
    // The group's name: its key in the group dictionary ("" when it has none).
    KxString name() const;

    // Members that are not erased, in order.
    Kxen::ErrorStatus allEntityIds(KxDbObjectIdArray& ids) const;
    unsigned int numEntities() const;
    bool has(KxDbObjectId id) const;
    Kxen::ErrorStatus append(KxDbObjectId id);
    Kxen::ErrorStatus append(const KxDbObjectIdArray& ids);
    Kxen::ErrorStatus remove(KxDbObjectId id);
    Kxen::ErrorStatus clear();
    const std::vector<KxDbObjectId>& memberIds() const { return m_members; }

    int replaceReference(KxDbObjectId from, KxDbObjectId to) override;
    size_t objectSize() const override;

  private:
    friend struct KxDbGroupDxf;
    std::vector<KxDbObjectId> m_members;  // erased members stay until the group is written
    KxString m_description;
    int16_t m_unnamed = 0;
    int16_t m_selectable = 1;
};
