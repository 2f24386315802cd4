#pragma once
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "OverkillEntityInfo.h"
#include "OverkillExport.h"
#include "OverkillPolylineEdit.h"
#include "OverkillProperties.h"
#include "OverkillRecord.h"
#include "OverkillSweep.h"
#include "db/KxResBuf.h"

class KxDbCurve;
class KxDbEntity;
class KxDbHostApplicationProgressMeter;
namespace overkill {
struct PolylineVertex;
}

// Removes duplicate and overlapping geometry from a selection. One instance lives as long as the
// module (gOverkillEngine); callers set the options and call start().
class KXOVERKILL_API COverkillEngine {
  public:
    COverkillEngine();
    virtual ~COverkillEngine();
    COverkillEngine(const COverkillEngine&) = delete;
    COverkillEngine& operator=(const COverkillEngine&) = delete;

    // ---- options ----
    double tolerance = 1e-6;
    double effectiveTolerance = 1e-6;
    uint32_t ignoreMask = 0;
    bool optimizePolylines = true;
    bool combinePartialOverlaps = true;
    bool combineEndToEnd = true;
    bool maintainAssociativities = true;
    bool ignorePolylineWidths = false;
    bool maintainPolylines = false;
    double fullTurn;

    // ---- working data of a run ----
    std::vector<OVERKILLRECORD*> genericRecords, lineRecords, arcRecords;
    std::vector<OVERKILLGROUP> genericGroups, lineGroups, arcGroups;
    std::vector<OVERKILLPOLYLINE> polylines;
    KxDbObjectIdArray erasedIds{0, 8};
    uint32_t deletedCount = 0;
    uint32_t combinedCount = 0;
    KxDbHostApplicationProgressMeter* progressMeter = nullptr;  // owned during start()

    // The operations another module calls are virtual, so that a caller that found the engine by
    // its exported name reaches them without linking against this module.
    // False (and no change) for a negative value.
    virtual bool setTolerance(double value);
    // One complete run over the entities of the selection set (which stays the caller's).
    virtual void start(const kx_name ss);
    // Drops what a run left behind.
    virtual void stop();
    virtual void printResult();

    // ---- stages, in the order start() runs them ----
    void collectSelection(const kx_name ss);
    void removeGenericDuplicates();
    void mergeOverlaps(std::vector<OVERKILLRECORD*>& records, std::vector<OVERKILLGROUP>& groups, bool arcs,
                       bool secondPass);
    void shiftArcsByFullTurn();
    void rebuildPolylines();
    void refineGroups(std::vector<OVERKILLRECORD*>& records, std::vector<OVERKILLGROUP>& groups, int k,
                      bool split);

    // Frees the records, groups and polyline entries of a run.
    void freeRecords();
    OVERKILLRECORD* newRecord() { return m_pool.make(); }
    uint32_t propertiesOf(const KxDbEntity& entity) { return m_properties.indexOf(entity, ignoreMask); }

    // Progress of the stages; safe to call when there is no meter.
    void meterStart(unsigned resourceId);
    void meterLimit(uint64_t n);
    void meterAdvance();
    void meterStop();

  private:
    void collectEntity(KxDbObjectId id, bool combine);
    // Explodes the polylines of the selection; with `positions` only those places of it (the
    // polylines collectSelection found), so that the others are not looked at again.
    void explodePolylines(const kx_name ss, const std::vector<int32_t>* positions);
    // The segment records of one exploded polyline (`exploded` is handed over), its vertices and
    // properties being those given.
    void addPolylineSegments(OVERKILLPOLYLINE& entry, const std::vector<KxDbEntity*>& exploded,
                             const std::vector<overkill::PolylineVertex>& vertices, uint32_t props);
    // The width keys of a segment record from the widths of its vertex.
    void setWidthKeys(OVERKILLRECORD& r, const overkill::PolylineVertex& v, bool isArc);
    // The overlap scan over one run of records of one carrier and one set of properties.
    void mergeRun(std::vector<OVERKILLRECORD*>& records, uint64_t first, uint64_t count, bool arcs);
    void mergeRunWithoutOverlaps(std::vector<OVERKILLRECORD*>& records, uint64_t first, uint64_t count,
                                 bool arcs);
    // Erases a record's entity, or drops a segment; false when the entity stays.
    bool removeRecord(OVERKILLRECORD& r);
    bool absorb(OVERKILLRECORD& i, OVERKILLRECORD& j, bool joinable, bool sameExtent);
    bool lengthenLine(OVERKILLRECORD& i, const OVERKILLRECORD& j);
    // Returns false when the arcs would close a circle that cannot be made (the scan goes on).
    bool lengthenArc(OVERKILLRECORD& i, const OVERKILLRECORD& j);
    // When i and j together go round the full turn but make no circle (a circle cannot show a
    // width), j is cut back to the gap that i leaves, so that nothing is drawn twice.
    bool trimArcToGap(const OVERKILLRECORD& i, OVERKILLRECORD& j);
    bool eraseEntity(KxDbObjectId id);
    void rebuildPolyline(OVERKILLPOLYLINE& entry);
    // The bulge and end widths that reproduce a segment record in a polyline vertex.
    overkill::SpanData segmentSpan(const OVERKILLRECORD& r) const;

    OverkillRecordPool m_pool;
    OverkillPropertyTable m_properties;
    overkill::EntityKindCache m_kinds;
    std::vector<int32_t> m_polylinePositions;  // places of the polylines in the selection
    // The width functions (c0, c1) of the segments with width, as measured: the keys hold them
    // snapped, which is right for grouping but moves a width by the grid step times the
    // coordinate when the segment is written back.
    std::unordered_map<const OVERKILLRECORD*, std::pair<double, double>> m_widthFunctions;
    // The overlap scan's bookkeeping, kept from run to run of records.
    overkill::AliveLinks m_alive;
    overkill::ReachTree m_reach;
};

KXOVERKILL_API extern COverkillEngine gOverkillEngine;
