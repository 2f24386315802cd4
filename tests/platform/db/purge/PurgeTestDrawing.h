#pragma once
// A drawing built in memory for purge tests: the working database while it lives, and helpers
// that add named objects and the entities that use them.
#include <gtest/gtest.h>

#include <memory>

#include "KxTestDrawing.h"
#include "KxTestSupport.h"
#include "db/KxDbEntities.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbRawObject.h"

namespace kxtest {
// The database comes first so that the builder and the working-database scope can refer to it.
struct PurgeDrawingDatabase {
    std::unique_ptr<KxDbDatabase> db = std::make_unique<KxDbDatabase>();
};

class PurgeDrawing : public PurgeDrawingDatabase, public DrawingBuilder {
  public:
    PurgeDrawing() : DrawingBuilder(db.get()), m_working(db.get()) {}
    PurgeDrawing(const PurgeDrawing&) = delete;
    PurgeDrawing& operator=(const PurgeDrawing&) = delete;

    KxDbObjectId line(KxDbObjectId layerId = KxDbObjectId(), KxDbObjectId blockId = KxDbObjectId(),
                      double length = 10) {
        return DrawingBuilder::line(0, 0, length, 0, layerId, blockId);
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

  private:
    WorkingDatabaseScope m_working;
};
}  // namespace kxtest
