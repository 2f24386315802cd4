#pragma once
// Small drawings built in code for the catalog and naming tests.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

#include "db/KxDbBlockReference.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbSymbolTable.h"

namespace catalogtest {

// Case mappings above 127 follow the C library's locale: the tests that need them use UTF-8.
class Utf8Locale {
  public:
    Utf8Locale() {
        const char* old = std::setlocale(LC_CTYPE, nullptr);
        m_old = old ? old : "C";
        m_ok = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    }
    ~Utf8Locale() { std::setlocale(LC_CTYPE, m_old.c_str()); }
    bool ok() const { return m_ok; }

  private:
    std::string m_old;
    bool m_ok = false;
};

// A default drawing that is the working database while the fixture lives.
class Drawing {
  public:
    Drawing() : m_db(std::make_unique<KxDbDatabase>(true)) {
        m_previous = kxdbHostApplicationServices()->workingDatabase();
        kxdbHostApplicationServices()->setWorkingDatabase(m_db.get());
    }
    ~Drawing() { kxdbHostApplicationServices()->setWorkingDatabase(m_previous); }
    KxDbDatabase* db() const { return m_db.get(); }

    template <typename Table, typename Record>
    KxDbObjectId addRecord(Record* record) {
        Table* table = nullptr;
        EXPECT_EQ(m_db->getSymbolTable(table, KxDb::kForWrite), Kxen::eOk);
        KxDbObjectId id;
        if (table) {
            EXPECT_EQ(table->add(id, record), Kxen::eOk);
            if (id.isNull())
                delete record;
            else
                record->close();
            table->close();
        } else {
            delete record;
        }
        return id;
    }

    KxDbObjectId addLayer(const wchar_t* name) {
        auto* layer = new KxDbLayerTableRecord;
        layer->setName(name);
        return addRecord<KxDbLayerTable>(layer);
    }

    // A block definition; anonymous ones get flag 1 (their name should start with '*').
    KxDbObjectId addBlock(const wchar_t* name, bool anonymous = false) {
        auto* block = new KxDbBlockTableRecord;
        block->setName(name);
        const KxDbObjectId id = addRecord<KxDbBlockTable>(block);
        // After adding: the block's BLOCK entity, made when it is added, carries the flags.
        if (anonymous) modify<KxDbBlockTableRecord>(id, [](KxDbBlockTableRecord* b) { b->setBlockFlags(1); });
        return id;
    }

    // Appends an entity to a block (model space when `block` is null) and closes it.
    KxDbObjectId append(KxDbEntity* entity, KxDbObjectId block = KxDbObjectId()) {
        if (block.isNull()) block = m_db->modelSpaceId();
        KxDbObjectPointer<KxDbBlockTableRecord> owner(block, KxDb::kForWrite);
        KxDbObjectId id;
        EXPECT_TRUE(owner) << "block opens for write";
        if (!owner) {
            delete entity;
            return id;
        }
        EXPECT_EQ(owner->appendKxDbEntity(id, entity), Kxen::eOk);
        entity->close();
        return id;
    }

    KxDbObjectId insert(KxDbObjectId blockToPlace, KxDbObjectId intoBlock = KxDbObjectId()) {
        return append(new KxDbBlockReference(KxGePoint3d(), blockToPlace), intoBlock);
    }

    template <typename T, typename F>
    void modify(KxDbObjectId id, F&& f) {
        KxDbObjectPointer<T> obj(id, KxDb::kForWrite);
        ASSERT_TRUE(obj);
        f(obj.object());
    }

  private:
    std::unique_ptr<KxDbDatabase> m_db;
    KxDbDatabase* m_previous = nullptr;
};

}  // namespace catalogtest
