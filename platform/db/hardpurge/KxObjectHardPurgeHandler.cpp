#include "db/hardpurge/KxObjectHardPurgeHandler.h"

#include <queue>
#include <unordered_map>
#include <unordered_set>

#include "db/KxDbReferenceWalk.h"
#include "db/KxDbRelationGraph.h"
#include "db/catalog/KxDbHardPurgeClasses.h"
#include "db/hardpurge/HardPurgeRules.h"

using namespace kxdb_hardpurge;

// The state of one hardPurge: the relation graph as it stood at the start. Redirected references
// only ever point at objects that stay, so the graph stays good enough to find the referrers of
// later targets; referrers erased meanwhile are skipped as not live.
struct KxObjectHardPurgeHandler::Run {
    KxObjectHardPurgeHandler& handler;
    KxDbDatabase* db;
    KxDbObjectRelationGraph graph;

    void eraseOne(KxDbObjectId id) {
        if (handler.m_perObjectCallback) handler.m_perObjectCallback(id);
        KxDbObjectPointer<KxDbObject> obj(id, KxDb::kForWrite);
        if (obj && obj->erase(true) == Kxen::eOk) handler.m_purged.append(id);
    }

    void record(KxDbObjectId dependent, KxDbObjectId before, KxDbObjectId after) {
        handler.m_replaced.push_back({dependent, before, after});
    }

    // Frees `target` (and what it owns) of every outside reference, then erases it.
    void purge(KxDbObjectId target, int depth) {
        if (!kxdb_refs::isLive(db, target)) return;
        std::vector<KxDbObjectId> tree;
        ownershipTree(target, tree);
        std::unordered_set<KxDbObjectId> inTree(tree.begin(), tree.end());

        struct Use {
            KxDbObjectId referrer, used;  // referrer null: the header
        };
        std::vector<Use> uses;
        std::unordered_set<uint64_t> seen;
        for (KxDbObjectId used : tree) {
            const uint32_t node = graph.findNode(used);
            if (node == KxDbObjectRelationGraph::kNoNode) continue;
            KxDbObjectId owner;
            if (KxDbObject* o = kxdb_refs::objectIn(db, used)) owner = o->ownerId();
            for (const auto& e : graph.in(node)) {
                const KxDbObjectId from = graph.nodeId(e.node);
                if (!graph.isHeaderNode(e.node)) {
                    if (inTree.count(from) || (e.isOwnership() && from == owner)) continue;
                }
                // One decision per (referrer, used) pair, whatever kinds of reference join them.
                const uint64_t key = (static_cast<uint64_t>(e.node) << 32) ^ graph.findNode(used);
                if (seen.insert(key).second) uses.push_back({from, used});
            }
        }

        for (const Use& u : uses) {
            KxDbObjectPointer<KxDbObject> used(u.used, KxDb::kForRead, true);
            if (!used) continue;
            if (u.referrer.isNull()) {
                const Decision d = decide(db, used.object(), nullptr);
                KxDbObjectId to = d.action == Action::Redirect ? d.replacement : KxDbObjectId();
                used.close();
                db->replaceHeaderReference(u.used, to);
                continue;
            }
            if (!kxdb_refs::isLive(db, u.referrer)) continue;
            KxDbObjectPointer<KxDbObject> referrer(u.referrer, KxDb::kForWrite);
            if (!referrer) continue;
            const Decision d = decide(db, used.object(), referrer.object());
            used.close();
            switch (d.action) {
                case Action::EraseDependent:
                    referrer.close();
                    // A block reference of a block: its own referrers (groups) are freed in turn.
                    if (depth < 64) purge(u.referrer, depth + 1);
                    break;
                case Action::RemoveXData:
                    if (removeXDataOf(referrer.object(), u.used)) record(u.referrer, u.used, KxDbObjectId());
                    // A regapp named elsewhere than in extended data is cleared like any other.
                    if (referrer->replaceReference(u.used, KxDbObjectId()) > 0)
                        record(u.referrer, u.used, KxDbObjectId());
                    break;
                case Action::Redirect:
                case Action::Clear:
                    if (referrer->replaceReference(u.used, d.replacement) > 0)
                        record(u.referrer, u.used, d.replacement);
                    break;
            }
        }
        eraseOne(target);
    }
};

