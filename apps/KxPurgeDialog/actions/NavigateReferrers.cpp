/*
 * Collects the objects that hold hard references to a dialog item, and counts how many of a set
 * lie in a layout. The catalog must have been refreshed, since its database supplies the reference
 * graph.
 */
#include "NavigateReferrers.h"

#include <algorithm>
#include <vector>

#include "dependents/KxDbPurgeCaches.h"
#include "hardpurge/KxPurgeHardDbUtil.h"

KxDbObjectIdArray purgeDialogReferrers(const PurgeDialogCatalog& catalog, const PurgeDialogItem& item) {
    // One pin serves the whole loop, so all objects of the item are looked up in the same graph.
    const KxDbPurgeGraphPin graph(catalog.database());
    std::vector<KxDbObjectId> all;
    for (const KxDbObjectId& id : item.ids) {
        KxDbObjectIdArray referrers;
        KxPurgeHardDbUtil::getObjectsHardReferTo(graph.get(), id, referrers);
        for (const KxDbObjectId& r : referrers) all.push_back(r);
    }
    // A proxy group's objects may share referrers: keep each once, in id order as for one item.
    std::sort(all.begin(), all.end());
    // unique drops only adjacent repeats, hence the sort: ids 7, 3, 7 become 3, 7, 7 and then 3,
    // 7.
    all.erase(std::unique(all.begin(), all.end()), all.end());
    KxDbObjectIdArray out;
    for (const KxDbObjectId& id : all) out.append(id);
    return out;
}

int countInLayout(const KxDbObjectIdArray& ids) {
    int n = 0;
    for (const KxDbObjectId& id : ids) n += KxPurgeHardDbUtil::isEntityInLayout(id) ? 1 : 0;
    return n;
}
