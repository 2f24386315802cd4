#include <gtest/gtest.h>

#include "GraphTestObjects.h"
#include "KxTestSupport.h"
#include "db/KxDbObjectIdGraph.h"
#include "db/KxDbPurgeFilter.h"

using namespace graphtest;

namespace {
std::vector<KxDbObjectId> ids(std::initializer_list<const KxDbObject*> objs) {
    std::vector<KxDbObjectId> v;
    for (const KxDbObject* o : objs) v.push_back(o->objectId());
    return v;
}

// Both forms of the filter on the same candidates must agree; returns what the list form keeps.
// The first asking at a state of the drawing walks for its candidates, the second answers from
// the set of every kept object: the two ways of answering are compared as well.
std::vector<KxDbObjectId> purgeBothWays(KxDbDatabase& db, const std::vector<KxDbObjectId>& candidates) {
    KxDbObjectIdArray list;
    for (KxDbObjectId id : candidates) list.append(id);
    EXPECT_EQ(db.purge(list), Kxen::eOk);

    KxDbObjectIdGraph graph;
    for (KxDbObjectId id : candidates) graph.addNode(new KxDbObjectIdGraphNode(id));
    EXPECT_EQ(db.purge(graph), Kxen::eOk);
    KxDbObjectIdArray fromGraph;
    graph.getIds(fromGraph);
    EXPECT_EQ(fromGraph.vec(), list.vec()) << "the graph form keeps the same ids in the same order";
    // Empty the graph the way callers do: last node first, each one deleted.
    while (!graph.isEmpty()) {
        KxDbObjectIdGraphNode* n = graph.node(graph.numNodes() - 1);
        graph.removeNode(n);
        delete n;
    }
    return list.vec();
}
// Two layers of a table, the first used by a hard pointer of one object.
struct TwoLayersOneUser {
    TestDb t;
    GtContainer* layers = t.add<GtContainer>();
    GtRecord* l1 = t.record(L"L1", layers->objectId());
    GtRecord* l2 = t.record(L"L2", layers->objectId());
    GtThing* user = t.add<GtThing>();
    TwoLayersOneUser() { user->hard = l1->objectId(); }
};
}  // namespace

TEST(PurgeFilter, OwnershipByTheOwnerDoesNotKeepAnObject) {
    TestDb t;
    GtContainer* table = t.add<GtContainer>();
    GtContainer* dict = t.add<GtContainer>();
    dict->listsMembers = true;  // reports its entries by soft ownership as well
    GtRecord* layer = t.record(L"L", table->objectId());
    GtRecord* entry = t.record(L"E", dict->objectId());
    EXPECT_EQ(purgeBothWays(t.db, ids({layer, entry})), ids({layer, entry}));
    KX_EXPECT_NO_OPEN_OBJECTS(&t.db);
}

TEST(PurgeFilter, WhichReferencesKeepAnObject) {
    struct Case {
        const char* what;
        KxDbObjectId GtThing::*field;
        bool keeps;
    };
    const Case cases[] = {
        {"hard pointer", &GtThing::hard, true},
        {"soft pointer", &GtThing::soft, false},
        {"hard ownership by another object", &GtThing::hardOwned, true},
        {"soft ownership by another object", &GtThing::softOwned, true},
    };
    for (const Case& c : cases) {
        TestDb t;
        GtContainer* table = t.add<GtContainer>();
        GtRecord* target = t.record(L"T", table->objectId());
        t.add<GtThing>()->*c.field = target->objectId();
        std::vector<KxDbObjectId> kept = purgeBothWays(t.db, ids({target}));
        EXPECT_EQ(kept.empty(), c.keeps) << c.what;
    }
}

TEST(PurgeFilter, ACandidateReferencedByAnotherCandidateStays) {
    TestDb t;
    GtContainer* styles = t.add<GtContainer>();
    GtRecord* textStyle = t.record(L"TS", styles->objectId());
    GtRecord* dimStyle = t.record(L"DS", styles->objectId());
    dimStyle->hard = textStyle->objectId();
    // A layer used only inside a block definition, itself a candidate.
    GtContainer* blocks = t.add<GtContainer>();
    GtContainer* layers = t.add<GtContainer>();
    GtContainer* block = t.add<GtContainer>(blocks->objectId());
    GtRecord* layer = t.record(L"L", layers->objectId());
    GtThing* inBlock = t.add<GtThing>(block->objectId());
    inBlock->hard = layer->objectId();

    EXPECT_EQ(purgeBothWays(t.db, ids({textStyle, dimStyle, block, layer})), ids({dimStyle, block}));

    // The next pass, after the first erased what it found, frees the rest.
    TestDb::erase(dimStyle);
    TestDb::erase(inBlock);
    TestDb::erase(block);
    EXPECT_EQ(purgeBothWays(t.db, ids({textStyle, layer})), ids({textStyle, layer}));
    KX_EXPECT_NO_OPEN_OBJECTS(&t.db);
}

