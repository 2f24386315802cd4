#include "COverkillEngine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <climits>

#include "OverkillGroups.h"
#include "OverkillText.h"
#include "OverkillTolerance.h"
#include "db/KxDbDatabase.h"
#include "db/overkill/KxDbDisplayBatch.h"
#include "ed/KxEdOutput.h"
#include "ed/KxEdProgressMeter.h"

namespace {
constexpr unsigned kDeletedResultText = 62336;
constexpr unsigned kCombinedResultText = 62337;
}  // namespace

COverkillEngine gOverkillEngine;

COverkillEngine::COverkillEngine() : fullTurn(roundToTolerance(overkill::kTwoPi, overkill::kMinTolerance)) {}

COverkillEngine::~COverkillEngine() {
    freeRecords();
}

bool COverkillEngine::setTolerance(double value) {
    if (value < 0) return false;
    tolerance = std::fabs(value);
    effectiveTolerance = std::max(tolerance, overkill::kMinTolerance);
    fullTurn = roundToTolerance(overkill::kTwoPi, effectiveTolerance);
    return true;
}

void COverkillEngine::refineGroups(std::vector<OVERKILLRECORD*>& records, std::vector<OVERKILLGROUP>& groups,
                                   int k, bool split) {
    overkill::refineGroups(records, groups, k, split);
}

void COverkillEngine::shiftArcsByFullTurn() {
    for (OVERKILLRECORD* r : arcRecords) {
        if (r->end < fullTurn) {
            r->start += fullTurn;
            r->end += fullTurn;
        }
    }
}

void COverkillEngine::start(const kx_name ss) {
    deletedCount = 0;
    combinedCount = 0;
    m_properties.clear();
    progressMeter = kxedNewProgressMeter();
    kxdbBeginDisplayBatch();
    auto T = [] { return std::chrono::steady_clock::now(); };
    auto t0 = T();
    collectSelection(ss);
    auto t1 = T();
    removeGenericDuplicates();
    auto t2 = T();
    if (optimizePolylines) collectPolylineSegments(ss);
    auto t3 = T();
    mergeOverlaps(lineRecords, lineGroups, false, false);
    meterStop();
    auto t4 = T();
    mergeOverlaps(arcRecords, arcGroups, true, false);
    shiftArcsByFullTurn();
    mergeOverlaps(arcRecords, arcGroups, true, true);
    meterStop();
    auto t5 = T();
    if (optimizePolylines) rebuildPolylines();
    auto t6 = T();
    delete progressMeter;
    progressMeter = nullptr;
    freeRecords();
    stop();
    auto t7 = T();
    auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    std::fprintf(stderr, "collect %.1f generic %.1f plcollect %.1f lines %.1f arcs %.1f rebuild %.1f free %.1f\n", ms(t0,t1), ms(t1,t2), ms(t2,t3), ms(t3,t4), ms(t4,t5), ms(t5,t6), ms(t6,t7));
    kxdbEndDisplayBatch();
    printResult();
}

void COverkillEngine::stop() {
    freeRecords();
    // Erased objects of one run all live in one database; reclaim them where they live.
    KxDbObjectIdArray byDatabase;
    while (!erasedIds.isEmpty()) {
        KxDbDatabase* db = erasedIds[0].database();
        byDatabase.removeAll();
        KxDbObjectIdArray rest;
        for (const KxDbObjectId& id : erasedIds) (id.database() == db ? byDatabase : rest).append(id);
        if (db) db->reclaimMemoryFromErasedObjects(byDatabase);
        erasedIds = rest;
    }
    erasedIds.setGrowLength(8);
}

void COverkillEngine::freeRecords() {
    genericRecords.clear();
    lineRecords.clear();
    arcRecords.clear();
    genericGroups.clear();
    lineGroups.clear();
    arcGroups.clear();
    polylines.clear();
    m_pool.clear();
    m_properties.clear();
}

void COverkillEngine::printResult() {
    kxutPrintf(overkillText(kDeletedResultText).c_str(), static_cast<unsigned>(deletedCount));
    if (combinePartialOverlaps || combineEndToEnd)
        kxutPrintf(overkillText(kCombinedResultText).c_str(), static_cast<unsigned>(combinedCount));
}

void COverkillEngine::meterStart(unsigned resourceId) {
    if (progressMeter) progressMeter->start(overkillText(resourceId).c_str());
}
void COverkillEngine::meterLimit(uint64_t n) {
    if (progressMeter) progressMeter->setLimit(static_cast<int>(std::min<uint64_t>(n, INT_MAX)));
}
void COverkillEngine::meterAdvance() {
    if (progressMeter) progressMeter->meterProgress();
}
void COverkillEngine::meterStop() {
    if (progressMeter) progressMeter->stop();
}
