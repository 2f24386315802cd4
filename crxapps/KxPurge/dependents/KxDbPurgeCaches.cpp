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

// Shared by both registries: one disabler suspends every cache of its database. Entries are
// never removed; a count is only above 0 while a disabler is alive.
std::map<const KxDbDatabase*, int>& disableCounts() {
    static std::map<const KxDbDatabase*, int> counts;
    return counts;
}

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

using GraphMember = std::unique_ptr<KxDbObjectRelationGraph> KxDbObjectIdGraphCache::*;

const KxDbObjectRelationGraph* cachedGraph(KxDbDatabase* db, GraphMember member,
                                           Kxen::ErrorStatus (*build)(KxDbDatabase*,
                                                                      KxDbObjectRelationGraph&)) {
    KxDbObjectIdGraphCache& c = graphCaches().cacheFor(db);
    if (!c.database()) return nullptr;
    std::unique_ptr<KxDbObjectRelationGraph>& graph = c.*member;
    if (!graph) {
        graph = std::make_unique<KxDbObjectRelationGraph>();
        // Notifications raised while the graph is built must not drop it half-way.
        KxDbPurgeCache_update_disabler disabler(c.database());
        (void)build(c.database(), *graph);  // what the host filled in is what we keep
    }
    return graph.get();
}
}  // namespace

bool kxPurgeCacheUpdatesDisabled(const KxDbDatabase* db) {
    auto it = disableCounts().find(db);
    return it != disableCounts().end() && it->second > 0;
}

// ---- one cache ----

IKxDbPurgeCache::IKxDbPurgeCache(KxDbDatabase* db) : m_database(db) {}

IKxDbPurgeCache::~IKxDbPurgeCache() {
    if (m_database && m_attached) m_database->removeReactor(this);
}

void IKxDbPurgeCache::attach() {
    if (!m_database) m_database = workingDatabase();
    if (m_database && !m_attached) {
        m_database->addReactor(this);
        m_attached = true;
    }
}

void IKxDbPurgeCache::invalidate() {
    if (m_database && kxPurgeCacheUpdatesDisabled(m_database)) return;
    clearCache();
}

void IKxDbPurgeCache::objectAppended(const KxDbDatabase*, const KxDbObject*) {
    invalidate();
}
void IKxDbPurgeCache::objectModified(const KxDbDatabase*, const KxDbObject*) {
    invalidate();
}
void IKxDbPurgeCache::objectErased(const KxDbDatabase*, const KxDbObject*, bool) {
    invalidate();
}

KxDbObjectIdGraphCache::KxDbObjectIdGraphCache(KxDbDatabase* db) : IKxDbPurgeCache(db) {}
KxDbObjectIdGraphCache::~KxDbObjectIdGraphCache() {
    clearCache();
}
void KxDbObjectIdGraphCache::clearCache() {
    relationGraph.reset();
    hardRelationGraph.reset();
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
    if (m_database) ++disableCounts()[m_database];
}

KxDbPurgeCache_update_disabler::~KxDbPurgeCache_update_disabler() {
    if (m_database) --disableCounts()[m_database];
}

// ---- accessors ----

const KxDbObjectRelationGraph* getCurrentObjectIdGraph(KxDbDatabase* db) {
    return cachedGraph(db, &KxDbObjectIdGraphCache::relationGraph, &kxdbGetObjectRelationGraph);
}

const KxDbObjectRelationGraph* getCurrentObjectIdHardRelationGraph(KxDbDatabase* db) {
    return cachedGraph(db, &KxDbObjectIdGraphCache::hardRelationGraph, &kxdbGetObjectHardRelationGraph);
}

const std::vector<KxObjectDependencyGroup>& getDependencyGroups(KxDbObjectId id) {
    KxDbObjectIdDependencyGroupsCache& c = dependencyGroupsCaches().cacheFor(id.database());
    static std::vector<KxObjectDependencyGroup> scratch;
    scratch.clear();
    if (id.isNull() || id.database() != c.database()) return scratch;
    auto found = c.lists.find(id);
    if (found != c.lists.end()) return found->second;

    KxDbObjectIdArray refs;
    KxPurgeHardDbUtil::getObjectsHardReferTo(getCurrentObjectIdGraph(c.database()), id, refs);
    {
        KxDbPurgeCache_update_disabler disabler(id.database());
        const KxDbObjectRelationGraph* graph = getCurrentObjectIdGraph(c.database());
        if (KxDependentObjectsProperties_PE* pe = KxDependentObjectsProperties::getRefObjPropertyPE(id)) {
            pe->setRelationGraph(graph);
            pe->getDependentObjectsProperties(id, refs, scratch);
        }
    }
    return c.lists.emplace(id, scratch).first->second;
}
