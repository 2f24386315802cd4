/*
 * Fills test databases by passing ownership of new objects along a short path. The table helpers
 * create a record and send it through addRecord to addToTable, while the entity helpers create an
 * entity and send it to append. Both ends close what was added and report failures as test
 * expectations, so a caller gets an id, not an open pointer. WorkingDatabaseScope separately swaps
 * the host's working database and puts it back.
 */
#include "KxTestDrawing.h"

#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbText.h"

namespace kxtest {

// Takes over both pointers: the table arrives open for write and is closed here, and the record is
// either closed or deleted.
KxDbObjectId DrawingBuilder::addToTable(KxDbSymbolTable* table, KxDbSymbolTableRecord* record,
                                        const wchar_t* name) {
    KxDbObjectId id;
    // With no table there is nothing to close, so only the record is freed and the null id goes
    // back.
    if (!table) {
        delete record;
        return id;
    }
    if (name) record->setName(name);
    const Kxen::ErrorStatus es = table->add(id, record);
    EXPECT_EQ(es, Kxen::eOk);
    if (es == Kxen::eOk)
        record->close();
    else
        delete record;
    table->close();
    return id;
}

KxDbObjectId DrawingBuilder::layer(const wchar_t* name) const {
    return addRecord<KxDbLayerTable>(new KxDbLayerTableRecord, name);
}
KxDbObjectId DrawingBuilder::linetype(const wchar_t* name) const {
    return addRecord<KxDbLinetypeTable>(new KxDbLinetypeTableRecord, name);
}
KxDbObjectId DrawingBuilder::regApp(const wchar_t* name) const {
    return addRecord<KxDbRegAppTable>(new KxDbRegAppTableRecord, name);
}
KxDbObjectId DrawingBuilder::textStyle(const wchar_t* name, const wchar_t* file, bool shape) const {
    auto* rec = new KxDbTextStyleTableRecord;
    rec->setFileName(file);
    rec->setIsShapeFile(shape);
    return addRecord<KxDbTextStyleTable>(rec, name);
}
KxDbObjectId DrawingBuilder::block(const wchar_t* name) const {
    return addRecord<KxDbBlockTable>(new KxDbBlockTableRecord, name);
}

// Takes ownership of the entity; the caller must not use the pointer afterwards, only the returned
// id.
KxDbObjectId DrawingBuilder::append(KxDbEntity* entity, KxDbObjectId block) const {
    if (block.isNull()) block = m_db->modelSpaceId();
    KxDbObjectPointer<KxDbBlockTableRecord> owner(block, KxDb::kForWrite);
    KxDbObjectId id;
    // ASSERT_TRUE works only in functions returning void, so the failure is recorded here and the
    // return follows by hand.
    EXPECT_TRUE(owner) << "block opens for write";
    if (!owner) {
        delete entity;
        return id;
    }
    const Kxen::ErrorStatus es = owner->appendKxDbEntity(id, entity);
    EXPECT_EQ(es, Kxen::eOk);
    // After a failed append, an entity that already reports a database is left alone, since
    // deleting it would free an object that database still refers to.
    if (es == Kxen::eOk)
        entity->close();
    else if (!entity->database())
        delete entity;
    return id;
}
KxDbObjectId DrawingBuilder::line(double x0, double y0, double x1, double y1, KxDbObjectId layer,
                                  KxDbObjectId block) const {
    auto* l = new KxDbLine(KxGePoint3d(x0, y0, 0), KxGePoint3d(x1, y1, 0));
    if (!layer.isNull()) l->setLayer(layer);
    return append(l, block);
}
KxDbObjectId DrawingBuilder::insert(KxDbObjectId blockToPlace, KxDbObjectId into,
                                    const KxGePoint3d& at) const {
    return append(new KxDbBlockReference(at, blockToPlace), into);
}
KxDbObjectId DrawingBuilder::text(const wchar_t* s, KxDbObjectId style, KxDbObjectId block) const {
    auto* t = new KxDbText(KxGePoint3d(0, 0, 0), s);
    if (!style.isNull()) t->setTextStyle(style);
    return append(t, block);
}

void DrawingBuilder::setCurrentLayer(KxDbObjectId layer) const {
    EXPECT_EQ(m_db->setClayer(layer), Kxen::eOk);
}
void DrawingBuilder::erase(KxDbObjectId id) const {
    KxDbObjectPointer<KxDbObject> obj(id, KxDb::kForWrite);
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->erase(), Kxen::eOk);
}

// The previous database is read in the initializer, before the body replaces it. Nested scopes
// must therefore end in reverse order.
WorkingDatabaseScope::WorkingDatabaseScope(KxDbDatabase* db)
    : m_before(kxdbHostApplicationServices()->workingDatabase()) {
    kxdbHostApplicationServices()->setWorkingDatabase(db);
}
WorkingDatabaseScope::~WorkingDatabaseScope() {
    kxdbHostApplicationServices()->setWorkingDatabase(m_before);
}

}  // namespace kxtest
