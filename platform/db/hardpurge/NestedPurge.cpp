// The nested purge of a hard purge handler: what nothing holds, then what that frees.
#include <unordered_set>

#include "db/KxDbReferenceWalk.h"
#include "db/KxDbRelationGraph.h"
#include "db/catalog/KxDbHardPurgeClasses.h"
#include "db/hardpurge/HardPurgeRules.h"
#include "db/hardpurge/KxObjectHardPurgeHandler.h"

using namespace kxdb_hardpurge;

namespace {

// Works on the graph alone, with erasures only noted, so that a preview and the purge agree.
class NestedPlanner {
  public:
    NestedPlanner(KxDbDatabase* db, const KxDbObjectRelationGraph& graph) : m_db(db), m_graph(graph) {}

    // Takes each candidate that isFree clears, marks its tree dead and offers the named objects
    // the tree refers to. Starting from a block B whose entity is the sole user of layer L, B is
    // taken, L is offered, and the result is B, L.
    void plan(const KxDbObjectIdArray& start, KxDbObjectIdArray& result) {
        result.removeAll();
        std::vector<KxDbObjectId> candidates;
        std::unordered_set<KxDbObjectId> known;
        auto offer = [&](KxDbObjectId id) {
            // The null test comes before id.database() is used. Inserting into known here also
            // remembers ids rejected below, so no id is examined or queued twice.
            if (id.isNull() || id.database() != m_db || !known.insert(id).second) return;
            if (m_graph.findNode(id) == KxDbObjectRelationGraph::kNoNode || kxdbIsSystemObject(id)) return;
            candidates.push_back(id);
        };
        for (KxDbObjectId id : start) offer(id);

        std::unordered_set<KxDbObjectId> taken;
        std::vector<KxDbObjectId> tree;
        // A further pass serves candidates that were still held when looked at. Given L before B,
        // the first pass rejects L and takes B, and the second takes L. The loop ends because each
        // successful pass takes at least one new candidate.
        for (bool progress = true; progress;) {
            progress = false;
            // Candidates offered during a pass are looked at in the same pass.
            for (size_t i = 0; i < candidates.size(); ++i) {
                const KxDbObjectId c = candidates[i];
                // A candidate already dead goes with its owner and gets no entry of its own.
                // isFree runs last because it fills tree, which the code below relies on being the
                // tree of c.
                if (taken.count(c) || m_dead.count(c) || !isFree(c, tree)) continue;
                taken.insert(c);
                result.append(c);
                progress = true;
                for (KxDbObjectId member : tree) m_dead.insert(member);
                for (KxDbObjectId member : tree) {
                    const uint32_t node = m_graph.findNode(member);
                    if (node == KxDbObjectRelationGraph::kNoNode) continue;
                    for (const auto& e : m_graph.out(node)) {
                        // Objects reached only by soft pointers do not become candidates.
                        if (!e.isHard()) continue;
                        const KxDbObjectId t = m_graph.nodeId(e.node);
                        KxDbObjectPointer<KxDbObject> obj(t, KxDb::kForRead);
                        if (obj && isNamedObject(m_db, obj.object())) offer(t);
                    }
                }
            }
        }
    }

  private:
    // No counting reference holds `c`; `tree` receives its ownership tree.
    bool isFree(KxDbObjectId c, std::vector<KxDbObjectId>& tree) {
        ownershipTree(c, tree);
        std::unordered_set<KxDbObjectId> inTree(tree.begin(), tree.end());
        for (KxDbObjectId member : tree) {
            const uint32_t node = m_graph.findNode(member);
            if (node == KxDbObjectRelationGraph::kNoNode) continue;
            KxDbObjectId owner;
            if (KxDbObject* o = kxdb_refs::objectIn(m_db, member)) owner = o->ownerId();
            for (const auto& e : m_graph.in(node)) {
                // Tested before the kind of edge, so a header reference of any kind holds the
                // candidate.
                if (m_graph.isHeaderNode(e.node)) return false;
                if (!e.isHard() && !e.isOwnership()) continue;
                const KxDbObjectId from = m_graph.nodeId(e.node);
                // References from inside the tree or from objects already planned for erasure
                // vanish with them, so they hold nothing.
                if (inTree.count(from) || m_dead.count(from)) continue;
                // A table owning its record does not hold it, but ownership claimed by anything
                // other than the recorded owner does.
                if (e.isOwnership() && from == owner) continue;
                return false;
            }
        }
        return true;
    }

    KxDbDatabase* m_db;
    const KxDbObjectRelationGraph& m_graph;
    // Only grows during a plan, so a candidate once found free cannot become held again.
    std::unordered_set<KxDbObjectId> m_dead;  // noted as erased, with what they own
};

// The first valid id settles the database; plan() drops ids belonging to another one.
KxDbDatabase* databaseOf(const KxDbObjectIdArray& ids) {
    for (KxDbObjectId id : ids)
        if (id.isValid()) return id.database();
    return nullptr;
}

}  // namespace

Kxen::ErrorStatus KxObjectHardPurgeHandler::getNestedPurgeableIds(const KxDbObjectRelationGraph* graph,
                                                                  KxDbObjectIdArray& ids) const {
    ids.removeAll();
    // A given graph's own database takes precedence over that of the ids.
    KxDbDatabase* db = graph && graph->database() ? graph->database() : databaseOf(m_ids);
    if (!db) return Kxen::eNoDatabase;
    // Declared outside the if because graph may point to it until plan() returns.
    KxDbObjectRelationGraph own;
    if (!graph || graph->database() != db) {
        own.build(db);
        graph = &own;
    }
    NestedPlanner(db, *graph).plan(m_ids, ids);
    return Kxen::eOk;
}

Kxen::ErrorStatus KxObjectHardPurgeHandler::purgeNested() {
    m_replaced.clear();
    m_purged.removeAll();
    KxDbObjectIdArray plan;
    // The whole plan is made before the first erasure, by the same call a preview uses, so erasing
    // cannot influence the choice.
    Kxen::ErrorStatus es = getNestedPurgeableIds(nullptr, plan);
    if (es != Kxen::eOk) return es;
    for (KxDbObjectId id : plan) {
        // Runs before the object is opened for write, and so also for an object whose open or
        // erase then fails; such an object is left out of m_purged.
        if (m_perObjectCallback) m_perObjectCallback(id);
        KxDbObjectPointer<KxDbObject> obj(id, KxDb::kForWrite);
        if (obj && obj->erase(true) == Kxen::eOk) m_purged.append(id);
    }
    return Kxen::eOk;
}
