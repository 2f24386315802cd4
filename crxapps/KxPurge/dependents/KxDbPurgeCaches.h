#pragma once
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
// its objects, unless an update disabler for that database is alive.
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

    void objectAppended(const KxDbDatabase* db, const KxDbObject* obj) override;
    void objectModified(const KxDbDatabase* db, const KxDbObject* obj) override;
    void objectErased(const KxDbDatabase* db, const KxDbObject* obj, bool erased) override;

  protected:
    void invalidate();

    KxDbDatabase* m_database = nullptr;
    bool m_attached = false;
};

// The relation graph and the hard relation graph of one database, each built on first request.
class KXPURGE_API KxDbObjectIdGraphCache : public IKxDbPurgeCache {
  public:
    explicit KxDbObjectIdGraphCache(KxDbDatabase* db);
    ~KxDbObjectIdGraphCache() override;
    void clearCache() override;

    std::unique_ptr<KxDbObjectRelationGraph> relationGraph;
    std::unique_ptr<KxDbObjectRelationGraph> hardRelationGraph;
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

  protected:
    T& entryFor(KxDbDatabase* db) {
        auto it = m_entries.find(db);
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

// Suspends the invalidation of every cache of a database while it lives; nests.
class KXPURGE_API KxDbPurgeCache_update_disabler {
  public:
    explicit KxDbPurgeCache_update_disabler(KxDbDatabase* db = workingDatabaseForDisabler());
    virtual ~KxDbPurgeCache_update_disabler();
    KxDbPurgeCache_update_disabler(const KxDbPurgeCache_update_disabler&) = delete;
    KxDbPurgeCache_update_disabler& operator=(const KxDbPurgeCache_update_disabler&) = delete;

    static KxDbDatabase* workingDatabaseForDisabler();

  private:
    KxDbDatabase* m_database;
};

// The cached relation graph of db (null: the working database); null when there is no database.
// Valid until the next change of the database.
KXPURGE_API const KxDbObjectRelationGraph* getCurrentObjectIdGraph(KxDbDatabase* db = nullptr);
KXPURGE_API const KxDbObjectRelationGraph* getCurrentObjectIdHardRelationGraph(KxDbDatabase* db = nullptr);
// The dependency groups of an object, computed once per change of its database.
KXPURGE_API const std::vector<KxObjectDependencyGroup>& getDependencyGroups(KxDbObjectId id);

// Whether invalidation of db's caches is suspended now.
KXPURGE_API bool kxPurgeCacheUpdatesDisabled(const KxDbDatabase* db);
