/*
 * Checks the relation graph, in which each live object and the drawing header is a node and each
 * reference is an edge with a kind. The tests set id fields on small objects, build the graph from
 * the database and compare edges and referrers with what was set. A built graph has to be filled
 * again after a change, whereas the query that takes only an id must follow changes by itself.
 * Expected lists depend on creation order, since nodes are numbered that way.
 */
#include <gtest/gtest.h>

#include "GraphTestObjects.h"
#include "KxTestSupport.h"
#include "db/KxDbRelationGraph.h"

using namespace graphtest;

namespace {
using Graph = KxDbObjectRelationGraph;

// The kinds of the edges from `from` to `to`, in edge order.
std::vector<int> kindsBetween(const Graph& g, KxDbObjectId from, KxDbObjectId to) {
    // Each parallel edge adds an entry, so comparing with a one-element vector also proves that no
    // second edge joins the two nodes.
    std::vector<int> kinds;
    for (const Graph::Edge& e : g.out(g.findNode(from)))
        if (g.nodeId(e.node) == to) kinds.push_back(e.refType);
    return kinds;
}

// The status is dropped, so an id that has no node looks the same as one that nobody refers to.
// Tests that need the difference call getObjectsReferTo themselves.
std::vector<KxDbObjectId> referrers(const Graph& g, KxDbObjectId id, int kind) {
    KxDbObjectIdArray out;
    g.getObjectsReferTo(id, kind, out);
    return out.vec();
}
}  // namespace

TEST(RelationGraph, EdgesCarryTheReferenceKinds) {
    TestDb t;
    GtContainer* table = t.add<GtContainer>();
    GtRecord* layer = t.record(L"L1", table->objectId());
    // It has no owner, so the soft pointer from x is its only reference and the query for any kind
    // below has a single answer.
    GtRecord* other = t.record(L"L2");
    GtThing* x = t.add<GtThing>();
    GtThing *child = t.add<GtThing>(), *softChild = t.add<GtThing>();
    x->hard = layer->objectId();
    x->soft = other->objectId();
    x->hardOwned = child->objectId();
    x->softOwned = softChild->objectId();

    Graph g;
    ASSERT_EQ(kxdbGetObjectRelationGraph(&t.db, g), Kxen::eOk);
    EXPECT_EQ(g.numNodes(), t.db.numObjects() + 1) << "every live object and the header";
    EXPECT_EQ(kindsBetween(g, x->objectId(), layer->objectId()), std::vector<int>{kHardPointerId});
    EXPECT_EQ(kindsBetween(g, x->objectId(), other->objectId()), std::vector<int>{kSoftPointerId});
    EXPECT_EQ(kindsBetween(g, x->objectId(), child->objectId()), std::vector<int>{kHardOwnershipId});
    EXPECT_EQ(kindsBetween(g, x->objectId(), softChild->objectId()), std::vector<int>{kSoftOwnershipId});
    // A container holds its members by ownership; a member's link back to its owner is no edge.
    EXPECT_EQ(kindsBetween(g, table->objectId(), layer->objectId()), std::vector<int>{kHardOwnershipId});
    EXPECT_TRUE(kindsBetween(g, layer->objectId(), table->objectId()).empty());

    EXPECT_EQ(referrers(g, layer->objectId(), kHardPointerId), std::vector<KxDbObjectId>{x->objectId()});
    EXPECT_TRUE(referrers(g, other->objectId(), kHardPointerId).empty());
    EXPECT_EQ(referrers(g, other->objectId(), kxdbAnyRefType), std::vector<KxDbObjectId>{x->objectId()});
    EXPECT_EQ(referrers(g, layer->objectId(), kxdbAnyRefType),
              (std::vector<KxDbObjectId>{table->objectId(), x->objectId()}))
        << "referrers in node order";
    EXPECT_TRUE(kxdbHasObjectsReferTo(g, other->objectId(), kSoftPointerId));
    EXPECT_FALSE(kxdbHasObjectsReferTo(g, other->objectId(), kHardPointerId));
    // A null graph answers false and must not be dereferenced.
    EXPECT_FALSE(
        kxdbHasObjectsReferTo(static_cast<const Graph*>(nullptr), other->objectId(), kSoftPointerId));

    // The hard graph has the same nodes and only hard pointers and hard ownership.
    Graph hard;
    ASSERT_EQ(kxdbGetObjectHardRelationGraph(&t.db, hard), Kxen::eOk);
    EXPECT_TRUE(hard.isHardOnly());
    EXPECT_EQ(hard.numNodes(), g.numNodes());
    // The two edges that go are x's soft pointer to other and its soft ownership of softChild.
    EXPECT_EQ(hard.numEdges(), g.numEdges() - 2);
    EXPECT_TRUE(kindsBetween(hard, x->objectId(), other->objectId()).empty());
    EXPECT_TRUE(kindsBetween(hard, x->objectId(), softChild->objectId()).empty());
    EXPECT_EQ(kindsBetween(hard, x->objectId(), child->objectId()), std::vector<int>{kHardOwnershipId});
    for (uint32_t n = 0; n < hard.numNodes(); ++n)
        for (const Graph::Edge& e : hard.out(n)) EXPECT_TRUE(e.isHard());
    KX_EXPECT_NO_OPEN_OBJECTS(&t.db);
}

