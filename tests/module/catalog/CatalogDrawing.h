#pragma once
// Small drawings built in code for the catalog and naming tests.
#include <gtest/gtest.h>

#include <memory>

#include "db/KxDbBlockReference.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbSymbolTable.h"

namespace catalogtest {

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
        if (anonymous) block->setBlockFlags(1);
        return addRecord<KxDbBlockTable>(block);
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
