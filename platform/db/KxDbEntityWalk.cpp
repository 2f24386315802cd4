// Walking and deleting entities by name.
#include <algorithm>
#include <cwchar>

#include "db/KxDbBlockReference.h"
#include "db/KxDbEntityDataDetail.h"
#include "db/KxDbHostApplicationServices.h"

using kxdb_entdata::isEntity;
using kxdb_entdata::objectIn;

namespace {
// The layout blocks of a database in walk order: model space, then the paper spaces as created.
std::vector<KxDbObjectId> layoutBlocks(KxDbDatabase* db) {
    // Two lists are filled in one pass so that model space comes first wherever its record turns
    // up. Paper spaces match on their first 12 characters, so "*Paper_Space" and "*Paper_Space0"
    // both qualify.
    std::vector<KxDbObjectId> model, paper;
    db->forEachId([&](KxDbObjectId id) {
        if (id.isErased()) return;
        const KxDbObject* o = id.stub()->object;
        if (std::wcscmp(kxdb_entdata::dxfNameOf(o), L"BLOCK_RECORD") != 0) return;
        KxString name = kxdb_entdata::recordName(o);
        if (kxutEqualNoCase(name, L"*Model_Space"))
            model.push_back(id);
        else if (name.size() >= 12 && kxutEqualNoCase(std::wstring_view(name).substr(0, 12), L"*Paper_Space"))
            paper.push_back(id);
    });
    model.insert(model.end(), paper.begin(), paper.end());
    return model;
}

// The first live member after position `from` (-1: from the start), or null. A block's begin and
// end objects frame its entities and are not walked.
KxDbObjectId liveMemberAfter(const std::vector<KxDbObjectId>& members, std::ptrdiff_t from) {
    // The addition is done while the value is still signed, so -1 becomes index 0 before the cast
    // to size_t.
    for (size_t i = static_cast<size_t>(from + 1); i < members.size(); ++i) {
        const KxDbObjectId& m = members[i];
        if (!m.isValid() || m.isErased()) continue;
        const KxDbObject* o = m.stub()->object;
        if (KxDbBlockBegin::cast(o) || KxDbBlockEnd::cast(o)) continue;
        return m;
    }
    return KxDbObjectId();
}

// Finds the first live entity in the layouts behind afterBlock, or in all layouts when it is null.
// Layouts without live entities are passed over: with blocks M, P1, P2 and an empty P1, a walk
// leaving M continues in P2.
KxDbObjectId firstEntityOfLayoutsAfter(KxDbDatabase* db, KxDbObjectId afterBlock) {
    std::vector<KxDbObjectId> blocks = layoutBlocks(db);
    size_t i = 0;
    if (!afterBlock.isNull()) {
        while (i < blocks.size() && blocks[i] != afterBlock) ++i;
        if (i == blocks.size()) return KxDbObjectId();  // not a layout: the walk ends with the block
        ++i;
    }
    std::vector<KxDbObjectId> members;
    for (; i < blocks.size(); ++i) {
        members.clear();
        blocks[i].stub()->object->getOwnedObjects(members);
        KxDbObjectId first = liveMemberAfter(members, -1);
        if (!first.isNull()) return first;
    }
    return KxDbObjectId();
}

// Goes down into sub-entities first, then along the owner's members, then up. For a polyline with
// vertices v1 and v2 and end s, successive calls give v1, v2, s; after s the members run out, the
// polyline becomes e, and the search goes on behind it in its block.
KxDbObjectId nextEntity(KxDbDatabase* db, const KxDbObject* e) {
    std::vector<KxDbObjectId> members;
    // Sub-entities come right after their entity.
    if (isEntity(e)) {
        e->getOwnedObjects(members);
        KxDbObjectId first = liveMemberAfter(members, -1);
        if (!first.isNull()) return first;
    }
    // The bound ends the climb even if owner ids form a loop.
    for (int depth = 0; depth < 64; ++depth) {
        const KxDbObject* owner = objectIn(db, e->ownerId());
        if (!owner) return KxDbObjectId();
        members.clear();
        owner->getOwnedObjects(members);
        // The position is looked up by id, so an erased entity that its owner still lists can
        // serve as a starting point.
        auto it = std::find(members.begin(), members.end(), e->objectId());
        if (it != members.end()) {
            KxDbObjectId next = liveMemberAfter(members, it - members.begin());
            if (!next.isNull()) return next;
        }
        // An owner that is not an entity is the containing block, so the climb stops here and the
        // next layout is tried.
        if (!isEntity(owner)) return firstEntityOfLayoutsAfter(db, owner->objectId());
        e = owner;  // after a sequence end: on after its entity
    }
    return KxDbObjectId();
}
}  // namespace

int kxdbEntNext(const kx_name ent, kx_name result) {
    // Cleared first, so that each RTERROR return below leaves the nil name in result.
    kxdbNameClear(result);
    KxDbObjectId next;
    if (kxdbNameNil(ent)) {
        KxDbDatabase* db = kxdbHostApplicationServices()->workingDatabase();
        if (!db) return RTERROR;
        next = firstEntityOfLayoutsAfter(db, KxDbObjectId());
    } else {
        const KxDbObject* e = kxdb_entdata::objectOfName(ent);
        if (!e) return RTERROR;
        next = nextEntity(e->database(), e);
    }
    if (next.isNull()) return RTERROR;
    return kxdbGetAdsName(result, next) == Kxen::eOk ? RTNORM : RTERROR;
}

int kxdbEntDel(const kx_name ent) {
    KxDbObject* e = kxdb_entdata::objectOfName(ent);
    if (!e || !isEntity(e)) return RTERROR;
    // An owner that is missing or not an entity, such as a block, gives false here and lets the
    // deletion go on.
    if (isEntity(objectIn(e->database(), e->ownerId()))) return RTERROR;  // a sub-entity
    KxDbObject* obj = nullptr;
    if (kxdbOpenObject(obj, e->objectId(), KxDb::kForWrite, true) != Kxen::eOk) return RTERROR;
    // The new state is the opposite of the present one: a live entity gets erase(true), an erased
    // one erase(false). The status is kept so that the object is closed before a failure is
    // reported.
    Kxen::ErrorStatus es = obj->erase(!obj->isErased());
    obj->close();
    return es == Kxen::eOk ? RTNORM : RTERROR;
}
