#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "KxPurgeExport.h"
#include "db/KxDbDatabaseReactor.h"
#include "db/KxDbObjectId.h"
#include "dependents/KxObjectDependency.h"
#include "rx/KxRxDictionary.h"
#include "rx/KxRxEvent.h"

class KxDbDatabase;
class KxDbObjectRelationGraph;

// One cache bound to one database: it listens to the database and empties itself on any change of
// its objects. While an update disabler for that database is alive it keeps what it holds and
// empties itself when the last disabler ends, if a change came in meanwhile: what a disabler
// protects is the work in its scope, not a stale answer after it.
class KXPURGE_API IKxDbPurgeCache : public KxDbDatabaseReactor {
  public:
    explicit IKxDbPurgeCache(KxDbDatabase* db);
    ~IKxDbPurgeCache() override;
    IKxDbPurgeCache(const IKxDbPurgeCache&) = delete;
    IKxDbPurgeCache& operator=(const IKxDbPurgeCache&) = delete;

    virtual void clearCache() = 0;

    KxDbDatabase* database() const { return m_database; }
    bool isAttached() const { return m_attached; }
    // Adds the cache to its database's reactors (the working database when it has none).
    void attach();
    // The serial of the database this cache was made for (0 without one).
    uint64_t databaseSerial() const { return m_serial; }
    // Whether the cache is that of the live database db, not of an earlier one at its address.
    bool belongsTo(const KxDbDatabase* db) const;

    // Held by update disablers; nest.
    void suspend() { ++m_suspended; }
    void resume();
    bool isSuspended() const { return m_suspended > 0; }

    void objectAppended(const KxDbDatabase* db, const KxDbObject* obj) override;
    void objectModified(const KxDbDatabase* db, const KxDbObject* obj) override;
    void objectErased(const KxDbDatabase* db, const KxDbObject* obj, bool erased) override;
    // The database is going away: the cache lets go of it and of what it held.
    void goodbye(const KxDbDatabase* db) override;

  protected:
    void invalidate();

    KxDbDatabase* m_database = nullptr;
    uint64_t m_serial = 0;
    bool m_attached = false;
    int m_suspended = 0;
    bool m_changedWhileSuspended = false;
};

// The relation graph and the hard relation graph of one database, each built on first request.
class KXPURGE_API KxDbObjectIdGraphCache : public IKxDbPurgeCache {
  public:
    explicit KxDbObjectIdGraphCache(KxDbDatabase* db);
    ~KxDbObjectIdGraphCache() override;
    void clearCache() override;

    void goodbye(const KxDbDatabase* db) override;

    // Emptying the cache retires its graphs rather than destroying them: a caller that was handed
    // one keeps a valid graph until the next request, which releases the retired ones.
    void releaseRetired() { m_retired.clear(); }

    // Shared with the pins of callers that hold a graph while the drawing may change.
    std::shared_ptr<KxDbObjectRelationGraph> relationGraph;
    std::shared_ptr<KxDbObjectRelationGraph> hardRelationGraph;

  private:
    std::vector<std::shared_ptr<KxDbObjectRelationGraph>> m_retired;
};

// The finished dependency lists of one database, by object.
class KXPURGE_API KxDbObjectIdDependencyGroupsCache : public IKxDbPurgeCache {
  public:
    explicit KxDbObjectIdDependencyGroupsCache(KxDbDatabase* db);
    ~KxDbObjectIdDependencyGroupsCache() override;
    void clearCache() override;

    std::unordered_map<KxDbObjectId, std::vector<KxObjectDependencyGroup>> lists;
};

// One cache per database; hears of a database about to be destroyed and drops its cache.
template <typename T>
class KXPURGE_API KxDbDatabaseData : public KxRxEventReactor {
  public:
    KxDbDatabaseData() {
        if (KxRxEvent* ev = eventObject()) ev->addReactor(this);
    }
    ~KxDbDatabaseData() override {
        if (!m_detached) {
            if (KxRxEvent* ev = eventObject()) ev->removeReactor(this);
            m_detached = true;
        }
        m_entries.clear();
    }
    KxDbDatabaseData(const KxDbDatabaseData&) = delete;
    KxDbDatabaseData& operator=(const KxDbDatabaseData&) = delete;

    void databaseToBeDestroyed(KxDbDatabase* db) override { m_entries.erase(db); }

