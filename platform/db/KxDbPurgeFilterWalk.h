#pragma once
// Internal to the host: the references that keep a purge candidate, as the purge filter counts
// them (see KxDbPurgeFilter.h), for the one-shot filter and for the filter of a nested purge.
#include "db/KxDbDatabase.h"
#include "db/KxDbReferenceWalk.h"

namespace kxdb_refs {

// Owner chains are short (entity, block, table); the bound only guards against a broken cycle.
constexpr int kMaxOwnerDepth = 256;

// Whether a reference from live object `from` to `target` keeps the target, given the walk of
// from's owners: false when an owner is erased (from is gone with it) or is the target itself.
inline bool ownersAllowReference(const KxDbDatabase* db, const KxDbObject* from, KxDbStub* target) {
    KxDbObjectId o = from->ownerId();
    for (int depth = 0; depth < kMaxOwnerDepth && !o.isNull(); ++depth) {
        if (o.stub() == target) return false;
        const KxDbObject* owner = objectIn(db, o);
        if (!owner) return true;  // an owner outside the database ends the chain
        if (o.isErased()) return false;
        o = owner->ownerId();
    }
    return true;
}

// Calls `keeps(holder, candidate)` for every reference that keeps a candidate: `holder` is null for
// the database header, else the live object that refers. `candidate(stub)` tells whether a stub is
// a candidate still to be decided; `decided(stub)` lets the walk skip candidates already known to
// be kept (the one-shot filter needs one reference per candidate, the nested filter all of them).
template <typename IsCandidate, typename Keeps>
void forEachKeepingReference(const KxDbDatabase* db, IsCandidate&& candidate, Keeps&& keeps) {
    KxDbReferenceList refs;
    headerReferences(db, refs);
    for (const KxDbReference& r : refs)
        if (candidate(r.id.stub())) keeps(static_cast<KxDbStub*>(nullptr), r.id.stub());
    db->forEachId([&](KxDbObjectId xid) {
        if (xid.isErased()) return;
        const KxDbObject* x = xid.stub()->object;
        refs.clear();
        x->getReferences(refs);
        for (const KxDbReference& r : refs) {
            if (r.type == kSoftPointerRef) continue;
            KxDbStub* c = r.id.stub();
            if (!candidate(c) || c == xid.stub()) continue;
            if (r.type != kHardPointerRef && c->object->ownerId() == xid) continue;
            if (!ownersAllowReference(db, x, c)) continue;
            keeps(xid.stub(), c);
        }
    });
}

}  // namespace kxdb_refs