TEST(RelationGraph, NodesAreTheLiveObjectsInCreationOrderAfterTheHeader) {
    TestDb t;
    GtRecord* a = t.record(L"A");
    GtRecord* gone = t.record(L"gone");
    GtRecord* b = t.record(L"B");
    GtThing* x = t.add<GtThing>();
    x->hard = gone->objectId();
    x->hard2 = b->objectId();
    TestDb::erase(gone);

    Graph g;
    kxdbGetObjectRelationGraph(&t.db, g);
    // The nodes are the header, A, B and x. The erased record takes no number, so B is node 2
    // although it was created third.
    ASSERT_EQ(g.numNodes(), 4u);
    EXPECT_TRUE(g.isHeaderNode(g.headerNode()));
    EXPECT_TRUE(g.nodeId(g.headerNode()).isNull());
    EXPECT_EQ(g.nodeId(1), a->objectId());
    EXPECT_EQ(g.nodeId(2), b->objectId());
    EXPECT_EQ(g.nodeId(3), x->objectId());
    EXPECT_EQ(g.findNode(gone->objectId()), Graph::kNoNode) << "erased objects are not in the graph";
    EXPECT_EQ(g.findNode(KxDbObjectId()), Graph::kNoNode);
    EXPECT_EQ(g.out(3).size(), 1u) << "the reference to the erased object is dropped";
    KxDbObjectIdArray out;
    EXPECT_EQ(g.getObjectsReferTo(gone->objectId(), kHardPointerId, out), Kxen::eKeyNotFound);
    EXPECT_TRUE(out.isEmpty());

    // Members of an erased container are gone with it.
    GtContainer* block = t.add<GtContainer>();
    GtThing* member = t.add<GtThing>(block->objectId());
    member->hard = b->objectId();
    // Only the container is erased here. The member has to drop out through its owner, and its
    // hard pointer to b with it, which leaves x as the one referrer.
    TestDb::erase(block);
    kxdbGetObjectRelationGraph(&t.db, g);
    EXPECT_EQ(g.findNode(member->objectId()), Graph::kNoNode);
    EXPECT_EQ(referrers(g, b->objectId(), kxdbAnyRefType), std::vector<KxDbObjectId>{x->objectId()});

    // An erased referrer is no node, so it refers to nothing.
    TestDb::erase(x);
    kxdbGetObjectRelationGraph(&t.db, g);
    EXPECT_FALSE(g.hasObjectsReferTo(b->objectId(), kxdbAnyRefType));
    // g still holds the nodes of the previous build, so this also shows that a failed build
    // empties the graph and leaves no old answers in it.
    EXPECT_EQ(kxdbGetObjectRelationGraph(nullptr, g), Kxen::eNoDatabase);
    EXPECT_TRUE(g.isEmpty());
}

