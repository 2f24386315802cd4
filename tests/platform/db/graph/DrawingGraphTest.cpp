// The relation graph and the purge filter on real drawings: tables, blocks, entities, the header.
#include <gtest/gtest.h>

#include "KxTestSupport.h"
#include "db/KxDb2dPolyline.h"
#include "db/KxDbCurves.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbObjectIdGraph.h"
#include "db/KxDbRelationGraph.h"
#include "db/KxDbSymbolTable.h"
#include "db/KxDbSymbolTableRecord.h"

namespace {
class DrawingGraphTest : public ::testing::Test {
  protected:
    void TearDown() override { KX_EXPECT_NO_OPEN_OBJECTS(&db); }

    template <typename Table, typename Record>
    KxDbObjectId addRecord(const wchar_t* name) {
        Table* table = nullptr;
        EXPECT_EQ(db.getSymbolTable(table, KxDb::kForWrite), Kxen::eOk);
        auto* rec = new Record;
        rec->setName(name);
        KxDbObjectId id;
        EXPECT_EQ(table->add(id, rec), Kxen::eOk);
        if (rec->isWriteEnabled()) rec->close();
        table->close();
        return id;
    }
    KxDbObjectId addLayer(const wchar_t* name) {
        return addRecord<KxDbLayerTable, KxDbLayerTableRecord>(name);
    }
    KxDbObjectId addBlock(const wchar_t* name) {
        return addRecord<KxDbBlockTable, KxDbBlockTableRecord>(name);
    }
    KxDbObjectId addLine(KxDbObjectId block, KxDbObjectId layer) {
        KxDbBlockTableRecord* btr = nullptr;
        EXPECT_EQ(kxdbOpenObject(btr, block, KxDb::kForWrite), Kxen::eOk);
        auto* line = new KxDbLine(KxGePoint3d(0, 0, 0), KxGePoint3d(1, 0, 0));
        line->setLayer(layer);
        KxDbObjectId id;
        EXPECT_EQ(btr->appendKxDbEntity(id, line), Kxen::eOk);
        if (line->isWriteEnabled()) line->close();
        btr->close();
        return id;
    }
    void erase(KxDbObjectId id) {
        KxDbObject* o = nullptr;
        ASSERT_EQ(kxdbOpenObject(o, id, KxDb::kForWrite), Kxen::eOk);
        EXPECT_EQ(o->erase(), Kxen::eOk);
        o->close();
    }
    std::vector<KxDbObjectId> purge(std::initializer_list<KxDbObjectId> ids) {
        KxDbObjectIdArray list;
        for (KxDbObjectId id : ids) list.append(id);
        EXPECT_EQ(db.purge(list), Kxen::eOk);
        return list.vec();
    }

    KxDbDatabase db;
};
}  // namespace

TEST_F(DrawingGraphTest, HeaderReferencesKeepTheCurrentObjects) {
    KxDbObjectId layer = addLayer(L"Current");
    ASSERT_EQ(db.setClayer(layer), Kxen::eOk);

    KxDbObjectRelationGraph g;
    ASSERT_EQ(kxdbGetObjectRelationGraph(&db, g), Kxen::eOk);
    bool fromHeader = false;
    for (const KxDbObjectRelationGraph::Edge& e : g.out(g.headerNode()))
        if (g.nodeId(e.node) == layer) fromHeader = e.refType == kHardPointerId;
    EXPECT_TRUE(fromHeader) << "the header holds the current layer by a hard pointer";
    EXPECT_TRUE(g.hasObjectsReferTo(layer, kHardPointerId));
    KxDbObjectIdArray refs;
    g.getObjectsReferTo(layer, kHardPointerId, refs);
    EXPECT_TRUE(refs.isEmpty()) << "the header is not an object";

    EXPECT_TRUE(purge({layer}).empty());
    KxDbObjectIdGraph idGraph;
    idGraph.addNode(new KxDbObjectIdGraphNode(layer));
    EXPECT_EQ(db.purge(idGraph), Kxen::eOk);
    EXPECT_TRUE(idGraph.isEmpty());

    ASSERT_EQ(db.setClayer(db.layerZero()), Kxen::eOk);
    EXPECT_EQ(purge({layer}), std::vector<KxDbObjectId>{layer});
}

TEST_F(DrawingGraphTest, NestedPurgeFreesALayerOnceItsBlockIsGone) {
    KxDbObjectId layer = addLayer(L"OnlyInBlock");
    KxDbObjectId block = addBlock(L"B");
    KxDbObjectId line = addLine(block, layer);

    EXPECT_EQ(purge({block, layer}), std::vector<KxDbObjectId>{block});
    KxDbObjectIdArray refs;
    kxdbGetObjectsReferTo(layer, kHardPointerId, refs);
    EXPECT_EQ(refs.vec(), std::vector<KxDbObjectId>{line});

    erase(line);
    erase(block);
    EXPECT_EQ(purge({layer}), std::vector<KxDbObjectId>{layer});
    kxdbGetObjectsReferTo(layer, kHardPointerId, refs);
    EXPECT_TRUE(refs.isEmpty());
}

TEST_F(DrawingGraphTest, EveryRecordOfANewDrawingHasItsTableAsOwner) {
    KxDbObjectRelationGraph g;
    ASSERT_EQ(kxdbGetObjectRelationGraph(&db, g), Kxen::eOk);
    KxDbObjectId zero = db.layerZero();
    ASSERT_FALSE(zero.isNull());
    bool ownedByTable = false;
    for (const KxDbObjectRelationGraph::Edge& e : g.in(g.findNode(zero)))
        if (g.nodeId(e.node) == db.layerTableId()) ownedByTable = e.isOwnership();
    EXPECT_TRUE(ownedByTable);
    // A new drawing's standard records all stay: layer 0 is current, the standard styles are
    // current or used by the others.
    KxDbObjectRelationGraph hard;
    kxdbGetObjectHardRelationGraph(&db, hard);
    EXPECT_EQ(hard.numNodes(), g.numNodes());
    EXPECT_LE(hard.numEdges(), g.numEdges());
}

TEST_F(DrawingGraphTest, PolylineOwnsItsVerticesInTheGraph) {
    auto* pl = new KxDb2dPolyline;
    pl->appendVertex(new KxDb2dVertex(KxGePoint3d(0, 0, 0)));
    pl->appendVertex(new KxDb2dVertex(KxGePoint3d(1, 0, 0)));
    KxDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(kxdbOpenObject(ms, db.modelSpaceId(), KxDb::kForWrite), Kxen::eOk);
    KxDbObjectId plId;
    ASSERT_EQ(ms->appendKxDbEntity(plId, pl), Kxen::eOk);
    std::vector<KxDbObjectId> vertices = pl->vertexIds();
    if (pl->isWriteEnabled()) pl->close();
    ms->close();

    KxDbObjectRelationGraph g;
    kxdbGetObjectRelationGraph(&db, g);
    ASSERT_EQ(vertices.size(), 2u);
    int owned = 0;
    for (const KxDbObjectRelationGraph::Edge& e : g.out(g.findNode(plId)))
        if (g.nodeId(e.node) == vertices[0] || g.nodeId(e.node) == vertices[1]) {
            EXPECT_EQ(e.refType, kHardOwnershipId);
            ++owned;
        }
    EXPECT_EQ(owned, 2) << "one ownership edge per vertex, though the polyline reports them twice";
}