KxObjectHardPurgeHandler::KxObjectHardPurgeHandler(const KxDbObjectIdArray& ids) : m_ids(ids) {}

KxObjectHardPurgeHandler::~KxObjectHardPurgeHandler() = default;

namespace {

// The database of the first usable id; the ids that may be purged from it, each once.
KxDbDatabase* usableIds(const KxDbObjectIdArray& in, KxDbObjectIdArray& out) {
    KxDbDatabase* db = nullptr;
    std::unordered_set<KxDbObjectId> seen;
    out.removeAll();
    for (KxDbObjectId id : in) {
        if (id.isNull() || !id.isValid() || id.isErased()) continue;
        if (!db) db = id.database();
        if (id.database() != db || !seen.insert(id).second || kxdbIsSystemObject(id)) continue;
        if (!kxdb_refs::isLive(db, id)) continue;
        out.append(id);
    }
    return db;
}

// Referrers before what they refer to (Kahn's order, smallest given position first); a cycle is
// broken at its earliest id.
void topologicalOrder(const KxDbObjectRelationGraph& graph, KxDbObjectIdArray& ids) {
    const int n = ids.length();
    std::unordered_map<KxDbObjectId, int> pos;
    for (int i = 0; i < n; ++i) pos[ids[i]] = i;
    std::vector<std::vector<int>> targets(static_cast<size_t>(n));
    std::vector<int> indegree(static_cast<size_t>(n), 0);
    std::vector<KxDbObjectId> tree;
    for (int i = 0; i < n; ++i) {
        ownershipTree(ids[i], tree);
        std::unordered_set<int> mine;
        for (KxDbObjectId member : tree) {
            const uint32_t node = graph.findNode(member);
            if (node == KxDbObjectRelationGraph::kNoNode) continue;
            for (const auto& e : graph.out(node)) {
                auto it = pos.find(graph.nodeId(e.node));
                if (it != pos.end() && it->second != i && mine.insert(it->second).second) {
                    targets[static_cast<size_t>(i)].push_back(it->second);
                    ++indegree[static_cast<size_t>(it->second)];
                }
            }
        }
    }
    std::priority_queue<int, std::vector<int>, std::greater<int>> ready;
    for (int i = 0; i < n; ++i)
        if (indegree[static_cast<size_t>(i)] == 0) ready.push(i);
    std::vector<bool> done(static_cast<size_t>(n), false);
    KxDbObjectIdArray ordered;
    int scan = 0;
    while (ordered.length() < n) {
        int next = -1;
        while (!ready.empty() && next < 0) {
            next = ready.top();
            ready.pop();
            if (done[static_cast<size_t>(next)]) next = -1;
        }
        if (next < 0) {  // only cycles left
            while (done[static_cast<size_t>(scan)]) ++scan;
            next = scan;
        }
        done[static_cast<size_t>(next)] = true;
        ordered.append(ids[next]);
        for (int t : targets[static_cast<size_t>(next)])
            if (!done[static_cast<size_t>(t)] && --indegree[static_cast<size_t>(t)] <= 0) ready.push(t);
    }
    ids = ordered;
}

}  // namespace

Kxen::ErrorStatus KxObjectHardPurgeHandler::hardPurge() {
    m_replaced.clear();
    m_purged.removeAll();
    KxDbObjectIdArray ids;
    KxDbDatabase* db = usableIds(m_ids, ids);
    m_ids = ids;
    if (!db) return Kxen::eNoDatabase;
    Run run{*this, db, {}};
    run.graph.build(db);
    topologicalOrder(run.graph, m_ids);
    for (KxDbObjectId id : m_ids) run.purge(id, 0);
    return Kxen::eOk;
}
