#pragma once
// Small helpers for the database class tests: add records and entities the way callers do.
#include <gtest/gtest.h>

#include "KxTestSupport.h"
#include "db/KxDbEntities.h"

namespace kxtest {

template <typename Table, typename Record>
KxDbObjectId addRecord(KxDbDatabase& db, Record* rec, const wchar_t* name) {
    Table* table = nullptr;
    EXPECT_EQ(db.getSymbolTable(table, KxDb::kForWrite), Kxen::eOk);
    rec->setName(name);
    KxDbObjectId id;
    EXPECT_EQ(table->add(id, rec), Kxen::eOk);
    rec->close();
    table->close();
    return id;
}

inline KxDbObjectId appendTo(KxDbObjectId block, KxDbEntity* e) {
    KxDbBlockTableRecord* btr = nullptr;
    EXPECT_EQ(kxdbOpenObject(btr, block, KxDb::kForWrite), Kxen::eOk);
    KxDbObjectId id;
    EXPECT_EQ(btr->appendKxDbEntity(id, e), Kxen::eOk);
    e->close();
    btr->close();
    return id;
}

inline KxDbObjectId appendToModel(KxDbDatabase& db, KxDbEntity* e) {
    return appendTo(db.modelSpaceId(), e);
}

// Opens for write, runs f, closes.
template <typename T, typename F>
void modify(KxDbObjectId id, F&& f) {
    T* obj = nullptr;
    ASSERT_EQ(kxdbOpenObject(obj, id, KxDb::kForWrite, true), Kxen::eOk);
    f(obj);
    obj->close();
}

inline bool hasRef(const KxDbReferenceList& refs, KxDbObjectId id, KxDbIdRefType type) {
    for (const auto& r : refs)
        if (r.id == id && r.type == type) return true;
    return false;
}

}  // namespace kxtest
