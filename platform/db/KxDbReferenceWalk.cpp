#include "db/KxDbReferenceWalk.h"

namespace kxdb_refs {
namespace {
// Stubs are at least 8-byte aligned, so the kind fits in the low bits of the address.
uint64_t keyOf(const KxDbReference& r) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(r.id.stub())) |
           static_cast<uint64_t>(r.type & 3);
}

// Calls db->getHeaderReferences(refs) once the database offers it.
template <typename D>
void callHeaderReferences(const D* db, KxDbReferenceList& refs) {
    if constexpr (requires { db->getHeaderReferences(refs); }) db->getHeaderReferences(refs);
}
}  // namespace

void dedupe(KxDbReferenceList& refs, std::unordered_set<uint64_t>& seen) {
    size_t w = 0;
    if (refs.size() <= 16) {
        for (size_t i = 0; i < refs.size(); ++i) {
            if (refs[i].id.isNull()) continue;
            bool repeated = false;
            for (size_t j = 0; j < w && !repeated; ++j)
                repeated = refs[j].id == refs[i].id && refs[j].type == refs[i].type;
            if (!repeated) refs[w++] = refs[i];
        }
    } else {
        seen.clear();
        for (size_t i = 0; i < refs.size(); ++i)
            if (!refs[i].id.isNull() && seen.insert(keyOf(refs[i])).second) refs[w++] = refs[i];
    }
    refs.resize(w);
}

bool isLive(const KxDbDatabase* db, KxDbObjectId id) {
    const KxDbObject* obj = objectIn(db, id);
    if (!obj || id.isErased()) return false;
    // Owner chains are short (entity, block, table); the bound only guards against a broken cycle.
    KxDbObjectId o = obj->ownerId();
    for (int depth = 0; depth < 256 && !o.isNull(); ++depth) {
        const KxDbObject* owner = objectIn(db, o);
        if (!owner) return true;  // an owner outside the database ends the chain
        if (o.isErased()) return false;
        o = owner->ownerId();
    }
    return true;
}

void headerReferences(const KxDbDatabase* db, KxDbReferenceList& refs) {
    refs.clear();
    callHeaderReferences(db, refs);
    // The header holds its current objects by hard pointers whatever the database calls them.
    for (KxDbReference& r : refs) r.type = kHardPointerRef;
    std::unordered_set<uint64_t> seen;
    dedupe(refs, seen);
}

}  // namespace kxdb_refs
