// The purge filter on the sample floor plan as read from DXF: unused layers go at once, layers
// used only inside an unused block go once the block is gone.
#include <gtest/gtest.h>

#include "KxTestSupport.h"
#include "db/KxDbRelationGraph.h"
#include "db/KxDbSymbolTableRecord.h"
#include "dxf/KxDxfFile.h"

namespace {
// Reads the sample afresh for each test. The read result r owns the database and db only borrows
// it, so db is valid no longer than r.
class SampleDrawingGraphTest : public ::testing::Test {
  protected:
    void SetUp() override {
        r = kxdxfReadFile(kxtest::sourceDir() + "/samples/sample.dxf");
        ASSERT_NE(r.database, nullptr) << r.error.toUtf8();
        db = r.database.get();
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, and db is still null then.
        if (db) {
            KX_EXPECT_NO_OPEN_OBJECTS(db);
        }
    }
    KxDbObjectId layer(const wchar_t* name) { return db->getRecordId(KxDbNameTable::Layer, name); }
    KxDbObjectId block(const wchar_t* name) { return db->getRecordId(KxDbNameTable::Block, name); }
    // Filters a list of one id, which stays in the list if nothing keeps the object. The filter
    // erases nothing, so checks can follow one another freely.
    bool purgeable(KxDbObjectId id) {
        KxDbObjectIdArray ids;
        ids.append(id);
        EXPECT_EQ(db->purge(ids), Kxen::eOk);
        return ids.length() == 1;
    }
    void eraseBlockWithContents(KxDbObjectId id) {
        KxDbBlockTableRecord* btr = nullptr;
        ASSERT_EQ(kxdbOpenObject(btr, id, KxDb::kForWrite), Kxen::eOk);
        // The contents go before the block record, and an entity that cannot be opened for writing
        // is skipped.
        for (KxDbObjectId e : btr->entityIds()) {
            KxDbObject* o = nullptr;
            if (kxdbOpenObject(o, e, KxDb::kForWrite) != Kxen::eOk) continue;
            o->erase();
            o->close();
        }
        EXPECT_EQ(btr->erase(), Kxen::eOk);
        btr->close();
    }

    KxDxfReadResult r;
    KxDbDatabase* db = nullptr;
};
}  // namespace

TEST_F(SampleDrawingGraphTest, UnusedLayersAndBlocksAndTheirNestedUsers) {
    // A misspelt name would give a null id, which the filter drops, and the EXPECT_FALSE checks
    // below would then pass for the wrong reason.
    for (const wchar_t* name : {L"TEMP", L"X-OLD-PLAN", L"Z-ARCHIVE", L"A-WALL", L"TB-FRAME", L"TB-LOGO"})
        ASSERT_FALSE(layer(name).isNull()) << "the sample has layer " << KxString(name).toUtf8();
    ASSERT_FALSE(block(L"OLD-TITLEBLOCK").isNull());

    EXPECT_TRUE(purgeable(layer(L"TEMP")));
    EXPECT_TRUE(purgeable(layer(L"Z-ARCHIVE")));
    EXPECT_FALSE(purgeable(layer(L"A-WALL"))) << "the walls are drawn on it";
    EXPECT_FALSE(purgeable(layer(L"0")));
    EXPECT_FALSE(purgeable(layer(L"TB-FRAME"))) << "the unused title block still draws on it";
    EXPECT_TRUE(purgeable(block(L"OLD-TITLEBLOCK")));
    EXPECT_FALSE(purgeable(block(L"OLD-LOGO"))) << "the title block inserts it";
    EXPECT_FALSE(purgeable(block(L"DOOR")));

    KxDbObjectRelationGraph g;
    ASSERT_EQ(kxdbGetObjectRelationGraph(db, g), Kxen::eOk);
    KxDbObjectIdArray refs;
    g.getObjectsReferTo(block(L"OLD-LOGO"), kHardPointerId, refs);
    ASSERT_EQ(refs.length(), 1) << "one block reference, in the title block";
    EXPECT_EQ(refs[0].objectClass()->dxfName(), L"INSERT");

    // This takes away one level of use. The title block's layer and the block it inserted come
    // free, but that inner block is not erased itself and still keeps its own layer.
    eraseBlockWithContents(block(L"OLD-TITLEBLOCK"));
    EXPECT_TRUE(purgeable(layer(L"TB-FRAME")));
    EXPECT_TRUE(purgeable(block(L"OLD-LOGO")));
    EXPECT_FALSE(purgeable(layer(L"TB-LOGO"))) << "the logo block still draws on it";
}
