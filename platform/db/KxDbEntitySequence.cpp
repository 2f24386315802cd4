/*
 * Keeps the ordered member ids of an owning entity, with the id of the closing end object held
 * apart from them. Children arrive as ids read from a file or as new objects put into the owner's
 * database, and both ways lead to the same list. Listings give the members first and the end last,
 * the order in which the entity walk visits them.
 */
#include "db/KxDbEntitySequence.h"

#include "db/KxDb2dPolyline.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbInternal.h"

using namespace kxdb_internal;

std::vector<KxDbObjectId> KxDbSequenceIds::liveIds(bool includeErased) const {
    std::vector<KxDbObjectId> out;
    out.reserve(m_ids.size());
    for (const KxDbObjectId& id : m_ids)
        if (includeErased || (!id.isErased() && id.isValid())) out.push_back(id);
    return out;
}

void KxDbSequenceIds::getOwnedObjects(std::vector<KxDbObjectId>& out) const {
    out.insert(out.end(), m_ids.begin(), m_ids.end());
    if (!m_end.isNull()) out.push_back(m_end);
}

void KxDbSequenceIds::addReferences(KxDbReferenceList& refs) const {
    for (const KxDbObjectId& id : m_ids) refs.push_back({id, kHardOwnershipRef});
    if (!m_end.isNull()) refs.push_back({m_end, kHardOwnershipRef});
}

// The sequence end is tested before memberClass because it goes into m_end, not among the members.
// A child that already has an owner keeps it.
Kxen::ErrorStatus KxDbSequenceIds::addOwned(KxDbEntity& owner, KxDbObjectId child, KxRxClass* memberClass) {
    KxDbObject* obj = peek(child);
    if (!obj) return Kxen::eNullObjectId;
    if (obj->ownerId().isNull()) obj->setOwnerId(owner.objectId());
    if (KxDbSequenceEnd::cast(obj)) {
        m_end = child;
        return Kxen::eOk;
    }
    if (!obj->isKindOf(memberClass)) return Kxen::eNotThatKindOfClass;
    m_ids.push_back(child);
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbSequenceIds::insert(KxDbEntity& owner, KxDbObjectId& id, KxDbEntity* member,
                                          size_t pos) {
    // pos may run from 0 to the member count, where the count appends. If the database refuses the
    // member, the list stays unchanged and the member is not deleted here.
    member->setOwnerId(owner.objectId());
    Kxen::ErrorStatus es = owner.database()->addKxDbObject(id, member);
    if (es != Kxen::eOk) return es;
    owner.assertWriteEnabled();
    m_ids.insert(m_ids.begin() + static_cast<long>(pos), id);
    addEnd(owner);
    return Kxen::eOk;
}

bool KxDbSequenceIds::adopt(KxDbEntity& owner, KxDbEntity* member) {
    member->setOwnerId(owner.objectId());
    KxDbObjectId id;
    if (owner.database()->addKxDbObject(id, member) != Kxen::eOk) return false;
    m_ids.push_back(id);
    return true;
}

void KxDbSequenceIds::addEnd(KxDbEntity& owner) {
    // This makes repeated calls harmless: each insert asks for an end, and just the first one
    // creates it.
    if (!m_end.isNull()) return;
    auto* end = new KxDbSequenceEnd;
    end->setPropertiesFrom(&owner);
    end->setOwnerId(owner.objectId());
    owner.database()->addKxDbObject(m_end, end);
}
