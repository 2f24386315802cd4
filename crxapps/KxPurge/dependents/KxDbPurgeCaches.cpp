/*
 * Keeps, for each database, its relation graphs and finished dependency lists, and drops them when
 * the drawing changes. A request goes from an accessor to a registry held in the module slots,
 * which finds or creates the entry of that database; on a miss the result is built and stored
 * there. Object notifications reach the entry as a reactor and end in invalidate, which empties it
 * at once or, while a disabler is alive, only notes the change. Databases are told apart by
 * address and serial together, so a new drawing at a reused address never gets old answers.
 */
#include "dependents/KxDbPurgeCaches.h"

#include "db/KxDbDatabase.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbRelationGraph.h"
#include "dependents/KxDependentObjectsProperties.h"
#include "frame/KxPurgeModuleSlots.h"
#include "hardpurge/KxPurgeHardDbUtil.h"

namespace {
KxDbDatabase* workingDatabase() {
    return kxdbHostApplicationServices()->workingDatabase();
}

// Creates the registry on first use and hands the slot a deleter along with it. Code that must not
// bring the registry back to life reads the slot directly instead.
KxDbPurgeGraphCaches& graphCaches() {
    auto& slot = kxPurgeModuleSlots().graphCaches;
    if (!slot.object) slot.set(new KxDbPurgeGraphCaches, [](KxDbPurgeGraphCaches* p) { delete p; });
    return *slot.object;
}

KxDbPurgeDependencyGroupsCaches& dependencyGroupsCaches() {
    auto& slot = kxPurgeModuleSlots().dependencyGroupsCaches;
    if (!slot.object)
        slot.set(new KxDbPurgeDependencyGroupsCaches, [](KxDbPurgeDependencyGroupsCaches* p) { delete p; });
    return *slot.object;
}

using GraphMember = std::shared_ptr<KxDbObjectRelationGraph> KxDbObjectIdGraphCache::*;

// The member pointer selects which of the two graphs is served, and build must be the function
// that fills that same kind.
std::shared_ptr<KxDbObjectRelationGraph> cachedGraph(KxDbDatabase* db, GraphMember member,
                                                     Kxen::ErrorStatus (*build)(KxDbDatabase*,
                                                                                KxDbObjectRelationGraph&)) {
    KxDbObjectIdGraphCache& c = graphCaches().cacheFor(db);
    if (!c.database()) return nullptr;
    // Happens on a hit too, and for either kind: asking for the hard graph also frees a retired
    // full graph that is not pinned.
    c.releaseRetired();
    std::shared_ptr<KxDbObjectRelationGraph>& graph = c.*member;
    if (graph) return graph;
    auto fresh = std::make_shared<KxDbObjectRelationGraph>();
    // Stored before it is filled, so a request for the same graph during the build gets this
    // object instead of starting a second build. It also lets the ending disabler drop the graph
    // if the drawing changed meanwhile.
    graph = fresh;
    {
        // Notifications raised while the graph is built must not drop it half-way; should the
        // build have changed the drawing, the cache is emptied as the disabler ends.
        KxDbPurgeCache_update_disabler disabler(c.database());
        (void)build(c.database(), *fresh);  // what the host filled in is what we keep
    }
    // The cache's own pointer may have been emptied as the disabler ended, while fresh still holds
    // the graph just built.
    return fresh;
}

// Both registries' entries of one database, for the disablers. The registries are created when
// missing only to suspend: resuming never creates one (the module may have dropped them).
template <typename Entry>
void resumeIn(KxPurgeSlot<Entry>& slot, const KxDbDatabase* db, uint64_t serial) {
    if (!slot.object) return;
    if (auto* entry = slot.object->existingEntry(db, serial)) entry->resume();
}
}  // namespace

