#pragma once
#include <cfloat>
#include <cstdint>
#include <memory>
#include <vector>

#include "db/KxDbObjectId.h"

class KxDbCurve;

enum OverkillRecordState : int32_t {
    kUntouched = 0,
    kExtended = 1,          // absorbed another record; its geometry was lengthened
    kRemoved = 2,           // covered by another record; erased or dropped
    kJoinedIntoLower = 3,   // segment absorbed by its neighbour with the lower index
    kJoinedIntoHigher = 4,  // absorbed by the higher neighbour, or dropped while collecting
    kMaintained = 5,        // may not be erased, cut or extended
    kJoinedExtended = 6,    // absorbed the adjacent segment of its own polyline
    kMaintainedJoined = 7,  // as kJoinedExtended, for a record that was kMaintained
};

// One collected entity or exploded polyline segment. The fields the overlap scan reads come first
// and the record is aligned to a cache line, so that a scan over records in sorted (that is, random
// memory) order touches one line per record; the keys, read in collection order, fill the second.
struct alignas(64) OVERKILLRECORD {
    double start = 0;  // interval on the carrier: a coordinate (line) or an angle (arc)
    double end = 0;
    double priority = DBL_MAX;     // lower survives among equal intervals
    KxDbObjectId id;               // the entity; for a segment its polyline
    KxDbCurve* segment = nullptr;  // owned in-memory segment; null for an entity of the drawing
    // The entity's comparable properties: an index into the engine's table of distinct property
    // sets (0 = not loaded yet). Equal indices mean equal properties, so a comparison is one test.
    uint32_t properties = 0;
    int32_t segmentIndex = 0;
    int32_t state = kUntouched;
    uint8_t reversed = 0;
    uint8_t circle = 0;  // the entity (not a segment) is a circle; spares a look at its class
    double key[8] = {0, 0, 0, 0, 0, 0, 0, 0};

    bool isGone() const {
        return state == kRemoved || state == kJoinedIntoLower || state == kJoinedIntoHigher;
    }
    bool isMaintained() const { return state == kMaintained || state == kMaintainedJoined; }
};

// A run of records (first index, count) that may still equal each other.
struct OVERKILLGROUP {
    uint64_t first = 0;
    uint64_t count = 0;
};

// An exploded polyline and its segment records, in segment order.
struct OVERKILLPOLYLINE {
    KxDbObjectId id;
    std::vector<OVERKILLRECORD*> segments;
};

// Records are allocated in blocks: a run over a million entities makes no allocation per record.
class OverkillRecordPool {
  public:
    OverkillRecordPool() = default;
    OverkillRecordPool(const OverkillRecordPool&) = delete;
    OverkillRecordPool& operator=(const OverkillRecordPool&) = delete;
    ~OverkillRecordPool() { clear(); }

    OVERKILLRECORD* make() {
        if (m_used == kBlock || m_blocks.empty()) {
            m_blocks.push_back(std::make_unique<OVERKILLRECORD[]>(kBlock));
            m_used = 0;
        }
        OVERKILLRECORD* r = &m_blocks.back()[m_used++];
        *r = OVERKILLRECORD();
        return r;
    }
    // Frees every record with its in-memory segment.
    void clear();
    size_t size() const { return m_blocks.empty() ? 0 : (m_blocks.size() - 1) * kBlock + m_used; }

  private:
    static constexpr size_t kBlock = 4096;
    std::vector<std::unique_ptr<OVERKILLRECORD[]>> m_blocks;
    size_t m_used = 0;
};
