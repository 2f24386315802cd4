/*
 * Stores a drawing's objects behind stubs, which ids point to and a handle index finds by number.
 * Adding an object finds or creates its stub, links the two, records the database's own tables and
 * root dictionary, then tells the reactors. A stub can exist before its object, so a reader can
 * hand out an id for a forward reference and fill it later under the same handle. Reclaiming
 * deletes the object but leaves its stub, so ids already handed out still point at a live stub.
 * Append, modify and erase notifications also advance the change count that dates the scan caches.
 */
#include "db/KxDbDatabase.h"

#include <algorithm>

#include "db/KxDbClasses.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbSymbolTable.h"
#include "rx/KxRxEvent.h"

KX_RX_DEFINE_MEMBERS(KxDbDatabase, KxRxObject, nullptr, nullptr)

KxDbDatabase::KxDbDatabase(bool buildDefaultDrawing, bool noDocument) {
    kxdbRegisterClasses();
    if (buildDefaultDrawing) buildDefaultContents();
}

KxDbDatabase::~KxDbDatabase() {
    // Listeners hear of the end before the loop below deletes the objects, so they can still read
    // the drawing.
    kxrxEvent()->fireDatabaseToBeDestroyed(this);
    // Walks a copy, since a reactor may remove itself during goodbye.
    for (KxDbDatabaseReactor* r : std::vector<KxDbDatabaseReactor*>(m_reactors)) r->goodbye(this);
    m_stubs.forEach([](KxDbStub& s) {
        delete s.object;
        s.object = nullptr;
    });
}

KxDbStub* KxDbDatabase::stubFor(KxDbHandle h, bool create) {
    if (KxDbStub* found = m_byHandle.find(h.value())) return found;
    if (!create) return nullptr;
    KxDbStub& s = m_stubs.emplace_back();
    s.database = this;
    s.handle = h;
    m_byHandle.insert(&s);
    // Keeps the seed above every handle given a stub here: with the seed at 5, creating handle
    // 0x20 moves it to 0x21.
    if (h.value() >= m_nextHandle) m_nextHandle = h.value() + 1;
    return &s;
}

Kxen::ErrorStatus KxDbDatabase::addKxDbObject(KxDbObjectId& id, KxDbObject* obj, KxDbHandle handle) {
    id = KxDbObjectId();
    if (!obj) return Kxen::eInvalidInput;
    if (obj->m_stub) return Kxen::eAlreadyInDb;
    KxDbStub* stub;
    if (handle.isNull()) {
        while (m_byHandle.contains(m_nextHandle)) ++m_nextHandle;
        stub = stubFor(KxDbHandle(m_nextHandle), true);
    } else {
        stub = stubFor(handle, true);
        // An erased object that was not reclaimed still fills its stub, so its handle counts as in
        // use; a stub left by a forward reference is free to take.
        if (stub->object) return Kxen::eHandleInUse;
    }
    stub->object = obj;
    // The stub may have served an object that was erased and reclaimed.
    stub->erased = false;
    obj->m_stub = stub;
    ++m_objectCount;
    id = KxDbObjectId(stub);
    // The first table of each kind and the first dictionary without an owner are the database's own
    // (a reader adds them in file order).
    if (auto* table = KxDbSymbolTable::cast(obj)) {
        if (tableId(table->tableKind()).isNull()) setTableId(table->tableKind(), id);
    } else if (m_nod.isNull() && obj->ownerId().isNull() && KxDbDictionary::cast(obj)) {
        m_nod = id;
    }
    // Runs once both links and the count are set, so a reactor can already use the object's id.
    notifyAppended(obj);
    obj->addedToDatabase();
    return Kxen::eOk;
}

KxDbObjectId KxDbDatabase::addKxDbObject(KxDbObject* obj) {
    KxDbObjectId id;
    addKxDbObject(id, obj);
    return id;
}

