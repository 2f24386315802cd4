#pragma once
// A drawing built in memory for purge tests: the working database while it lives, and helpers
// that add named objects and the entities that use them.
#include <gtest/gtest.h>

#include <memory>

#include "KxTestSupport.h"
#include "db/KxDbEntities.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbRawObject.h"

namespace kxtest {
class PurgeDrawing {
  public:
    PurgeDrawing() : db(std::make_unique<KxDbDatabase>()) {
        m_before = kxdbHostApplicationServices()->workingDatabase();
        kxdbHostApplicationServices()->setWorkingDatabase(db.get());
    }
    ~PurgeDrawing() { kxdbHostApplicationServices()->setWorkingDatabase(m_before); }
    PurgeDrawing(const PurgeDrawing&) = delete;
    PurgeDrawing& operator=(const PurgeDrawing&) = delete;

    template <typename Table, typename Record>
    KxDbObjectId addRecord(Record* rec, const wchar_t* name) {
        Table* table = nullptr;
        EXPECT_EQ(db->getSymbolTable(table, KxDb::kForWrite), Kxen::eOk);
        rec->setName(name);
        KxDbObjectId id;
        EXPECT_EQ(table->add(id, rec), Kxen::eOk);
        if (rec->isWriteEnabled()) rec->close();
        table->close();
        return id;
    }
    KxDbObjectId layer(const wchar_t* name) {
        return addRecord<KxDbLayerTable>(new KxDbLayerTableRecord, name);
    }
    KxDbObjectId linetype(const wchar_t* name) {
        return addRecord<KxDbLinetypeTable>(new KxDbLinetypeTableRecord, name);
    }
    KxDbObjectId regApp(const wchar_t* name) {
        return addRecord<KxDbRegAppTable>(new KxDbRegAppTableRecord, name);
    }
    KxDbObjectId textStyle(const wchar_t* name, const wchar_t* file = L"txt", bool shape = false) {
        auto* rec = new KxDbTextStyleTableRecord;
        rec->setFileName(file);
        rec->setIsShapeFile(shape);
        return addRecord<KxDbTextStyleTable>(rec, name);
    }
    KxDbObjectId block(const wchar_t* name) {
        return addRecord<KxDbBlockTable>(new KxDbBlockTableRecord, name);
    }

    // Appends an entity to a block (model space by default).
    KxDbObjectId append(KxDbEntity* e, KxDbObjectId blockId = KxDbObjectId()) {
        if (blockId.isNull()) blockId = db->modelSpaceId();
        KxDbBlockTableRecord* btr = nullptr;
        EXPECT_EQ(kxdbOpenObject(btr, blockId, KxDb::kForWrite), Kxen::eOk);
        KxDbObjectId id;
        EXPECT_EQ(btr->appendKxDbEntity(id, e), Kxen::eOk);
        if (e->isWriteEnabled()) e->close();
        btr->close();
        return id;
    }
    KxDbObjectId line(KxDbObjectId layerId = KxDbObjectId(), KxDbObjectId blockId = KxDbObjectId(),
                      double length = 10) {
        auto* l = new KxDbLine(KxGePoint3d(0, 0, 0), KxGePoint3d(length, 0, 0));
        if (!layerId.isNull()) l->setLayer(layerId);
        return append(l, blockId);
    }
    KxDbObjectId insert(KxDbObjectId blockId, KxDbObjectId into = KxDbObjectId()) {
        return append(new KxDbBlockReference(KxGePoint3d(0, 0, 0), blockId), into);
    }
    KxDbObjectId text(const wchar_t* s, KxDbObjectId style = KxDbObjectId()) {
        auto* t = new KxDbText(KxGePoint3d(0, 0, 0), s);
        if (!style.isNull()) t->setTextStyle(style);
        return append(t);
    }

    // An entry of a dictionary of the named-objects dictionary, created when absent.
    KxDbObjectId dictionaryEntry(const wchar_t* dictName, const wchar_t* key, KxDbObject* obj) {
        KxDbDictionary* nod = nullptr;
        EXPECT_EQ(kxdbOpenObject(nod, db->namedObjectsDictionaryId(), KxDb::kForWrite), Kxen::eOk);
        KxDbObjectId dictId = nod->getAt(dictName);
        if (dictId.isNull()) {
            EXPECT_EQ(nod->setAt(dictName, new KxDbDictionary, dictId), Kxen::eOk);
        }
        nod->close();
        KxDbDictionary* dict = nullptr;
        EXPECT_EQ(kxdbOpenObject(dict, dictId, KxDb::kForWrite), Kxen::eOk);
        KxDbObjectId id;
        EXPECT_EQ(dict->setAt(key, obj, id), Kxen::eOk);
        if (obj->isWriteEnabled()) obj->close();
        dict->close();
        return id;
    }

    bool isErased(KxDbObjectId id) const { return id.isErased(); }

    std::unique_ptr<KxDbDatabase> db;

  private:
    KxDbDatabase* m_before = nullptr;
};
}  // namespace kxtest