TEST(PurgeFilter, ErasedReferrersDoNotCount) {
    TwoLayersOneUser d;
    TestDb& t = d.t;
    GtRecord *l1 = d.l1, *l2 = d.l2;
    GtThing* user = d.user;
    // An entity of an erased block still names l2 but is gone with its block.
    GtContainer* block = t.add<GtContainer>();
    t.add<GtThing>(block->objectId())->hard = l2->objectId();

    EXPECT_TRUE(purgeBothWays(t.db, ids({l1, l2})).empty());
    TestDb::erase(user);
    TestDb::erase(block);
    EXPECT_EQ(purgeBothWays(t.db, ids({l1, l2})), ids({l1, l2}));
}

TEST(PurgeFilter, ReferencesFromInsideTheCandidateDoNotCount) {
    TestDb t;
    GtContainer* blocks = t.add<GtContainer>();
    GtContainer* block = t.add<GtContainer>(blocks->objectId());
    // The block's own entity and the entry of its extension dictionary point back at it.
    GtThing* entity = t.add<GtThing>(block->objectId());
    entity->hard = block->objectId();
    GtContainer* xdict = t.add<GtContainer>(block->objectId());
    block->setExtensionDictionary(xdict->objectId());
    t.add<GtThing>(xdict->objectId())->hard = block->objectId();
    GtRecord* self = t.record(L"self");
    self->hard = self->objectId();
    EXPECT_EQ(purgeBothWays(t.db, ids({block, self})), ids({block, self}));
}

TEST(PurgeFilter, IdsThatAreNoLiveObjectsAreDropped) {
    TestDb t;
    GtRecord* keep = t.record(L"K");
    GtRecord* erased = t.record(L"E");
    TestDb::erase(erased);
    KxDbObjectIdArray list;
    list.append(KxDbObjectId());
    list.append(erased->objectId());
    list.append(keep->objectId());
    EXPECT_EQ(t.db.purge(list), Kxen::eOk);
    EXPECT_EQ(list.vec(), ids({keep}));

    TestDb other;
    GtRecord* foreign = other.record(L"F");
    list.removeAll();
    list.append(keep->objectId());
    list.append(foreign->objectId());
    EXPECT_EQ(t.db.purge(list), Kxen::eWrongDatabase);
    EXPECT_EQ(list.length(), 2) << "a failed filter leaves the list as it was";
}

TEST(PurgeFilter, GraphFormDeletesTheNodesItRemoves) {
    TestDb t;
    GtRecord* used = t.record(L"U");
    GtRecord* unused = t.record(L"N");
    t.add<GtThing>()->hard = used->objectId();
    KxDbObjectIdGraph graph;
    graph.addNode(new KxDbObjectIdGraphNode(used->objectId()));
    graph.addNode(new KxDbObjectIdGraphNode(unused->objectId()));
    ASSERT_EQ(t.db.purge(graph), Kxen::eOk);
    ASSERT_EQ(graph.numNodes(), 1);
    EXPECT_EQ(graph.node(0)->id(), unused->objectId());
    EXPECT_EQ(graph.findNode(used->objectId()), nullptr);
    // What is left goes with the graph (checked by the leak sanitizer).
}

TEST(PurgeFilter, AskingAgainAtTheSameStateAnswersAlikeUntilAChange) {
    TwoLayersOneUser d;
    TestDb& t = d.t;
    GtRecord *l1 = d.l1, *l2 = d.l2;
    GtThing* user = d.user;
    for (int asked = 0; asked < 3; ++asked) EXPECT_EQ(purgeBothWays(t.db, ids({l1, l2})), ids({l2})) << asked;

    // The user moves to the other layer: the remembered answer goes with the change.
    KxDbObject* opened = nullptr;
    ASSERT_EQ(kxdbOpenObject(opened, user->objectId(), KxDb::kForWrite), Kxen::eOk);
    user->hard = l2->objectId();
    opened->close();
    for (int asked = 0; asked < 3; ++asked) EXPECT_EQ(purgeBothWays(t.db, ids({l1, l2})), ids({l1})) << asked;
}

// Thousands of candidates (a block per dimension) make the set of kept objects at the first call.
TEST(PurgeFilter, ManyCandidatesAreAnsweredLikeFew) {
    TestDb t;
    GtContainer* table = t.add<GtContainer>();
    std::vector<KxDbObjectId> all, unused;
    for (int i = 0; i < 5000; ++i) {
        GtRecord* r = t.record(L"R", table->objectId());
        all.push_back(r->objectId());
        if (i % 3 == 0)
            t.add<GtThing>()->hard = r->objectId();
        else
            unused.push_back(r->objectId());
    }
    EXPECT_EQ(purgeBothWays(t.db, all), unused);
    EXPECT_EQ(purgeBothWays(t.db, {all[0], all[1]}), std::vector<KxDbObjectId>{all[1]});
}
