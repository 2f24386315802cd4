#include "db/KxDbRelationGraph.h"

#include "db/KxDbDatabase.h"
#include "db/KxDbReferenceWalk.h"

namespace {
bool kindMatches(int edgeType, int wanted) {
    return wanted == kxdbAnyRefType || edgeType == wanted;
}

bool isHardKind(KxDbIdRefType t) {
    return t == kHardPointerRef || t == kHardOwnershipRef;
}

// Fibonacci hashing of a stub address; the low bits of an address carry no information.
inline size_t slotOf(const KxDbStub* s, unsigned shift) {
    return static_cast<size_t>(((reinterpret_cast<uintptr_t>(s) >> 3) * 0x9E3779B97F4A7C15ull) >> shift);
}
}  // namespace

KxDbObjectRelationGraph::~KxDbObjectRelationGraph() = default;

void KxDbObjectRelationGraph::clear() {
    m_db = nullptr;
    m_hardOnly = false;
    m_ids.clear();
    m_outStart.clear();
    m_out.clear();
    m_inStart.clear();
    m_in.clear();
    m_slots.clear();
    m_shift = 64;
}

void KxDbObjectRelationGraph::indexIds() {
    // Power-of-two table at most half full: short probe runs.
    unsigned bits = 4;
    while ((size_t(1) << bits) < m_ids.size() * 2) ++bits;
    m_shift = 64 - bits;
    m_slots.assign(size_t(1) << bits, 0);
    const size_t mask = m_slots.size() - 1;
    for (uint32_t n = 1; n < m_ids.size(); ++n) {
        size_t i = slotOf(m_ids[n].stub(), m_shift);
        while (m_slots[i]) i = (i + 1) & mask;
        m_slots[i] = n + 1;
    }
}

uint32_t KxDbObjectRelationGraph::findNode(KxDbObjectId id) const {
    if (id.isNull() || m_slots.empty()) return kNoNode;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = slotOf(id.stub(), m_shift);; i = (i + 1) & mask) {
        uint32_t v = m_slots[i];
        if (!v) return kNoNode;
        if (m_ids[v - 1] == id) return v - 1;
    }
}

Kxen::ErrorStatus KxDbObjectRelationGraph::build(KxDbDatabase* db, bool hardOnly) {
    clear();
    if (!db) return Kxen::eNoDatabase;
    m_db = db;
    m_hardOnly = hardOnly;

    m_ids.reserve(db->numObjects() + 1);
    m_ids.push_back(KxDbObjectId());  // the header node
    db->forEachId([&](KxDbObjectId id) {
        if (kxdb_refs::isLive(db, id)) m_ids.push_back(id);
    });
    indexIds();

    const size_t n = m_ids.size();
    m_outStart.resize(n + 1);
    m_out.reserve(n * 2);
    // Repeated references are dropped through per-target marks of the node being filled (the
    // node's index and a bit per kind), which costs no allocation per object.
    std::vector<uint32_t> markedBy(n, kNoNode);
    std::vector<uint8_t> kinds(n, 0);
    constexpr uint8_t kOwnershipBits = (1u << kSoftOwnershipRef) | (1u << kHardOwnershipRef);
    KxDbReferenceList refs;
    std::vector<KxDbObjectId> owned;
    auto mark = [&](uint32_t from, uint32_t to, KxDbIdRefType t) {
        if (markedBy[to] != from) {
            markedBy[to] = from;
            kinds[to] = 0;
        }
        const uint8_t bit = static_cast<uint8_t>(1u << t);
        if (kinds[to] & bit) return false;
        kinds[to] |= bit;
        return true;
    };
    // Most references go to a few objects (layers, linetypes, styles): a small cache in front of
    // the id index keeps those lookups out of main memory.
    struct Hot {
        const KxDbStub* stub = nullptr;
        uint32_t node = kNoNode;
    };
    // The members of a container were mostly created one after the other, so the node after the
    // last one found is tried next, in sequence through memory.
    std::vector<Hot> hot(256);
    uint32_t lastFound = kNoNode;
    auto nodeOf = [&](KxDbObjectId id) {
        if (lastFound + 1 < n && m_ids[lastFound + 1] == id) return ++lastFound;
        Hot& h = hot[slotOf(id.stub(), 56)];
        if (h.stub != id.stub() || !h.stub) {
            h.stub = id.stub();
            h.node = findNode(id);
        }
        if (h.node != kNoNode) lastFound = h.node;
        return h.node;
    };
    auto addEdges = [&](uint32_t from) {
        m_outStart[from] = static_cast<uint32_t>(m_out.size());
        for (const KxDbReference& r : refs) {
            uint32_t to = nodeOf(r.id);
            if (to == kNoNode || !mark(from, to, r.type)) continue;
            if (!hardOnly || isHardKind(r.type)) m_out.push_back({to, kxdbRefTypeCode(r.type)});
        }
        // Members the object owns and did not report by ownership itself are held by hard ownership.
        for (KxDbObjectId m : owned) {
            uint32_t to = nodeOf(m);
            if (to == kNoNode || (markedBy[to] == from && (kinds[to] & kOwnershipBits))) continue;
            mark(from, to, kHardOwnershipRef);
            m_out.push_back({to, kHardOwnershipId});
        }
    };
    kxdb_refs::headerReferences(db, refs);
    addEdges(kHeaderNode);
    for (uint32_t node = 1; node < n; ++node) {
        const KxDbObject* obj = m_ids[node].stub()->object;
        refs.clear();
        obj->getReferences(refs);
        owned.clear();
        obj->getOwnedObjects(owned);
        addEdges(node);
    }
    m_outStart[n] = static_cast<uint32_t>(m_out.size());
    m_out.shrink_to_fit();

    // Incoming edges by counting sort on the target; walking the sources in node order keeps
    // each node's incoming edges in node order.
    m_inStart.assign(n + 1, 0);
    for (const Edge& e : m_out) ++m_inStart[e.node + 1];
    for (size_t i = 1; i <= n; ++i) m_inStart[i] += m_inStart[i - 1];
    m_in.resize(m_out.size());
    std::vector<uint32_t> fill(m_inStart.begin(), m_inStart.end() - 1);
    for (uint32_t from = 0; from < n; ++from)
        for (uint32_t k = m_outStart[from]; k < m_outStart[from + 1]; ++k)
            m_in[fill[m_out[k].node]++] = {from, m_out[k].refType};
    return Kxen::eOk;
}

