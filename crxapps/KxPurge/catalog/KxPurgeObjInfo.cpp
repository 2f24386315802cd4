/*
 * Builds two flat listings from the working database: proxy entities grouped by class name, and
 * one item for each record of the listed purge categories. For the second, the categories retrieve
 * and sort their records, and each record is then copied into a new KxPurgeObjInfo together with
 * its hard referrers. The categories live only as long as the call, so the items must not point
 * into them.
 */
#include "catalog/KxPurgeObjInfo.h"

#include <memory>

#include "catalog/KxDbPurgeCategory.h"
#include "catalog/KxPurgeReservedNames.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbProxy.h"
#include "db/KxDbRelationGraph.h"
#include "db/catalog/KxDbCatalogServices.h"
#include "frame/KxPurgeKinds.h"

// ---- KxDbProxyPurgeCategory ----

KxDbProxyPurgeCategory::KxDbProxyPurgeCategory() = default;
KxDbProxyPurgeCategory::KxDbProxyPurgeCategory(const KxDbProxyPurgeCategory&) = default;
KxDbProxyPurgeCategory& KxDbProxyPurgeCategory::operator=(const KxDbProxyPurgeCategory&) = default;
KxDbProxyPurgeCategory::~KxDbProxyPurgeCategory() = default;

KxDbProxyPurgeCategory::KxDbProxyPurgeCategory(KxDbProxyPurgeCategory&& o) noexcept
    : ids(std::move(o.ids)), name(std::move(o.name)) {
    // Puts the source back to the state of a new object, an empty array built with the header's
    // (0, 8), so it can be filled again after the move.
    o.ids = KxDbObjectIdArray(0, 8);
}

KxDbProxyPurgeCategory& KxDbProxyPurgeCategory::operator=(KxDbProxyPurgeCategory&& o) noexcept {
    if (this == &o) return *this;
    ids = std::move(o.ids);
    name = std::move(o.name);
    o.ids = KxDbObjectIdArray(0, 8);
    return *this;
}

// ---- KxPurgeObjInfo ----

KxPurgeObjInfo::KxPurgeObjInfo() = default;
KxPurgeObjInfo::KxPurgeObjInfo(const KxDbObjectId& id) {
    setObjectId(id);
}
KxPurgeObjInfo::KxPurgeObjInfo(const KxPurgeObjInfo&) = default;
KxPurgeObjInfo::KxPurgeObjInfo(KxPurgeObjInfo&&) noexcept = default;
KxPurgeObjInfo& KxPurgeObjInfo::operator=(const KxPurgeObjInfo&) = default;
KxPurgeObjInfo& KxPurgeObjInfo::operator=(KxPurgeObjInfo&&) noexcept = default;
KxPurgeObjInfo::~KxPurgeObjInfo() = default;

void KxPurgeObjInfo::setObjectId(const KxDbObjectId& id) {
    // A rejected id leaves the earlier one in place; it does not reset the object to null.
    if (!id.isNull() && id.isValid()) m_objectId = id;
}

void KxPurgeObjInfo::setDependences(const KxDbObjectRelationGraph& graph, int refType) {
    // Cleared before the id test, so an object without an id ends up with an empty list and not
    // with the referrers of an earlier call.
    m_dependences.removeAll();
    if (!m_objectId.isNull()) graph.getObjectsReferTo(m_objectId, refType, m_dependences);
}

bool KxPurgeObjInfo::retrieveDependences() {
    kxdbGetObjectsReferTo(m_objectId, kHardPointerId, m_dependences);
    return !m_dependences.isEmpty();
}

// ---- listings ----

bool getProxyPurgeCategories(std::vector<KxDbProxyPurgeCategory>& out) {
    out.clear();
    std::vector<KxDbProxyPurgeCategory> groups;
    KxDbDatabase* db = kxdbHostApplicationServices()->workingDatabase();
    KxDbObjectIdArray proxies;
    if (db && kxdbGetProxyEntities(db, proxies) == Kxen::eOk && !proxies.isEmpty()) {
        KxDbObjectRelationGraph graph;
        kxdbGetObjectRelationGraph(db, graph);
        for (const KxDbObjectId& id : proxies) {
            // A proxy that something holds by hard pointer is still needed and is not listed.
            if (kxdbHasObjectsReferTo(graph, id, kHardPointerId)) continue;
            KxString name;
            {
                // The inner block closes the proxy as soon as its name is copied, before the
                // groups are touched.
                KxDbObjectPointer<KxDbProxyEntity> proxy(id, KxDb::kForRead);
                if (!proxy) continue;
                name = proxy->originalClassName();
            }
            // A linear search keeps the groups in order of first appearance: proxies named A, B, A
            // give group A with two ids, then group B with one.
            auto group = groups.begin();
            while (group != groups.end() && group->name != name) ++group;
            if (group == groups.end()) {
                groups.emplace_back();
                groups.back().name = name;
                // emplace_back may move the vector's storage, which makes the old iterator
                // invalid, so it is taken again from the new end.
                group = groups.end() - 1;
            }
            group->ids.append(id);
        }
    }
    for (const auto& g : groups) out.push_back(g);
    return true;
}

bool getArrPurgeObjects(std::vector<KxPurgeObjInfo*>& out) {
    std::vector<std::unique_ptr<KxDbPurgeCategory>> categories;
    for (const KxPurgeKind& kind : kxPurgeKinds())
        if (kind.listed()) categories.push_back(kind.makeCategory());
    // Done before the first retrieve(), because localizedReservedName() gives an empty text until
    // the names are filled.
    kxpurge::fillLocalizedReservedNames();
    for (auto& category : categories) {
        category->retrieve();
        // Sorting within each category fixes the order of the result: by kind as kxPurgeKinds()
        // gives them, then by display name.
        category->sortByObjectName();
    }
    // One graph answers every item's referrers: asking the host item by item walks the whole
    // drawing each time.
    KxDbObjectRelationGraph graph;
    KxDbDatabase* db = kxdbHostApplicationServices()->workingDatabase();
    const bool haveGraph = db && kxdbGetObjectRelationGraph(db, graph) == Kxen::eOk;
    for (const auto& category : categories) {
        for (const DBOBJECTINFO* record : category->dataArray()) {
            auto info = std::make_unique<KxPurgeObjInfo>();
            info->setObjectId(record->objectId);
            info->setName(record->name);
            info->setIsPurgeable(record->isPurgeable);
            info->setIsDependent(record->isDependent);
            info->setIsEmpty(record->isEmpty);
            info->setIsLayout(record->isLayout);
            info->setIsAnonymous(record->isAnonymous);
            // The graph describes the working database only. A record from another database, or a
            // graph that could not be built, takes the slower query for that one object.
            if (haveGraph && record->objectId.database() == db)
                info->setDependences(graph, kHardPointerId);
            else
                info->retrieveDependences();
            out.push_back(info.release());
        }
    }
    return true;
}
