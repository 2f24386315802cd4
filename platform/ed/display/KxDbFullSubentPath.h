#pragma once
#include <cstdint>

#include "db/KxDbObjectId.h"
#include "rx/KxenStatus.h"

// A part of an entity: its kind (0 the whole entity, 1 a face, 2 an edge, 3 a vertex) and index.
struct KXHOST_API KxDbSubentId {
    int type = 0;
    int64_t index = 0;
    bool operator==(const KxDbSubentId& o) const { return type == o.type && index == o.index; }
};

// The way from an entity in a layout down to an object nested in it: the ids from the outermost
// entity (a block reference) to the innermost one, and the part of that innermost one. An empty
// path means the entity itself.
class KXHOST_API KxDbFullSubentPath {
  public:
    KxDbFullSubentPath() = default;
    explicit KxDbFullSubentPath(const KxDbObjectIdArray& ids, KxDbSubentId subent = {})
        : m_ids(ids), m_subent(subent) {}

    KxDbObjectIdArray& objectIds() { return m_ids; }
    const KxDbObjectIdArray& objectIds() const { return m_ids; }
    const KxDbSubentId& subentId() const { return m_subent; }
    KxDbSubentId& subentId() { return m_subent; }
    bool isEmpty() const { return m_ids.isEmpty(); }
    bool operator==(const KxDbFullSubentPath& o) const { return m_ids == o.m_ids && m_subent == o.m_subent; }

  private:
    KxDbObjectIdArray m_ids;
    KxDbSubentId m_subent;
};