KxDbObjectRelationGraph::Edges KxDbObjectRelationGraph::out(uint32_t node) const {
    if (node >= m_ids.size()) return {};
    return Edges(m_out.data() + m_outStart[node], m_outStart[node + 1] - m_outStart[node]);
}

KxDbObjectRelationGraph::Edges KxDbObjectRelationGraph::in(uint32_t node) const {
    if (node >= m_ids.size()) return {};
    return Edges(m_in.data() + m_inStart[node], m_inStart[node + 1] - m_inStart[node]);
}

Kxen::ErrorStatus KxDbObjectRelationGraph::getObjectsReferTo(KxDbObjectId id, int refType,
                                                             KxDbObjectIdArray& referrers) const {
    referrers.removeAll();
    uint32_t node = findNode(id);
    if (node == kNoNode) return Kxen::eKeyNotFound;
    uint32_t last = kNoNode;
    for (const Edge& e : in(node)) {
        // Sources come in node order, so a referrer with several matching edges is adjacent.
        if (e.node == kHeaderNode || e.node == last || !kindMatches(e.refType, refType)) continue;
        referrers.append(m_ids[e.node]);
        last = e.node;
    }
    return Kxen::eOk;
}

bool KxDbObjectRelationGraph::hasObjectsReferTo(KxDbObjectId id, int refType) const {
    uint32_t node = findNode(id);
    if (node == kNoNode) return false;
    for (const Edge& e : in(node))
        if (kindMatches(e.refType, refType)) return true;
    return false;
}

Kxen::ErrorStatus KxDbObjectRelationGraph::getObjectsReferredBy(KxDbObjectId id, int refType,
                                                                KxDbObjectIdArray& targets) const {
    targets.removeAll();
    uint32_t node = findNode(id);
    if (node == kNoNode) return Kxen::eKeyNotFound;
    for (const Edge& e : out(node))
        if (kindMatches(e.refType, refType) && !targets.contains(m_ids[e.node]))
            targets.append(m_ids[e.node]);
    return Kxen::eOk;
}

size_t KxDbObjectRelationGraph::memoryUsed() const {
    return sizeof(*this) + m_ids.capacity() * sizeof(KxDbObjectId) +
           (m_outStart.capacity() + m_inStart.capacity() + m_slots.capacity()) * sizeof(uint32_t) +
           (m_out.capacity() + m_in.capacity()) * sizeof(Edge);
}

Kxen::ErrorStatus kxdbGetObjectRelationGraph(KxDbDatabase* db, KxDbObjectRelationGraph& graph) {
    return graph.build(db, false);
}
Kxen::ErrorStatus kxdbGetObjectRelationGraph(KxDbDatabase* db, KxDbObjectRelationGraph* graph) {
    return graph ? graph->build(db, false) : Kxen::eInvalidInput;
}
Kxen::ErrorStatus kxdbGetObjectHardRelationGraph(KxDbDatabase* db, KxDbObjectRelationGraph& graph) {
    return graph.build(db, true);
}
Kxen::ErrorStatus kxdbGetObjectHardRelationGraph(KxDbDatabase* db, KxDbObjectRelationGraph* graph) {
    return graph ? graph->build(db, true) : Kxen::eInvalidInput;
}

bool kxdbHasObjectsReferTo(const KxDbObjectRelationGraph& graph, KxDbObjectId id, int refType) {
    return graph.hasObjectsReferTo(id, refType);
}
bool kxdbHasObjectsReferTo(const KxDbObjectRelationGraph* graph, KxDbObjectId id, int refType) {
    return graph && graph->hasObjectsReferTo(id, refType);
}

// ---- Referrer queries without a caller's graph ----
//
// Asking who refers to one object walks the whole database; callers ask that for every listed
// item of a drawing, so the answers come from a graph the database keeps until it changes.
namespace {
struct ReferrerGraph : KxDbScanCache {
    KxDbObjectRelationGraph graph;
};
}  // namespace

Kxen::ErrorStatus kxdbGetObjectsReferTo(KxDbObjectId id, int refType, KxDbObjectIdArray& referrers) {
    referrers.removeAll();
    KxDbDatabase* db = id.database();
    if (!db) return Kxen::eNullObjectId;
    if (!id.isValid()) return Kxen::eNullObjectId;
    const ReferrerGraph& cache =
        db->scanCache<ReferrerGraph>([db](ReferrerGraph& c) { c.graph.build(db, false); });
    return cache.graph.getObjectsReferTo(id, refType, referrers);
}