TEST(RelationGraph, RepeatedReferencesAreOneEdgeAndOneReferrer) {
    TestDb t;
    GtRecord* style = t.record(L"S");
    GtThing* x = t.add<GtThing>();
    x->hard = x->hard2 = style->objectId();
    x->soft = style->objectId();
    // This is the third hard reference to the style, after hard and hard2, and all three fold into
    // one edge. The soft pointer differs in kind and stays as a second edge, yet the queries for
    // any kind name x and the style once each.
    x->extra().keptTags.push_back({0, 0xFFFF, KxDbDxfTag(340, style->objectId())});

    Graph g;
    kxdbGetObjectRelationGraph(&t.db, g);
    EXPECT_EQ(kindsBetween(g, x->objectId(), style->objectId()),
              (std::vector<int>{kHardPointerId, kSoftPointerId}));
    EXPECT_EQ(referrers(g, style->objectId(), kxdbAnyRefType), std::vector<KxDbObjectId>{x->objectId()});
    KxDbObjectIdArray targets;
    g.getObjectsReferredBy(x->objectId(), kxdbAnyRefType, targets);
    EXPECT_EQ(targets.vec(), std::vector<KxDbObjectId>{style->objectId()});
}

TEST(RelationGraph, MembersListedByTheContainerKeepTheirOwnershipKind) {
    TestDb t;
    GtContainer* dict = t.add<GtContainer>();
    // The entry is now reported twice, by getOwnedObjects and by a 350 group. An unlisted member
    // counts as hard ownership, as with the table in the first test; here the listed soft kind
    // replaces it and no second edge appears.
    dict->listsMembers = true;
    GtRecord* entry = t.record(L"E", dict->objectId());
    Graph g;
    kxdbGetObjectRelationGraph(&t.db, g);
    EXPECT_EQ(kindsBetween(g, dict->objectId(), entry->objectId()), std::vector<int>{kSoftOwnershipId});
}

TEST(RelationGraph, KeptGroupsAndExtendedDataReportTheirPointers) {
    TestDb t;
    GtRecord* app = t.record(L"APP");
    GtRecord* target = t.record(L"T");
    GtRecord* owned = t.record(L"O");
    GtThing* x = t.add<GtThing>();
    // No field describes these references, so their kind comes from the group code: 360 gives hard
    // ownership, 1001 a hard pointer to the application record and 1005 a soft pointer.
    x->extra().keptTags.push_back({0, 0xFFFF, KxDbDxfTag(360, owned->objectId())});
    x->extra().xdata = {KxDbDxfTag(1001, app->objectId()), KxDbDxfTag(1005, target->objectId())};
    Graph g;
    kxdbGetObjectRelationGraph(&t.db, g);
    EXPECT_EQ(kindsBetween(g, x->objectId(), app->objectId()), std::vector<int>{kHardPointerId});
    EXPECT_EQ(kindsBetween(g, x->objectId(), target->objectId()), std::vector<int>{kSoftPointerId});
    EXPECT_EQ(kindsBetween(g, x->objectId(), owned->objectId()), std::vector<int>{kHardOwnershipId});
}

TEST(RelationGraph, IncomingAndOutgoingEdgesMirrorEachOther) {
    TestDb t;
    std::vector<GtRecord*> recs;
    for (int i = 0; i < 50; ++i) recs.push_back(t.record(L"R"));
    for (int i = 0; i < 200; ++i) {
        GtThing* x = t.add<GtThing>();
        // The factors spread the references over all records: i = 1 names records 1, 7 and 13.
        // When i is a multiple of 25 the three fields meet on one record, and hard and hard2
        // become one edge, so the totals are compared with numEdges and not with 600.
        x->hard = recs[static_cast<size_t>(i % 50)]->objectId();
        x->soft = recs[static_cast<size_t>((i * 7) % 50)]->objectId();
        x->hard2 = recs[static_cast<size_t>((i * 13) % 50)]->objectId();
    }
    Graph g;
    kxdbGetObjectRelationGraph(&t.db, g);
    size_t outTotal = 0, inTotal = 0;
    for (uint32_t n = 0; n < g.numNodes(); ++n) {
        outTotal += g.out(n).size();
        inTotal += g.in(n).size();
        for (const Graph::Edge& e : g.out(n)) {
            auto in = g.in(e.node);
            // In an incoming list the node of an edge is the referrer, so the mirror of n ->
            // e.node is an entry that names n with the same kind.
            EXPECT_TRUE(std::any_of(in.begin(), in.end(), [&](const Graph::Edge& b) {
                return b.node == n && b.refType == e.refType;
            }));
        }
        auto in = g.in(n);
        // Queries that promise referrers in node order rely on this sorting.
        EXPECT_TRUE(std::is_sorted(in.begin(), in.end(), [](auto& a, auto& b) { return a.node < b.node; }));
    }
    EXPECT_EQ(outTotal, g.numEdges());
    EXPECT_EQ(inTotal, g.numEdges());
    // The records were added first and the header is node 0, so record i is node i + 1.
    for (size_t i = 0; i < recs.size(); ++i) EXPECT_EQ(g.findNode(recs[i]->objectId()), i + 1);
}

