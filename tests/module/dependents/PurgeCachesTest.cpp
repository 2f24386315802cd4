// The per-database caches of relation graphs and dependency lists.
#include "DependentsFixture.h"

namespace depstest {
namespace {

bool holds(const KxDbObjectRelationGraph* graph, KxDbObjectId id) {
    return graph && graph->findNode(id) != KxDbObjectRelationGraph::kNoNode;
}

using PurgeCachesTest = DependentsTest;

TEST_F(PurgeCachesTest, GraphIsBuiltOncePerChange) {
    const KxDbObjectId layer = drawing->addLayer(L"Walls");
    const KxDbObjectRelationGraph* graph = getCurrentObjectIdGraph(db);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(getCurrentObjectIdGraph(db), graph);
    EXPECT_EQ(getCurrentObjectIdGraph(nullptr), graph) << "null means the working database";
    const KxDbObjectRelationGraph* hard = getCurrentObjectIdHardRelationGraph(db);
    ASSERT_NE(hard, nullptr);
    EXPECT_NE(hard, graph);
    EXPECT_TRUE(hard->isHardOnly());
    EXPECT_EQ(getCurrentObjectIdHardRelationGraph(db), hard);
    EXPECT_TRUE(holds(graph, layer));

    // Appending is a change: both graphs are built anew and hold the new line.
    const KxDbObjectId line = addLine(layer);
    EXPECT_TRUE(holds(getCurrentObjectIdGraph(db), line));
    EXPECT_TRUE(holds(getCurrentObjectIdHardRelationGraph(db), line));

    // So is a modification of any object.
    const KxDbObjectRelationGraph* before = getCurrentObjectIdGraph(db);
    EXPECT_EQ(kxPurgeModuleSlots().graphCaches.object->cacheFor(db).relationGraph.get(), before);
    touch(layer);
    EXPECT_EQ(kxPurgeModuleSlots().graphCaches.object->cacheFor(db).relationGraph.get(), nullptr);
}

TEST_F(PurgeCachesTest, NestedDisablersKeepTheCachesUntilTheLastEnds) {
    const KxDbObjectId layer = drawing->addLayer(L"Walls");
    const KxDbObjectRelationGraph* graph = getCurrentObjectIdGraph(db);
    KxDbObjectId inner, outer;
    {
        KxDbPurgeCache_update_disabler first;  // the working database
        {
            KxDbPurgeCache_update_disabler second(db);
            inner = addLine(layer);
            EXPECT_EQ(getCurrentObjectIdGraph(db), graph);
        }
        outer = addLine(layer);
        EXPECT_EQ(getCurrentObjectIdGraph(db), graph);
        EXPECT_FALSE(holds(graph, inner));
        EXPECT_FALSE(holds(graph, outer));
    }
    EXPECT_FALSE(kxPurgeCacheUpdatesDisabled(db));
    // The changes made meanwhile are not forgotten: the next request sees them, with no further
    // change needed to drop the old graph.
    EXPECT_EQ(kxPurgeModuleSlots().graphCaches.object->cacheFor(db).relationGraph.get(), nullptr);
    const KxDbObjectRelationGraph* rebuilt = getCurrentObjectIdGraph(db);
    EXPECT_TRUE(holds(rebuilt, inner));
    EXPECT_TRUE(holds(rebuilt, outer));
}

TEST_F(PurgeCachesTest, DisablerWithoutChangesKeepsTheGraph) {
    const KxDbObjectRelationGraph* graph = getCurrentObjectIdGraph(db);
    { KxDbPurgeCache_update_disabler disabler(db); }
    EXPECT_EQ(getCurrentObjectIdGraph(db), graph);
}

// A caller holds a graph while the drawing changes under it (ASan sees a freed one).
TEST_F(PurgeCachesTest, HeldGraphsOutliveAChange) {
    const KxDbObjectId layer = drawing->addLayer(L"Walls");
    const KxDbPurgeGraphPin pin(db);
    const KxDbObjectRelationGraph* handedOut = getCurrentObjectIdGraph(db);
    ASSERT_EQ(pin.get(), handedOut);
    const KxDbObjectId line = addLine(layer);

    // Until the next request, the graph handed out is the drawing as it was.
    EXPECT_TRUE(holds(handedOut, layer));
    EXPECT_FALSE(holds(handedOut, line));
    const KxDbObjectRelationGraph* fresh = getCurrentObjectIdGraph(db);
    EXPECT_TRUE(holds(fresh, line));
    // A pin keeps its graph past later requests too.
    ASSERT_TRUE(pin);
    EXPECT_TRUE(holds(pin.get(), layer));
    EXPECT_FALSE(holds(pin.get(), line));
    const KxDbPurgeGraphPin hard(db, KxDbPurgeGraphPin::Kind::kHardOnly);
    EXPECT_TRUE(hard->isHardOnly());
    EXPECT_EQ(hard.get(), getCurrentObjectIdHardRelationGraph(db));
}

TEST_F(PurgeCachesTest, DisablerOutlivingItsDatabaseOrTheCachesEndsQuietly) {
    {
        auto other = std::make_unique<KxDbDatabase>(true);
        auto stale = std::make_unique<KxDbPurgeCache_update_disabler>(other.get());
        EXPECT_TRUE(kxPurgeCacheUpdatesDisabled(other.get()));
        other.reset();
        // A database made now may take the address of the one destroyed: it starts free, and the
        // old disabler's end does not take back a disabler of the new one.
        auto next = std::make_unique<KxDbDatabase>(true);
        EXPECT_FALSE(kxPurgeCacheUpdatesDisabled(next.get()));
        const KxDbObjectRelationGraph* graph = getCurrentObjectIdGraph(next.get());
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->database(), next.get());
        KxDbPurgeCache_update_disabler live(next.get());
        stale.reset();
        EXPECT_TRUE(kxPurgeCacheUpdatesDisabled(next.get()));
    }
    {
        KxDbPurgeCache_update_disabler disabler(db);
        kxPurgeModuleSlots().graphCaches.reset();  // the module let go of its caches meanwhile
        kxPurgeModuleSlots().dependencyGroupsCaches.reset();
    }
    EXPECT_FALSE(kxPurgeCacheUpdatesDisabled(db));
    const KxDbObjectId layer = drawing->addLayer(L"Walls");
    EXPECT_TRUE(holds(getCurrentObjectIdGraph(db), layer));
}

TEST_F(PurgeCachesTest, ChangeInOneDatabaseLeavesAnothersCaches) {
    auto other = std::make_unique<KxDbDatabase>(true);
    const KxDbObjectRelationGraph* otherGraph = getCurrentObjectIdGraph(other.get());
    const KxDbObjectRelationGraph* graph = getCurrentObjectIdGraph(db);
    ASSERT_NE(otherGraph, nullptr);
    EXPECT_NE(otherGraph, graph);
    EXPECT_EQ(otherGraph->database(), other.get());

    drawing->addLayer(L"Walls");  // a change of the working database only
    EXPECT_EQ(getCurrentObjectIdGraph(other.get()), otherGraph);
    EXPECT_EQ(kxPurgeModuleSlots().graphCaches.object->cacheFor(db).relationGraph.get(), nullptr);

    // A destroyed database takes its caches with it.
    KxDbDatabase* gone = other.get();
    EXPECT_TRUE(kxPurgeModuleSlots().graphCaches.object->hasEntry(gone));
    other.reset();
    EXPECT_FALSE(kxPurgeModuleSlots().graphCaches.object->hasEntry(gone));
    EXPECT_TRUE(kxPurgeModuleSlots().graphCaches.object->hasEntry(db));
}

TEST_F(PurgeCachesTest, NoDatabaseGivesNoGraph) {
    kxdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_EQ(getCurrentObjectIdGraph(nullptr), nullptr);
    EXPECT_EQ(getCurrentObjectIdHardRelationGraph(nullptr), nullptr);
    EXPECT_TRUE(getDependencyGroups(KxDbObjectId()).empty());
    kxdbHostApplicationServices()->setWorkingDatabase(db);
}

TEST_F(PurgeCachesTest, DependencyListsAreStoredUntilAChange) {
    const KxDbObjectId lonely = drawing->addLayer(L"Unused");
    const std::vector<KxObjectDependencyGroup>& empty = getDependencyGroups(lonely);
    EXPECT_TRUE(empty.empty());
    // The stored empty list comes back, not a new computation into the scratch list.
    EXPECT_EQ(&getDependencyGroups(lonely), &empty);
    const std::vector<KxObjectDependencyGroup>& none = getDependencyGroups(KxDbObjectId());
    EXPECT_TRUE(none.empty());
    EXPECT_NE(&none, &empty);
    auto& lists = kxPurgeModuleSlots().dependencyGroupsCaches.object->cacheFor(db).lists;
    EXPECT_EQ(lists.size(), 1u) << "nothing stored for the null id";

    const KxDbObjectId line = addLine(lonely);
    EXPECT_TRUE(lists.empty()) << "a change drops the stored lists";
    const std::vector<KxObjectDependencyGroup>& used = getDependencyGroups(lonely);
    ASSERT_EQ(used.size(), 1u);
    ASSERT_EQ(used[0].parentObjectItems().size(), 1u);
    EXPECT_EQ(used[0].parentObjectItems()[0].objectIds[0], line);
    EXPECT_EQ(&getDependencyGroups(lonely), &used);
}

TEST_F(PurgeCachesTest, RegistryIsCreatedAgainAfterUnload) {
    getCurrentObjectIdGraph(db);
    ASSERT_NE(kxPurgeModuleSlots().graphCaches.object, nullptr);
    kxPurgeModuleSlots().graphCaches.reset();
    EXPECT_EQ(kxPurgeModuleSlots().graphCaches.object, nullptr);
    drawing->addLayer(L"Walls");  // no reactor of the destroyed registry may be left on db
    EXPECT_NE(getCurrentObjectIdGraph(db), nullptr);
    EXPECT_NE(kxPurgeModuleSlots().graphCaches.object, nullptr);
}

}  // namespace
}  // namespace depstest
