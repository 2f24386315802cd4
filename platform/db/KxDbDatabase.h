#pragma once
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "db/KxDbDatabaseReactor.h"
#include "db/KxDbObject.h"

// A drawing database: owns its objects through their stubs, hands out handles, notifies reactors.
class KXHOST_API KxDbDatabase : public KxRxObject {
    KX_RX_DECLARE_MEMBERS(KxDbDatabase)
public:
    // buildDefaultDrawing: create what every drawing has (tables, standard records, dictionaries,
    // layouts, header). False gives an empty database for a reader to fill.
    explicit KxDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
    ~KxDbDatabase() override;
    KxDbDatabase(const KxDbDatabase&) = delete;
    KxDbDatabase& operator=(const KxDbDatabase&) = delete;

    // Adds obj (which the database then owns) with a new handle, or with `handle` when it is
    // non-null and free (a handle in use gives eHandleInUse and obj stays the caller's).
    Kxen::ErrorStatus addKxDbObject(KxDbObjectId& id, KxDbObject* obj, KxDbHandle handle = KxDbHandle());
    KxDbObjectId addKxDbObject(KxDbObject* obj);
    // The id of a handle. With createIfNotFound, an id for a handle that has no object yet (a forward
    // reference while reading); it stays invalid until an object is added under that handle.
    Kxen::ErrorStatus getKxDbObjectId(KxDbObjectId& id, bool createIfNotFound, const KxDbHandle& handle);
    KxDbObjectId idFromHandle(KxDbHandle handle) const;

    KxDbHandle handseed() const { return KxDbHandle(m_nextHandle); }
    void setHandseed(KxDbHandle h);

    // Every id the database has handed out, in creation order (erased ones included).
    template <typename F>
    void forEachId(F&& f) const {
        for (const KxDbStub& s : m_stubs)
            if (s.object) f(KxDbObjectId(const_cast<KxDbStub*>(&s)));
    }
    size_t numObjects() const { return m_objectCount; }

    // Reactors: not owned.
    void addReactor(KxDbDatabaseReactor* r);
    void removeReactor(KxDbDatabaseReactor* r);

    // Objects open at this moment (each read open counts once). Tests assert it is 0 after a call.
    int openObjectCount() const { return m_openCount; }

    // Destroys erased objects that are not open and that nothing refers to any more.
    int reclaimMemoryFromErasedObjects(const KxDbObjectIdArray& ids);

    // ---- used by KxDbObject ----
    void notifyAppended(const KxDbObject* obj);
    void notifyModified(const KxDbObject* obj);
    void notifyErased(const KxDbObject* obj, bool erased);
    void objectOpened() { ++m_openCount; }
    void objectClosed() { --m_openCount; }

protected:
    // Builds the standard contents of a new drawing; the database classes supply it.
    void buildDefaultContents();

private:
    KxDbStub* stubFor(KxDbHandle h, bool create);

    std::deque<KxDbStub> m_stubs;  // stable addresses: ids point here
    std::unordered_map<uint64_t, KxDbStub*> m_byHandle;
    uint64_t m_nextHandle = 1;
    size_t m_objectCount = 0;
    int m_openCount = 0;
    std::vector<KxDbDatabaseReactor*> m_reactors;
};