TEST(RelationGraph, ReferrerQueryFollowsTheDatabaseChanges) {
    TestDb t;
    GtRecord* a = t.record(L"A");
    GtRecord* b = t.record(L"B");
    GtThing* x = t.add<GtThing>();
    x->hard = a->objectId();

    KxDbObjectIdArray out;
    // This form takes no graph, so each change made below has to show in the very next call.
    EXPECT_EQ(kxdbGetObjectsReferTo(a->objectId(), kHardPointerId, out), Kxen::eOk);
    EXPECT_EQ(out.vec(), std::vector<KxDbObjectId>{x->objectId()});

    // Re-pointing through a write open is a change the answer follows.
    GtThing* w = nullptr;
    ASSERT_EQ(kxdbOpenObject(w, x->objectId(), KxDb::kForWrite), Kxen::eOk);
    w->assertWriteEnabled();
    w->hard = b->objectId();
    w->close();
    kxdbGetObjectsReferTo(a->objectId(), kHardPointerId, out);
    EXPECT_TRUE(out.isEmpty());
    kxdbGetObjectsReferTo(b->objectId(), kHardPointerId, out);
    EXPECT_EQ(out.vec(), std::vector<KxDbObjectId>{x->objectId()});

    // So are a new object and an erase.
    GtThing* y = t.add<GtThing>();
    // The field is set without a write open. That works here because no query runs between adding
    // y and this assignment, so no answer without the reference can have been remembered.
    y->hard = b->objectId();
    kxdbGetObjectsReferTo(b->objectId(), kHardPointerId, out);
    EXPECT_EQ(out.vec(), (std::vector<KxDbObjectId>{x->objectId(), y->objectId()}));
    TestDb::erase(x);
    kxdbGetObjectsReferTo(b->objectId(), kHardPointerId, out);
    EXPECT_EQ(out.vec(), std::vector<KxDbObjectId>{y->objectId()});

    // out still holds y from the query above, so a null id must clear the array as well as report
    // the error.
    EXPECT_EQ(kxdbGetObjectsReferTo(KxDbObjectId(), kHardPointerId, out), Kxen::eNullObjectId);
    EXPECT_TRUE(out.isEmpty());
    KX_EXPECT_NO_OPEN_OBJECTS(&t.db);
}

TEST(RelationGraph, ReferrerQueryOfADestroyedDatabaseLeavesNothingBehind) {
    KxDbObjectIdArray out;
    {
        TestDb t;
        GtRecord* a = t.record(L"A");
        t.add<GtThing>()->hard = a->objectId();
        kxdbGetObjectsReferTo(a->objectId(), kHardPointerId, out);
        EXPECT_EQ(out.length(), 1);
    }
    // A new database (possibly at the same address) starts with a fresh answer.
    TestDb t2;
    GtRecord* a2 = t2.record(L"A");
    // out still holds the referrer from the destroyed database. Nothing refers to a2, so the
    // result is empty only if neither the array nor a remembered answer carries over.
    kxdbGetObjectsReferTo(a2->objectId(), kHardPointerId, out);
    EXPECT_TRUE(out.isEmpty());
}