bool kxPurgeCacheUpdatesDisabled(const KxDbDatabase* db) {
    KxDbPurgeGraphCaches* caches = kxPurgeModuleSlots().graphCaches.object;
    if (!db || !caches) return false;
    // Disablers suspend both registries together, so the graph entry answers for the dependency
    // lists as well.
    const KxDbObjectIdGraphCache* entry = caches->existingEntry(db, db->serial());
    return entry && entry->isSuspended();
}

// ---- one cache ----

IKxDbPurgeCache::IKxDbPurgeCache(KxDbDatabase* db) : m_database(db) {}

IKxDbPurgeCache::~IKxDbPurgeCache() {
    // After goodbye the pointer is null, so a database that has gone is not touched here.
    if (m_database && m_attached) m_database->removeReactor(this);
}

void IKxDbPurgeCache::attach() {
    if (!m_database) m_database = workingDatabase();
    if (m_database && !m_attached) {
        m_database->addReactor(this);
        m_attached = true;
        m_serial = m_database->serial();
    }
}

bool IKxDbPurgeCache::belongsTo(const KxDbDatabase* db) const {
    // The addresses are compared before the serial is read; a null db thus fails the test without
    // being dereferenced.
    return m_database && m_database == db && m_serial == db->serial();
}

void IKxDbPurgeCache::resume() {
    if (m_suspended == 0) return;  // a disabler of the registry before this one
    // With two nested disablers and a change in between, the first resume goes from 2 to 1 and
    // does nothing; the second reaches 0 and empties the cache.
    if (--m_suspended == 0 && m_changedWhileSuspended) {
        m_changedWhileSuspended = false;
        clearCache();
    }
}

void IKxDbPurgeCache::invalidate() {
    if (m_suspended > 0) {
        m_changedWhileSuspended = true;
        return;
    }
    clearCache();
}

void IKxDbPurgeCache::objectAppended(const KxDbDatabase*, const KxDbObject*) {
    invalidate();
}
void IKxDbPurgeCache::objectModified(const KxDbDatabase*, const KxDbObject*) {
    invalidate();
}
// The erased flag is ignored because restoring an object changes the relations just as erasing it
// does.
void IKxDbPurgeCache::objectErased(const KxDbDatabase*, const KxDbObject*, bool) {
    invalidate();
}
void IKxDbPurgeCache::goodbye(const KxDbDatabase*) {
    // The database removes its reactors itself; nothing of it may be touched from here on.
    clearCache();
    m_database = nullptr;
    m_attached = false;
    // A disabler may still be alive at this point. Its later resume finds no entry, since
    // existingEntry refuses one without a database.
    m_suspended = 0;
    m_changedWhileSuspended = false;
}

KxDbObjectIdGraphCache::KxDbObjectIdGraphCache(KxDbDatabase* db) : IKxDbPurgeCache(db) {}
KxDbObjectIdGraphCache::~KxDbObjectIdGraphCache() {
    clearCache();
}
void KxDbObjectIdGraphCache::clearCache() {
    if (relationGraph) m_retired.push_back(std::move(relationGraph));
    if (hardRelationGraph) m_retired.push_back(std::move(hardRelationGraph));
    relationGraph.reset();
    hardRelationGraph.reset();
}
void KxDbObjectIdGraphCache::goodbye(const KxDbDatabase* db) {
    IKxDbPurgeCache::goodbye(db);
    // The base call only moves the graphs to the retired list. This entry will serve no further
    // request that could free them, so they are released now; pinned ones live on with their pins.
    releaseRetired();
}

KxDbObjectIdDependencyGroupsCache::KxDbObjectIdDependencyGroupsCache(KxDbDatabase* db)
    : IKxDbPurgeCache(db) {}
KxDbObjectIdDependencyGroupsCache::~KxDbObjectIdDependencyGroupsCache() = default;
void KxDbObjectIdDependencyGroupsCache::clearCache() {
    lists.clear();
}

// ---- registries ----

KxDbObjectIdGraphCache& KxDbPurgeGraphCaches::cacheFor(KxDbDatabase* db) {
    return entryFor(db ? db : workingDatabase());
}

