// Exact duplicates among the entities that are not combined geometrically: candidates share
// snapped extents and class; their entity data decide.
#include <memory>
#include <set>

#include "COverkillEngine.h"
#include "OverkillDataList.h"
#include "OverkillEntityInfo.h"
#include "OverkillGroups.h"
#include "db/KxDbEntity.h"
#include "db/KxDbEntityData.h"
#include "db/KxDbSymbolTableRecord.h"

namespace {
constexpr unsigned kGenericProgressText = 62344;

// The data of `curve` drawn the other way: a reversed copy is added to the same block just long
// enough to read its data, then erased again (its id goes to `erasedIds` for reclamation).
bool readReversedData(const KxDbCurve& curve, const std::vector<int16_t>& codes, double tol, double fullTurn,
                      KxDbObjectIdArray& erasedIds, OverkillDataList& out) {
    std::unique_ptr<KxDbObject> copyObj(curve.clone());
    KxDbCurve* copy = KxDbCurve::cast(copyObj.get());
    if (!copy || copy->reverseCurve() != Kxen::eOk) return false;
    KxDbObjectPointer<KxDbBlockTableRecord> owner(curve.ownerId(), KxDb::kForWrite);
    if (!owner) return false;
    KxDbObjectId copyId;
    if (owner->appendKxDbEntity(copyId, copy) != Kxen::eOk) return false;
    copyObj.release();  // the database owns it now
    overkill::closeIfOpen(copy);
    owner.close();
    kx_name name = {0, 0};
    bool ok =
        kxdbGetAdsName(name, copyId) == Kxen::eOk && overkillReadDataList(name, codes, tol, fullTurn, out);
    if (KxDbObjectPointer<KxDbObject> c(copyId, KxDb::kForWrite); c) c->erase();
    erasedIds.append(copyId);
    return ok;
}
}  // namespace

void COverkillEngine::removeGenericDuplicates() {
    if (genericRecords.size() < 2) return;
    meterStart(kGenericProgressText);
    overkill::refineGroupsOnKeys(genericRecords, genericGroups, 6);
    overkill::sortGroupsByPriority(genericRecords, genericGroups);
    const std::vector<int16_t> codes = overkillUncomparedCodes(ignoreMask);
    // The meter counts records: one group may hold all of them.
    uint64_t total = 0;
    for (const OVERKILLGROUP& g : genericGroups) total += g.count;
    meterLimit(total);
    meterStart(kGenericProgressText);
    for (const OVERKILLGROUP& g : genericGroups) {
        std::set<OverkillDataList, OverkillDataListLess> seen;
        for (uint64_t i = g.first; i < g.first + g.count && i < genericRecords.size(); ++i) {
            meterAdvance();
            OVERKILLRECORD& r = *genericRecords[i];
            kx_name name = {0, 0};
            if (kxdbGetAdsName(name, r.id) != Kxen::eOk) continue;
            OverkillDataList data;
            if (!overkillReadDataList(name, codes, tolerance, fullTurn, data)) continue;
            if (seen.count(data)) {
                // A duplicate. Only a deletion that happened is counted.
                if (r.state != kMaintained && kxdbEntDel(name) == RTNORM) {
                    r.state = kRemoved;
                    erasedIds.append(r.id);
                    ++deletedCount;
                    continue;
                }
            } else {
                seen.insert(std::move(data));
            }
            KxDbObjectPointer<KxDbCurve> curve(r.id, KxDb::kForRead);
            if (!curve) continue;
            OverkillDataList reversed;
            if (readReversedData(*curve.object(), codes, tolerance, fullTurn, erasedIds, reversed))
                seen.insert(std::move(reversed));
        }
    }
}
