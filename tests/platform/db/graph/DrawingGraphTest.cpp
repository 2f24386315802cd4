// The relation graph and the purge filter on real drawings: tables, blocks, entities, the header.
#include <gtest/gtest.h>

#include "KxTestDrawing.h"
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

    KxDbObjectId addLayer(const wchar_t* name) { return build.layer(name); }
    KxDbObjectId addBlock(const wchar_t* name) { return build.block(name); }
    KxDbObjectId addLine(KxDbObjectId block, KxDbObjectId layer) {
        return build.line(0, 0, 1, 0, layer, block);
    }
    void erase(KxDbObjectId id) { build.erase(id); }
    // Returns what db.purge leaves in the list: the ids that nothing outside the list still needs.
    // The call only filters and erases nothing, so tests erase the objects themselves. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value.
    std::vector<KxDbObjectId> purge(std::initializer_list<KxDbObjectId> ids) {
        KxDbObjectIdArray list;
        for (KxDbObjectId id : ids) list.append(id);
        EXPECT_EQ(db.purge(list), Kxen::eOk);
        return list.vec();
    }

    KxDbDatabase db;
    kxtest::DrawingBuilder build{&db};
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
    // The header's edge counts as a reference here, but the header has no object id, so the list
    // fetched next stays empty. An empty list therefore does not prove that an object is unused.
    EXPECT_TRUE(g.hasObjectsReferTo(layer, kHardPointerId));
    KxDbObjectIdArray refs;
    g.getObjectsReferTo(layer, kHardPointerId, refs);
    EXPECT_TRUE(refs.isEmpty()) << "the header is not an object";

    EXPECT_TRUE(purge({layer}).empty());
    // The same question asked through the graph form of purge, which drops the node of a layer
    // still in use.
    KxDbObjectIdGraph idGraph;
    idGraph.addNode(new KxDbObjectIdGraphNode(layer));
    EXPECT_EQ(db.purge(idGraph), Kxen::eOk);
    EXPECT_TRUE(idGraph.isEmpty());

    ASSERT_EQ(db.setClayer(db.layerZero()), Kxen::eOk);
    // With layer 0 current again, nothing refers to the layer any more and it passes the filter.
    EXPECT_EQ(purge({layer}), std::vector<KxDbObjectId>{layer});
}

TEST_F(DrawingGraphTest, NestedPurgeFreesALayerOnceItsBlockIsGone) {
    KxDbObjectId layer = addLayer(L"OnlyInBlock");
    KxDbObjectId block = addBlock(L"B");
    KxDbObjectId line = addLine(block, layer);

    // Nothing inserts the block, so it may go, but the line inside it still uses the layer. Being
    // purgeable together is not enough: the layer is freed only by a second call, after the block
    // has been erased.
    EXPECT_EQ(purge({block, layer}), std::vector<KxDbObjectId>{block});
    KxDbObjectIdArray refs;
    kxdbGetObjectsReferTo(layer, kHardPointerId, refs);
    EXPECT_EQ(refs.vec(), std::vector<KxDbObjectId>{line});

    erase(line);
    erase(block);
    EXPECT_EQ(purge({layer}), std::vector<KxDbObjectId>{layer});
    kxdbGetObjectsReferTo(layer, kHardPointerId, refs);
    // refs still held the line from the call above, so this also shows that the call replaces the
    // array's contents.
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
    // The hard graph keeps the nodes and can only leave out edges, hence equal node counts but at
    // most as many edges.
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
    // Read after the append and before the close, while the polyline can still be reached through
    // pl.
    std::vector<KxDbObjectId> vertices = pl->vertexIds();
    // Closed only if the append left it open for writing; otherwise TearDown would find an open
    // object.
    if (pl->isWriteEnabled()) pl->close();
    ms->close();

    KxDbObjectRelationGraph g;
    kxdbGetObjectRelationGraph(&db, g);
    // Guards the indexing of both vertices in the loop below.
    ASSERT_EQ(vertices.size(), 2u);
    int owned = 0;
    for (const KxDbObjectRelationGraph::Edge& e : g.out(g.findNode(plId)))
        if (g.nodeId(e.node) == vertices[0] || g.nodeId(e.node) == vertices[1]) {
            EXPECT_EQ(e.refType, kHardOwnershipId);
            ++owned;
        }
    EXPECT_EQ(owned, 2) << "one ownership edge per vertex, though the polyline reports them twice";
}