    bool hasEntry(KxDbDatabase* db) const { return m_entries.count(db) != 0; }
    size_t numEntries() const { return m_entries.size(); }
    // The entry of db when there is one for this very database, else null; creates nothing.
    // db need not be alive: it is only compared.
    T* existingEntry(const KxDbDatabase* db, uint64_t serial) {
        auto it = m_entries.find(const_cast<KxDbDatabase*>(db));
        if (it == m_entries.end() || !it->second.database()) return nullptr;
        return it->second.databaseSerial() == serial ? &it->second : nullptr;
    }

  protected:
    T& entryFor(KxDbDatabase* db) {
        auto it = m_entries.find(db);
        // An entry whose database said goodbye (or another database at the same address) is
        // made anew: nothing of one drawing is ever answered for another.
        if (it != m_entries.end() && db && !it->second.belongsTo(db)) {
            m_entries.erase(it);
            it = m_entries.end();
        }
        if (it != m_entries.end()) return it->second;
        T& entry = m_entries.try_emplace(db, db).first->second;
        entry.attach();
        return entry;
    }

  private:
    static KxRxEvent* eventObject() {
        KxRxObject* obj = kxrxSysRegistry()->at(KXRX_EVENT_KEY);
        return obj && obj->isKindOf(KxRxEvent::desc()) ? static_cast<KxRxEvent*>(obj) : nullptr;
    }

    std::map<KxDbDatabase*, T> m_entries;
    bool m_detached = false;
};

class KXPURGE_API KxDbPurgeGraphCaches : public KxDbDatabaseData<KxDbObjectIdGraphCache> {
  public:
    // The cache of db (null: the working database), created when needed.
    virtual KxDbObjectIdGraphCache& cacheFor(KxDbDatabase* db);
};

class KXPURGE_API KxDbPurgeDependencyGroupsCaches
    : public KxDbDatabaseData<KxDbObjectIdDependencyGroupsCache> {
  public:
    virtual KxDbObjectIdDependencyGroupsCache& cacheFor(KxDbDatabase* db);
};

// Suspends the invalidation of every cache of a database while it lives; nests. A change made
// meanwhile empties the caches when the last disabler of the database ends. Safe to outlive its
// database or the module's caches: then it ends having nothing to resume.
class KXPURGE_API KxDbPurgeCache_update_disabler {
  public:
    explicit KxDbPurgeCache_update_disabler(KxDbDatabase* db = workingDatabaseForDisabler());
    virtual ~KxDbPurgeCache_update_disabler();
    KxDbPurgeCache_update_disabler(const KxDbPurgeCache_update_disabler&) = delete;
    KxDbPurgeCache_update_disabler& operator=(const KxDbPurgeCache_update_disabler&) = delete;

    static KxDbDatabase* workingDatabaseForDisabler();

  private:
    KxDbDatabase* m_database;
    uint64_t m_serial = 0;
};

// The cached relation graph of db (null: the working database); null when there is no database.
// Valid until the next request after a change of the database: a caller that asks again while it
// works with a graph, and may have changed the drawing, holds a KxDbPurgeGraphPin instead.
KXPURGE_API const KxDbObjectRelationGraph* getCurrentObjectIdGraph(KxDbDatabase* db = nullptr);
KXPURGE_API const KxDbObjectRelationGraph* getCurrentObjectIdHardRelationGraph(KxDbDatabase* db = nullptr);
// The dependency groups of an object, computed once per change of its database. The reference is
// valid until the next call or change.
KXPURGE_API const std::vector<KxObjectDependencyGroup>& getDependencyGroups(KxDbObjectId id);

// Keeps the cached relation graph of a database alive while it lives, also when a change of the
// drawing empties the cache meanwhile (the pin then still shows the drawing as it was when pinned;
// the next request builds a new graph).
class KXPURGE_API KxDbPurgeGraphPin {
  public:
    enum class Kind { kAll, kHardOnly };
    explicit KxDbPurgeGraphPin(KxDbDatabase* db = nullptr, Kind kind = Kind::kAll);

    const KxDbObjectRelationGraph* get() const { return m_graph.get(); }
    const KxDbObjectRelationGraph* operator->() const { return m_graph.get(); }
    explicit operator bool() const { return m_graph != nullptr; }

  private:
    std::shared_ptr<const KxDbObjectRelationGraph> m_graph;
};

// Whether invalidation of db's caches is suspended now.
KXPURGE_API bool kxPurgeCacheUpdatesDisabled(const KxDbDatabase* db);
