#pragma once
// Builds test drawings in memory the way callers of the host do: every call closes what it opened,
// so a test can check afterwards that nothing was left open.
#include <gtest/gtest.h>

#include <memory>

#include "db/KxDbBlockReference.h"
#include "db/KxDbCurves.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbSymbolTable.h"
#include "db/KxDbSymbolTableRecord.h"

namespace kxtest {

// Adds records and entities to a database it does not own.
class DrawingBuilder {
  public:
    explicit DrawingBuilder(KxDbDatabase* db) : m_db(db) {}
    KxDbDatabase* database() const { return m_db; }

    // Adds `record` to its table, named `name` unless that is null; a record that is not added is
    // deleted, so a failed add leaks nothing.
    template <typename Table, typename Record>
    KxDbObjectId addRecord(Record* record, const wchar_t* name = nullptr) const {
        Table* table = nullptr;
        EXPECT_EQ(m_db->getSymbolTable(table, KxDb::kForWrite), Kxen::eOk);
        return addToTable(table, record, name);
    }
    KxDbObjectId layer(const wchar_t* name) const;
    KxDbObjectId linetype(const wchar_t* name) const;
    KxDbObjectId regApp(const wchar_t* name) const;
    KxDbObjectId textStyle(const wchar_t* name, const wchar_t* file = L"txt", bool shape = false) const;
    KxDbObjectId block(const wchar_t* name) const;

    // Appends an entity to a block (model space when `block` is null) and closes it.
    KxDbObjectId append(KxDbEntity* entity, KxDbObjectId block = KxDbObjectId()) const;
    // A line in the XY plane, on `layer` when it is given.
    KxDbObjectId line(double x0, double y0, double x1, double y1, KxDbObjectId layer = KxDbObjectId(),
                      KxDbObjectId block = KxDbObjectId()) const;
    // A reference to `blockToPlace` at `at`, in `into` (model space when null).
    KxDbObjectId insert(KxDbObjectId blockToPlace, KxDbObjectId into = KxDbObjectId(),
                        const KxGePoint3d& at = KxGePoint3d(0, 0, 0)) const;
    // A text at the origin, in `style` when it is given.
    KxDbObjectId text(const wchar_t* s, KxDbObjectId style = KxDbObjectId(),
                      KxDbObjectId block = KxDbObjectId()) const;

    void setCurrentLayer(KxDbObjectId layer) const;
    void erase(KxDbObjectId id) const;
    // Opens `id` for write as a T, runs f on it, closes it.
    template <typename T, typename F>
    void modify(KxDbObjectId id, F&& f) const {
        KxDbObjectPointer<T> obj(id, KxDb::kForWrite);
        ASSERT_TRUE(obj);
        f(obj.object());
    }

  private:
    static KxDbObjectId addToTable(KxDbSymbolTable* table, KxDbSymbolTableRecord* record,
                                   const wchar_t* name);

    KxDbDatabase* m_db;
};

// Makes a database the working database while it lives, and the previous one again afterwards.
class WorkingDatabaseScope {
  public:
    explicit WorkingDatabaseScope(KxDbDatabase* db);
    ~WorkingDatabaseScope();
    WorkingDatabaseScope(const WorkingDatabaseScope&) = delete;
    WorkingDatabaseScope& operator=(const WorkingDatabaseScope&) = delete;

  private:
    KxDbDatabase* m_before = nullptr;
};

// A fresh default drawing of its own that is the working database while it lives.
class WorkingDrawing : public DrawingBuilder {
  public:
    WorkingDrawing() : WorkingDrawing(std::make_unique<KxDbDatabase>()) {}
    KxDbDatabase* db() const { return m_db.get(); }

  private:
    explicit WorkingDrawing(std::unique_ptr<KxDbDatabase> db)
        : DrawingBuilder(db.get()), m_db(std::move(db)), m_working(m_db.get()) {}

    std::unique_ptr<KxDbDatabase> m_db;
    WorkingDatabaseScope m_working;
};

}  // namespace kxtest