Kxen::ErrorStatus KxDbDatabase::getKxDbObjectId(KxDbObjectId& id, bool createIfNotFound,
                                                const KxDbHandle& handle, uint32_t xRefId) {
    id = KxDbObjectId();
    if (xRefId != 0) return Kxen::eInvalidInput;
    if (handle.isNull()) return Kxen::eInvalidInput;
    KxDbStub* s = stubFor(handle, createIfNotFound);
    if (!s) return Kxen::eKeyNotFound;
    id = KxDbObjectId(s);
    return Kxen::eOk;
}

KxDbObjectId KxDbDatabase::idFromHandle(KxDbHandle handle) const {
    return KxDbObjectId(m_byHandle.find(handle.value()));
}

void KxDbDatabase::setHandseed(KxDbHandle h) {
    // Only raises the seed: with it at 0x50, a request for 0x30 changes nothing.
    if (h.value() > m_nextHandle) m_nextHandle = h.value();
}

void KxDbDatabase::addReactor(KxDbDatabaseReactor* r) {
    if (r && std::find(m_reactors.begin(), m_reactors.end(), r) == m_reactors.end()) m_reactors.push_back(r);
}

void KxDbDatabase::removeReactor(KxDbDatabaseReactor* r) {
    m_reactors.erase(std::remove(m_reactors.begin(), m_reactors.end(), r), m_reactors.end());
}

bool KxDbDatabase::hasReactor(const KxDbDatabaseReactor* r) const {
    return std::find(m_reactors.begin(), m_reactors.end(), r) != m_reactors.end();
}

KxDbScanCache::~KxDbScanCache() = default;

uint64_t KxDbDatabase::nextSerial() {
    static uint64_t next = 0;
    return ++next;
}

// Reactors may add or remove reactors while being notified: walk a copy.
void KxDbDatabase::notifyAppended(const KxDbObject* obj) {
    // Counts even without reactors, because scanCache compares this number to spot stale results.
    ++m_changes;
    if (m_reactors.empty()) return;
    for (KxDbDatabaseReactor* r : std::vector<KxDbDatabaseReactor*>(m_reactors)) r->objectAppended(this, obj);
}
void KxDbDatabase::notifyModified(const KxDbObject* obj) {
    ++m_changes;
    if (m_reactors.empty()) return;
    for (KxDbDatabaseReactor* r : std::vector<KxDbDatabaseReactor*>(m_reactors)) r->objectModified(this, obj);
}
void KxDbDatabase::notifyErased(const KxDbObject* obj, bool erased) {
    ++m_changes;
    if (m_reactors.empty()) return;
    for (KxDbDatabaseReactor* r : std::vector<KxDbDatabaseReactor*>(m_reactors))
        r->objectErased(this, obj, erased);
}

int KxDbDatabase::reclaimMemoryFromErasedObjects(const KxDbObjectIdArray& ids) {
    int n = 0;
    // Each delete waits on a cache miss for the object and then for its allocator header: ask for
    // the stubs and objects of the next ones ahead of time.
    constexpr int kStubAhead = 16, kObjectAhead = 8;
    const int count = ids.length();
    for (int i = 0; i < count; ++i) {
        if (i + kStubAhead < count) __builtin_prefetch(ids[i + kStubAhead].stub());
        if (i + kObjectAhead < count) {
            if (const KxDbStub* ahead = ids[i + kObjectAhead].stub(); ahead && ahead->object) {
                __builtin_prefetch(ahead->object);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead->object) - 16);
            }
        }
        KxDbStub* s = ids[i].stub();
        // Passes over null ids, ids of other databases, live objects and stubs already emptied, so
        // an id listed twice is deleted and counted once.
        if (!s || s->database != this || !s->object || !s->erased) continue;
        if (s->object->isReadEnabled()) continue;
        delete s->object;
        s->object = nullptr;
        --m_objectCount;
        ++n;
    }
    return n;
}
