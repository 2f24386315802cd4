#pragma once
// Small helpers for the database class tests: add records and entities the way callers do.
#include <gtest/gtest.h>

#include "KxTestDrawing.h"
#include "KxTestSupport.h"
#include "db/KxDbEntities.h"

namespace kxtest {

template <typename Table, typename Record>
KxDbObjectId addRecord(KxDbDatabase& db, Record* rec, const wchar_t* name) {
    return DrawingBuilder(&db).addRecord<Table>(rec, name);
}

inline KxDbObjectId appendTo(KxDbObjectId block, KxDbEntity* e) {
    return DrawingBuilder(block.database()).append(e, block);
}

inline KxDbObjectId appendToModel(KxDbDatabase& db, KxDbEntity* e) {
    return DrawingBuilder(&db).append(e);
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
