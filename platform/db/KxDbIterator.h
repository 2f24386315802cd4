#pragma once
#include <vector>

#include "db/KxDbObject.h"

// A live iterator over the members of a container (the records of a symbol table, the entities of
// a block, the vertices of a polyline, the attributes of a block reference). It walks the
// container's own member list, so members appended while iterating are visited too; erased members
// are skipped unless asked for. The container must outlive the iterator.
class KXHOST_API KxDbObjectIterator {
  public:
    KxDbObjectIterator(const std::vector<KxDbObjectId>* members, bool atBeginning = true,
                       bool skipErased = true);
    virtual ~KxDbObjectIterator() = default;

    void start(bool atBeginning = true, bool skipErased = true);
    bool done() const;
    void step(bool forward = true, bool skipErased = true);
    // Moves to `id`; false (and done()) when it is not a member.
    bool seek(KxDbObjectId id);

    KxDbObjectId objectId() const;
    Kxen::ErrorStatus getRecordId(KxDbObjectId& id) const;
    Kxen::ErrorStatus getEntityId(KxDbObjectId& id) const { return getRecordId(id); }

    template <typename T>
    Kxen::ErrorStatus getRecord(T*& obj, KxDb::OpenMode mode = KxDb::kForRead,
                                bool openErased = false) const {
        obj = nullptr;
        if (done()) return Kxen::eInvalidIndex;
        return kxdbOpenObject(obj, objectId(), mode, openErased);
    }
    template <typename T>
    Kxen::ErrorStatus getEntity(T*& obj, KxDb::OpenMode mode = KxDb::kForRead,
                                bool openErased = false) const {
        return getRecord(obj, mode, openErased);
    }
    template <typename T>
    Kxen::ErrorStatus getObject(T*& obj, KxDb::OpenMode mode = KxDb::kForRead,
                                bool openErased = false) const {
        return getRecord(obj, mode, openErased);
    }

  private:
    void skip(bool forward);
    const std::vector<KxDbObjectId>* m_members;
    long m_pos = 0;
    bool m_skipErased = true;
};

using KxDbSymbolTableIterator = KxDbObjectIterator;
using KxDbBlockTableRecordIterator = KxDbObjectIterator;
using KxDbBlockReferenceIdIterator = KxDbObjectIterator;
