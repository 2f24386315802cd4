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

// Deleting nodes in one sweep, including a hub whose referrers go with it: the survivors keep
// their order, lookup and only edges among themselves, and a dropped id can be added again.
TEST(ObjectIdGraph, DeleteNodesKeepsSurvivorsFindable) {
    struct Case {
        const char* what;
        std::vector<uint8_t> drop;  // by node index: A, B, C, D, a node without id
    };
    const std::vector<Case> cases = {
        {"one dropped", {0, 1, 0, 0, 0}},
        {"most dropped", {1, 1, 0, 1, 1}},
        {"all dropped", {1, 1, 1, 1, 1}},
        {"flags shorter than the graph", {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDb t;
        std::vector<KxDbObjectId> ids = {t.record(L"A")->objectId(), t.record(L"B")->objectId(),
                                         t.record(L"C")->objectId(), t.record(L"D")->objectId(),
                                         KxDbObjectId()};
        KxDbObjectIdGraph g;
        std::vector<KxDbObjectIdGraphNode*> nodes;
        for (KxDbObjectId id : ids) {
            nodes.push_back(new KxDbObjectIdGraphNode(id));
            ASSERT_EQ(g.addNode(nodes.back()), Kxen::eOk);
        }
        // A chain, and C as a hub that every other node refers to.
        for (size_t i = 0; i + 1 < nodes.size(); ++i) g.addEdge(nodes[i], nodes[i + 1]);
        for (size_t i = 0; i < nodes.size(); ++i)
            if (i != 2) g.addEdge(nodes[i], nodes[2]);

        g.deleteNodes(c.drop);
        std::vector<KxDbObjectId> expected;
        for (size_t i = 0; i < ids.size(); ++i) {
            bool dropped = i < c.drop.size() && c.drop[i];
            if (!dropped) expected.push_back(ids[i]);
            if (!ids[i].isNull()) {
                EXPECT_EQ(g.findNode(ids[i]) != nullptr, !dropped) << i;
            }
        }
        KxDbObjectIdArray left;
        g.getIds(left);
        EXPECT_EQ(left.vec(), expected);
        for (int i = 0; i < g.numNodes(); ++i) {
            KxDbObjectIdGraphNode* n = g.node(i);
            if (!n->id().isNull()) {
                EXPECT_EQ(g.findNode(n->id()), n);
            }
            for (int k = 0; k < n->numOut(); ++k)
                EXPECT_EQ(n->out(k)->owner(), &g) << "no edge to a deleted node";
            for (int k = 0; k < n->numIn(); ++k)
                EXPECT_EQ(n->in(k)->owner(), &g) << "no edge from a deleted node";
        }
        if (KxDbObjectIdGraphNode* hub = g.findNode(ids[2])) {
            EXPECT_EQ(hub->numIn(), g.numNodes() - 1);
        }
        // A surviving node removes cleanly (its index is right) and a dropped id comes back.
        if (g.numNodes() > 0) {
            KxDbObjectIdGraphNode* first = g.node(0);
            ASSERT_EQ(g.removeNode(first), Kxen::eOk);
            delete first;
        }
        auto* again = new KxDbObjectIdGraphNode(ids[1]);
        EXPECT_EQ(g.addNode(again), Kxen::eOk);
        EXPECT_EQ(g.findNode(ids[1]), again);
    }
}
