/*
 * Drives one overkill run from a selection set to the printed counts. Entities become records,
 * generic duplicates go first, and then lines and arcs are merged, with polylines exploded before
 * the merging and rebuilt after it. The stages share the record vectors, the groups and the pool
 * that owns the records, so their order in start() matters. Options are read during the run and
 * have to be set before it.
 */
#include "COverkillEngine.h"

#include <algorithm>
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
    // A tolerance of 0 is accepted and kept as 0, while the working step never falls below
    // kMinTolerance. fullTurn is rounded with that same step, which collectEntity also uses for
    // the arc keys, so it must be recomputed whenever the step changes.
    effectiveTolerance = std::max(tolerance, overkill::kMinTolerance);
    fullTurn = roundToTolerance(overkill::kTwoPi, effectiveTolerance);
    return true;
}

void COverkillEngine::refineGroups(std::vector<OVERKILLRECORD*>& records, std::vector<OVERKILLGROUP>& groups,
                                   int k, bool split) {
    // The qualifier is needed: an unqualified call would find this member and recurse.
    overkill::refineGroups(records, groups, k, split);
}

void COverkillEngine::shiftArcsByFullTurn() {
    for (OVERKILLRECORD* r : arcRecords) {
        // Lets arcs on both sides of angle zero meet in the second pass. An arc from 0.1 to 0.5
        // misses one from 6.0 to 6.6, but moved to about 6.38 to 6.78 it overlaps it. Arcs that
        // already end at or past the full turn stay put.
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
    collectSelection(ss);
    removeGenericDuplicates();
    // Polylines are optimized by combining their segments: with nothing to combine they stay.
    const bool polylinesTakePart = optimizePolylines && (combinePartialOverlaps || combineEndToEnd);
    // Uses the positions collectSelection recorded, so it cannot run earlier.
    if (polylinesTakePart) explodePolylines(ss, &m_polylinePositions);
    mergeOverlaps(lineRecords, lineGroups, false, false);
    meterStop();
    mergeOverlaps(arcRecords, arcGroups, true, false);
    shiftArcsByFullTurn();
    mergeOverlaps(arcRecords, arcGroups, true, true);
    meterStop();
    if (polylinesTakePart) rebuildPolylines();
    delete progressMeter;
    // The meter helpers test this pointer, so it must not outlive the meter.
    progressMeter = nullptr;
    freeRecords();
    stop();
    kxdbEndDisplayBatch();
    printResult();
}

void COverkillEngine::stop() {
    freeRecords();
    // Erased objects of one run all live in one database; reclaim them where they live. In the
    // order of their stubs, which is the order they were made in: the scan erased them in sorted,
    // that is random, order, and visiting them so costs a cache miss each.
    std::sort(erasedIds.begin(), erasedIds.end());
    KxDbObjectIdArray byDatabase;
    // Each round takes the database of the first id and splits off its ids: for A, B, A the first
    // round handles both A and leaves B. The first id always matches itself, so the list shrinks
    // every time. Ids without a database are dropped.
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
    // The vectors hold raw pointers into m_pool and m_widthFunctions is keyed by them, so all are
    // emptied together; a leftover key could match a later record at the same address.
    genericRecords.clear();
    lineRecords.clear();
    arcRecords.clear();
    genericGroups.clear();
    lineGroups.clear();
    arcGroups.clear();
    polylines.clear();
    m_polylinePositions.clear();
    m_widthFunctions.clear();
    m_pool.clear();
    m_properties.clear();
}

void COverkillEngine::printResult() {
    // The counts survive stop() and are reset only by the next start(), so printing after the
    // cleanup works.
    kxutPrintf(overkillText(kDeletedResultText).c_str(), static_cast<unsigned>(deletedCount));
    if (combinePartialOverlaps || combineEndToEnd)
        kxutPrintf(overkillText(kCombinedResultText).c_str(), static_cast<unsigned>(combinedCount));
}

void COverkillEngine::meterStart(unsigned resourceId) {
    if (progressMeter) progressMeter->start(overkillText(resourceId).c_str());
}
void COverkillEngine::meterLimit(uint64_t n) {
    // The meter takes an int, so a limit of 3000000000 is cut to INT_MAX instead of wrapping.
    if (progressMeter) progressMeter->setLimit(static_cast<int>(std::min<uint64_t>(n, INT_MAX)));
}
void COverkillEngine::meterAdvance() {
    if (progressMeter) progressMeter->meterProgress();
}
void COverkillEngine::meterStop() {
    if (progressMeter) progressMeter->stop();
}
