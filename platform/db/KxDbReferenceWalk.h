#pragma once
// Internal to the host: how the relation graph, the referrer queries and the purge filter read the
// references of objects, so that the three agree on what a reference is.
#include <string_view>
#include <unordered_set>

#include "db/KxDbDatabase.h"

namespace kxdb_refs {

// The object of an id when it is loaded and belongs to `db` (erased or not), else null.
inline KxDbObject* objectIn(const KxDbDatabase* db, KxDbObjectId id) {
    KxDbStub* s = id.stub();
    return (s && s->database == db) ? s->object : nullptr;
}

// Whether an object takes part in the references: it and every object that owns it (directly or
// further up) are not erased. The entities of an erased block, the vertices of an erased
// polyline are gone with it.
bool isLive(const KxDbDatabase* db, KxDbObjectId id);

// The database header's references (its current objects), as hard pointers. Empty until the
// database reports them.
void headerReferences(const KxDbDatabase* db, KxDbReferenceList& refs);

// A group an object kept as read (a modelled object's kept group, a kept object's tag) whose text
// names a record of `obj`'s database: the record, as a hard pointer (KxDbRawReferences.cpp).
// `type` is the DXF name of a kept object ("" for modelled objects): it decides what groups 2
// and 3 name.
void addNamedReference(const KxDbObject* obj, std::string_view type, bool isEntity, int code,
                       std::string_view text, KxDbReferenceList& refs);

// Drops repeated (target, kind) pairs, keeping the first of each, in place.
void dedupe(KxDbReferenceList& refs, std::unordered_set<uint64_t>& seen);

}  // namespace kxdb_refs
