#include "db/KxDbPurgeFilter.h"

#include <cstdint>
#include <vector>

#include "db/KxDbObjectIdGraph.h"
#include "db/KxDbPurgeFilterWalk.h"

namespace {
// Candidate stub -> still unreferenced, probed for every reference of every object: an open
// table keeps a probe to one cache line where a node-based map chases two or three pointers.
class CandidateTable {
  public:
    struct Slot {
        KxDbStub* stub = nullptr;
        bool unreferenced = false;
    };

    explicit CandidateTable(size_t n) {
        size_t cap = 16;
        while (cap < 2 * n) cap *= 2;
        m_slots.resize(cap);
        m_mask = cap - 1;
    }
    bool empty() const { return m_size == 0; }
    void insert(KxDbStub* stub) {
        Slot& s = slotFor(stub);
        if (s.stub) return;
        s.stub = stub;
        s.unreferenced = true;
        ++m_size;
    }
    // The slot of stub, or null when it is no candidate.
    Slot* find(KxDbStub* stub) {
        Slot& s = slotFor(stub);
        return s.stub ? &s : nullptr;
    }

  private:
    Slot& slotFor(KxDbStub* stub) {
        uint64_t h = reinterpret_cast<uintptr_t>(stub);
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        for (size_t i = static_cast<size_t>(h) & m_mask;; i = (i + 1) & m_mask)
            if (m_slots[i].stub == stub || !m_slots[i].stub) return m_slots[i];
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_size = 0;
};
}  // namespace

Kxen::ErrorStatus kxdbFilterPurgeable(KxDbDatabase* db, const KxDbObjectIdArray& ids,
                                      std::vector<uint8_t>& keep) {
    if (!db) return Kxen::eNoDatabase;
    for (const KxDbObjectId& id : ids)
        if (!id.isNull() && id.database() != db) return Kxen::eWrongDatabase;

    CandidateTable unreferenced(static_cast<size_t>(ids.length()));
    for (const KxDbObjectId& id : ids)
        if (id.isValid() && !id.isErased()) unreferenced.insert(id.stub());

    if (!unreferenced.empty()) {
        // One keeping reference decides a candidate: the others need not be looked at.
        kxdb_refs::forEachKeepingReference(
            db,
            [&](KxDbStub* c) {
                CandidateTable::Slot* s = unreferenced.find(c);
                return s && s->unreferenced;
            },
            [&](KxDbStub*, KxDbStub* c) { unreferenced.find(c)->unreferenced = false; });
    }

    keep.assign(static_cast<size_t>(ids.length()), 0);
    for (int i = 0; i < ids.length(); ++i) {
        const CandidateTable::Slot* s = ids[i].isNull() ? nullptr : unreferenced.find(ids[i].stub());
        keep[static_cast<size_t>(i)] = (s && s->unreferenced) ? 1 : 0;
    }
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbDatabase::purge(KxDbObjectIdArray& ids) {
    std::vector<uint8_t> keep;
    Kxen::ErrorStatus es = kxdbFilterPurgeable(this, ids, keep);
    if (es != Kxen::eOk) return es;
    int w = 0;
    for (int i = 0; i < ids.length(); ++i)
        if (keep[static_cast<size_t>(i)]) ids[w++] = ids[i];
    ids.setLogicalLength(w);
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbDatabase::purge(KxDbObjectIdGraph& graph) {
    KxDbObjectIdArray ids;
    graph.getIds(ids);
    std::vector<uint8_t> keep;
    Kxen::ErrorStatus es = kxdbFilterPurgeable(this, ids, keep);
    if (es != Kxen::eOk) return es;
    std::vector<uint8_t> drop(keep.size());
    for (size_t i = 0; i < keep.size(); ++i) drop[i] = keep[i] ? 0 : 1;
    graph.deleteNodes(drop);
    return Kxen::eOk;
}
