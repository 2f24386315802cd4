#include <gtest/gtest.h>

#include "GraphTestObjects.h"
#include "db/KxDbObjectIdGraph.h"

using namespace graphtest;

TEST(ObjectIdGraph, NodesKeepTheirOrderAndEdgesFollowRemoval) {
    TestDb t;
    KxDbObjectId a = t.record(L"A")->objectId(), b = t.record(L"B")->objectId(),
                 c = t.record(L"C")->objectId();
    KxDbObjectIdGraph g;
    auto* na = new KxDbObjectIdGraphNode(a);
    auto* nb = new KxDbObjectIdGraphNode(b);
    auto* nc = new KxDbObjectIdGraphNode(c);
    ASSERT_EQ(g.addNode(na), Kxen::eOk);
    ASSERT_EQ(g.addNode(nb), Kxen::eOk);
    ASSERT_EQ(g.addNode(nc), Kxen::eOk);
    EXPECT_EQ(g.headNode(), na);
    EXPECT_EQ(g.findNode(b), nb);

    auto dup = std::make_unique<KxDbObjectIdGraphNode>(a);
    EXPECT_EQ(g.addNode(dup.get()), Kxen::eDuplicateKey) << "one node per id; the caller keeps the node";
    EXPECT_EQ(g.addNode(na), Kxen::eInvalidInput);

    g.addEdge(na, nb);
    g.addEdge(na, nb);
    g.addEdge(nb, nc);
    EXPECT_EQ(na->numOut(), 1);
    EXPECT_EQ(nc->in(0), nb);

    // Removing a middle node unlinks its edges and keeps the others in order.
    ASSERT_EQ(g.removeNode(nb), Kxen::eOk);
    EXPECT_EQ(nb->owner(), nullptr);
    EXPECT_EQ(na->numOut(), 0);
    EXPECT_EQ(nc->numIn(), 0);
    EXPECT_EQ(g.findNode(b), nullptr);
    KxDbObjectIdArray left;
    g.getIds(left);
    EXPECT_EQ(left.vec(), (std::vector<KxDbObjectId>{a, c}));
    EXPECT_EQ(g.removeNode(nb), Kxen::eKeyNotFound);
    delete nb;
    EXPECT_EQ(g.removeEdge(na, nc), Kxen::eKeyNotFound);
    // na and nc go with the graph.
}
