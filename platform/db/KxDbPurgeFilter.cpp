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

// Every object that a counting reference keeps, derived from one walk of the whole drawing for
// one state of it. One filter call per state walks only for its own candidates; the dialog's
// list asks once per kind of object, so the second call at the same state (or a first one with
// very many candidates) makes this set and the further ones cost only their candidates.
class KeptObjects : public KxDbScanCache {
  public:
    bool contains(KxDbStub* stub) const { return m_size && m_slots[slotOf(stub)].stub; }
    void insert(KxDbStub* stub) {
        if (2 * (m_size + 1) > m_slots.size()) grow();
        Slot& s = m_slots[slotOf(stub)];
        if (!s.stub) {
            s.stub = stub;
            ++m_size;
        }
    }
    bool askedOnce = false;  // a filter call walked for its own candidates at this state
    bool complete = false;   // the set holds every kept object

  private:
    struct Slot {
        KxDbStub* stub = nullptr;
    };
    size_t slotOf(KxDbStub* stub) const {
        uint64_t h = reinterpret_cast<uintptr_t>(stub);
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = static_cast<size_t>(h) & mask;; i = (i + 1) & mask)
            if (m_slots[i].stub == stub || !m_slots[i].stub) return i;
    }
    void grow() {
        std::vector<Slot> old(m_slots.empty() ? 64 : 2 * m_slots.size());
        old.swap(m_slots);
        m_size = 0;
        for (const Slot& s : old)
            if (s.stub) insert(s.stub);
    }

    std::vector<Slot> m_slots;
    size_t m_size = 0;
};

// The header's references are left out: setting a current layer or style is no change of an
// object, so the state would not tell it. Each call asks the header itself.
void collectKept(const KxDbDatabase* db, KeptObjects& kept) {
    // A target already kept needs no second look (nor the walk up its referrer's owners).
    kxdb_refs::forEachKeepingReference(
        db, [&](KxDbStub* c) { return c && c->object && !kept.contains(c); },
        [&](KxDbStub* holder, KxDbStub* c) {
            if (holder) kept.insert(c);
        });
    kept.complete = true;
}
}  // namespace

Kxen::ErrorStatus kxdbFilterPurgeable(KxDbDatabase* db, const KxDbObjectIdArray& ids,
                                      std::vector<uint8_t>& keep) {
    if (!db) return Kxen::eNoDatabase;
    for (const KxDbObjectId& id : ids)
        if (!id.isNull() && id.database() != db) return Kxen::eWrongDatabase;

    // The database hands its caches out as const; this one is filled in as the calls come.
    auto& known = const_cast<KeptObjects&>(db->scanCache<KeptObjects>([](KeptObjects&) {}));
    // With candidates by the million (a block per dimension) the walk costs as much as making
    // the set; then the set is made at once.
    constexpr size_t kMany = 4096;
    const size_t n = static_cast<size_t>(ids.length());
    const bool many = n >= kMany && n * 8 >= db->numObjects();
    if (!known.complete && (known.askedOnce || many)) collectKept(db, known);
    known.askedOnce = true;
    if (known.complete) {
        KxDbReferenceList header;
        kxdb_refs::headerReferences(db, header);
        auto heldByHeader = [&](KxDbStub* stub) {
            for (const KxDbReference& r : header)
                if (r.id.stub() == stub) return true;
            return false;
        };
        keep.assign(static_cast<size_t>(ids.length()), 0);
        for (int i = 0; i < ids.length(); ++i) {
            KxDbStub* stub = ids[i].stub();
            keep[static_cast<size_t>(i)] =
                ids[i].isValid() && !ids[i].isErased() && !known.contains(stub) && !heldByHeader(stub) ? 1
                                                                                                       : 0;
        }
        return Kxen::eOk;
    }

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
