/*
 * Collects ids from erase notifications between construction, which registers the reactor, and
 * destruction, which unregisters it; the database must therefore outlive this object.
 */
#include "hardpurge/KxTrackPurgedObjects_DatabaseReactor.h"

#include <algorithm>

#include "db/KxDbDatabase.h"

KxTrackPurgedObjects_DatabaseReactor::KxTrackPurgedObjects_DatabaseReactor(KxDbDatabase* database)
    : m_database(database) {
    if (m_database) m_database->addReactor(this);
}

KxTrackPurgedObjects_DatabaseReactor::~KxTrackPurgedObjects_DatabaseReactor() {
    if (m_database) m_database->removeReactor(this);
}

void KxTrackPurgedObjects_DatabaseReactor::objectErased(const KxDbDatabase*, const KxDbObject* object,
                                                        bool erased) {
    if (!object) return;
    const KxDbObjectId id = object->objectId();
    if (id.isNull()) return;
    if (erased)
        m_erasedIds.append(id);
    else
        m_erasedIds.remove(id);  // the first occurrence, the others keep their order
}

// The reference is to the live list: later notifications still change it, and ids appended after
// this call stay at the end until the next call sorts again.
const KxDbObjectIdArray& KxTrackPurgedObjects_DatabaseReactor::getErasedObjects() {
    sortObjectsByDxfName(m_erasedIds);
    return m_erasedIds;
}

void KxTrackPurgedObjects_DatabaseReactor::sortObjectsByDxfName(KxDbObjectIdArray& ids) {
    auto dxfName = [](const KxDbObjectId& id) -> KxString {
        KxRxClass* cls = id.objectClass();
        return cls ? cls->dxfName() : KxString();
    };
    // std::sort is not stable, so ids with equal DXF names come out in no particular order.
    std::sort(ids.begin(), ids.end(), [&](const KxDbObjectId& a, const KxDbObjectId& b) {
        return dxfName(a).compare(dxfName(b)) < 0;
    });
}
