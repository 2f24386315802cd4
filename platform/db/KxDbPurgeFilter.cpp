#include "db/KxDbPurgeFilter.h"

#include <unordered_map>

#include "db/KxDbObjectIdGraph.h"
#include "db/KxDbReferenceWalk.h"

namespace {
// Owner chains are short (entity, block, table); the bound only guards against a broken cycle.
constexpr int kMaxOwnerDepth = 256;

// Whether a reference from live object `from` to `target` keeps the target, given the walk of
// from's owners: false when an owner is erased (from is gone with it) or is the target itself.
bool ownersAllowReference(const KxDbDatabase* db, const KxDbObject* from, KxDbStub* target) {
    KxDbObjectId o = from->ownerId();
    for (int depth = 0; depth < kMaxOwnerDepth && !o.isNull(); ++depth) {
        if (o.stub() == target) return false;
        const KxDbObject* owner = kxdb_refs::objectIn(db, o);
        if (!owner) return true;  // an owner outside the database ends the chain
        if (o.isErased()) return false;
        o = owner->ownerId();
    }
    return true;
}
}  // namespace

Kxen::ErrorStatus kxdbFilterPurgeable(KxDbDatabase* db, const KxDbObjectIdArray& ids,
                                      std::vector<uint8_t>& keep) {
    if (!db) return Kxen::eNoDatabase;
    for (const KxDbObjectId& id : ids)
        if (!id.isNull() && id.database() != db) return Kxen::eWrongDatabase;

    // Candidate stub -> still unreferenced.
    std::unordered_map<KxDbStub*, bool> unreferenced;
    unreferenced.reserve(static_cast<size_t>(ids.length()));
    for (const KxDbObjectId& id : ids)
        if (id.isValid() && !id.isErased()) unreferenced.emplace(id.stub(), true);

    if (!unreferenced.empty()) {
        KxDbReferenceList refs;
        kxdb_refs::headerReferences(db, refs);
        for (const KxDbReference& r : refs) {
            auto it = unreferenced.find(r.id.stub());
            if (it != unreferenced.end()) it->second = false;
        }
        db->forEachId([&](KxDbObjectId xid) {
            if (xid.isErased()) return;
            const KxDbObject* x = xid.stub()->object;
            refs.clear();
            x->getReferences(refs);
            for (const KxDbReference& r : refs) {
                if (r.type == kSoftPointerRef) continue;
                auto it = unreferenced.find(r.id.stub());
                if (it == unreferenced.end() || !it->second) continue;
                KxDbStub* c = it->first;
                if (c == xid.stub()) continue;
                if (r.type != kHardPointerRef && c->object->ownerId() == xid) continue;
                if (!ownersAllowReference(db, x, c)) continue;
                it->second = false;
            }
        });
    }

    keep.assign(static_cast<size_t>(ids.length()), 0);
    for (int i = 0; i < ids.length(); ++i) {
        auto it = unreferenced.find(ids[i].stub());
        keep[static_cast<size_t>(i)] = (it != unreferenced.end() && it->second) ? 1 : 0;
    }
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbDatabase::purge(KxDbObjectIdArray& ids) {
    std::vector<uint8_t> keep;
    Kxen::ErrorStatus es = kxdbFilterPurgeable(this, ids, keep);
    if (es != Kxen::eOk) return es;
    int w = 0;
    for (int i = 0; i < ids.length(); ++i)
        if (keep[static_cast<size_t>(i)]) ids[w++] = ids[i];
    ids.setLogicalLength(w);
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbDatabase::purge(KxDbObjectIdGraph& graph) {
    KxDbObjectIdArray ids;
    graph.getIds(ids);
    std::vector<uint8_t> keep;
    Kxen::ErrorStatus es = kxdbFilterPurgeable(this, ids, keep);
    if (es != Kxen::eOk) return es;
    std::vector<uint8_t> drop(keep.size());
    for (size_t i = 0; i < keep.size(); ++i) drop[i] = keep[i] ? 0 : 1;
    graph.deleteNodes(drop);
    return Kxen::eOk;
}