KxDbObjectIdDependencyGroupsCache& KxDbPurgeDependencyGroupsCaches::cacheFor(KxDbDatabase* db) {
    return entryFor(db ? db : workingDatabase());
}

// ---- disabler ----

KxDbDatabase* KxDbPurgeCache_update_disabler::workingDatabaseForDisabler() {
    return workingDatabase();
}

KxDbPurgeCache_update_disabler::KxDbPurgeCache_update_disabler(KxDbDatabase* db) : m_database(db) {
    if (!m_database) return;
    m_serial = m_database->serial();
    // cacheFor creates a missing entry, so a cache first filled inside the scope is already
    // suspended.
    graphCaches().cacheFor(m_database).suspend();
    dependencyGroupsCaches().cacheFor(m_database).suspend();
}

KxDbPurgeCache_update_disabler::~KxDbPurgeCache_update_disabler() {
    if (!m_database) return;
    // The database may be gone by now: its entries are then gone too, and nothing is resumed.
    KxPurgeModuleSlots& slots = kxPurgeModuleSlots();
    resumeIn(slots.graphCaches, m_database, m_serial);
    resumeIn(slots.dependencyGroupsCaches, m_database, m_serial);
}

// ---- accessors ----

const KxDbObjectRelationGraph* getCurrentObjectIdGraph(KxDbDatabase* db) {
    // The temporary shared pointer ends with this statement. The raw pointer stays valid because
    // the cache, or its retired list, still owns the graph.
    return cachedGraph(db, &KxDbObjectIdGraphCache::relationGraph, &kxdbGetObjectRelationGraph).get();
}

const KxDbObjectRelationGraph* getCurrentObjectIdHardRelationGraph(KxDbDatabase* db) {
    return cachedGraph(db, &KxDbObjectIdGraphCache::hardRelationGraph, &kxdbGetObjectHardRelationGraph).get();
}

KxDbPurgeGraphPin::KxDbPurgeGraphPin(KxDbDatabase* db, Kind kind)
    : m_graph(
          kind == Kind::kHardOnly
              ? cachedGraph(db, &KxDbObjectIdGraphCache::hardRelationGraph, &kxdbGetObjectHardRelationGraph)
              : cachedGraph(db, &KxDbObjectIdGraphCache::relationGraph, &kxdbGetObjectRelationGraph)) {}

const std::vector<KxObjectDependencyGroup>& getDependencyGroups(KxDbObjectId id) {
    KxDbObjectIdDependencyGroupsCache& c = dependencyGroupsCaches().cacheFor(id.database());
    static std::vector<KxObjectDependencyGroup> scratch;
    scratch.clear();
    // A null id gets the empty scratch list, as does an id whose database is not the one the cache
    // is bound to.
    if (id.isNull() || id.database() != c.database()) return scratch;
    auto found = c.lists.find(id);
    if (found != c.lists.end()) return found->second;

    KxDbObjectIdArray refs;
    KxPurgeHardDbUtil::getObjectsHardReferTo(getCurrentObjectIdGraph(c.database()), id, refs);
    {
        KxDbPurgeCache_update_disabler disabler(id.database());
        // Requested again under the disabler, so that the graph handed to the property object
        // stays cached while it works, whatever notifications arrive.
        const KxDbObjectRelationGraph* graph = getCurrentObjectIdGraph(c.database());
        if (KxDependentObjectsProperties_PE* pe = KxDependentObjectsProperties::getRefObjPropertyPE(id)) {
            pe->setRelationGraph(graph);
            pe->getDependentObjectsProperties(id, refs, scratch);
        }
    }
    // Returns the map's copy, not scratch, which the next call clears. An object without
    // dependents or without a property object is stored with an empty list, so it isn't computed
    // again until a change.
    return c.lists.emplace(id, scratch).first->second;
}
