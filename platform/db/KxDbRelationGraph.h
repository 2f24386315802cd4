#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "db/KxDbObjectId.h"
#include "db/KxDbReference.h"
#include "rx/KxenStatus.h"

class KxDbDatabase;

// Asks a query for every kind of reference.
constexpr int kxdbAnyRefType = -1;

// The references between the live (non-erased) objects of one database.
//
// Node 0 is the header node: it stands for the database header, whose current objects (layer,
// linetype, styles, ...) it holds by hard pointers. The other nodes are the live objects in the
// order the database created them; an object is live when neither it nor any object that owns it
// is erased (the vertices of an erased polyline are gone with it). An edge goes from the referring
// object to the object it refers to and carries the reference kind (kHardPointerId,
// kSoftPointerId, kSoftOwnershipId, kHardOwnershipId); a container holds its members by
// ownership. One object refers to another at most once per kind. References to erased objects, to
// objects of other databases and to null or unloaded ids are not part of the graph; an object's
// link back to its owner is not a reference (the owner's ownership edge stands for it).
//
// The hard relation graph has the same nodes and only the hard edges: hard pointers and hard
// ownership, the references that keep their target alive.
//
// Storage is flat (ids, edges in both directions as offset tables, an open-addressing id index),
// so a graph of a million objects costs a few tens of bytes per object and edge.
class KXHOST_API KxDbObjectRelationGraph {
  public:
    // One end of an edge: the node at the other end and the reference kind.
    struct Edge {
        uint32_t node;
        int32_t refType;
        bool isHard() const { return refType == kHardPointerId || refType == kHardOwnershipId; }
        bool isOwnership() const { return refType == kSoftOwnershipId || refType == kHardOwnershipId; }
    };
    using Edges = std::span<const Edge>;
    static constexpr uint32_t kNoNode = UINT32_MAX;
    static constexpr uint32_t kHeaderNode = 0;

    KxDbObjectRelationGraph() = default;
    KxDbObjectRelationGraph(const KxDbObjectRelationGraph&) = default;
    KxDbObjectRelationGraph(KxDbObjectRelationGraph&&) noexcept = default;
    KxDbObjectRelationGraph& operator=(const KxDbObjectRelationGraph&) = default;
    KxDbObjectRelationGraph& operator=(KxDbObjectRelationGraph&&) noexcept = default;
    virtual ~KxDbObjectRelationGraph();

    // Fills the graph from a database (what it held before is dropped). hardOnly keeps hard edges only.
    Kxen::ErrorStatus build(KxDbDatabase* db, bool hardOnly = false);
    void clear();

    KxDbDatabase* database() const { return m_db; }
    bool isHardOnly() const { return m_hardOnly; }
    bool isEmpty() const { return m_ids.empty(); }

    // Node count, header node included (an empty graph has none).
    size_t numNodes() const { return m_ids.size(); }
    size_t numEdges() const { return m_out.size(); }
    uint32_t headerNode() const { return m_ids.empty() ? kNoNode : kHeaderNode; }
    bool isHeaderNode(uint32_t node) const { return node == kHeaderNode && !m_ids.empty(); }
    // The object of a node; null for the header node and for kNoNode.
    KxDbObjectId nodeId(uint32_t node) const { return node < m_ids.size() ? m_ids[node] : KxDbObjectId(); }
    // The node of an object, kNoNode when the graph does not hold it.
    uint32_t findNode(KxDbObjectId id) const;

    // Outgoing edges (what the node refers to) and incoming edges (what refers to it), in the
    // order the referring object reports its references (out) or in node order (in).
    Edges out(uint32_t node) const;
    Edges in(uint32_t node) const;

    // The objects that refer to `id` with reference kind `refType` (kxdbAnyRefType: any kind), each
    // once, in node order; the header node is not an object and is never listed. `referrers` is
    // replaced. eKeyNotFound when the graph does not hold `id` (the list is then empty).
    Kxen::ErrorStatus getObjectsReferTo(KxDbObjectId id, int refType, KxDbObjectIdArray& referrers) const;
    // True when anything (the header included) refers to `id` with that kind.
    bool hasObjectsReferTo(KxDbObjectId id, int refType) const;
    // The objects `id` refers to with that kind, each once, in the order it reports them.
    Kxen::ErrorStatus getObjectsReferredBy(KxDbObjectId id, int refType, KxDbObjectIdArray& targets) const;

    // Rough memory use in bytes.
    size_t memoryUsed() const;

  private:
    void indexIds();

    KxDbDatabase* m_db = nullptr;
    bool m_hardOnly = false;
    std::vector<KxDbObjectId> m_ids;   // by node; [0] is the header (null)
    std::vector<uint32_t> m_outStart;  // numNodes + 1 offsets into m_out
    std::vector<Edge> m_out;           // targets
    std::vector<uint32_t> m_inStart;   // numNodes + 1 offsets into m_in
    std::vector<Edge> m_in;            // sources
    std::vector<uint32_t> m_slots;     // id index: node + 1, 0 for a free slot
    unsigned m_shift = 64;
};

// Builds the relation graph of a database into `graph`.
KXHOST_API Kxen::ErrorStatus kxdbGetObjectRelationGraph(KxDbDatabase* db, KxDbObjectRelationGraph& graph);
KXHOST_API Kxen::ErrorStatus kxdbGetObjectRelationGraph(KxDbDatabase* db, KxDbObjectRelationGraph* graph);
// Builds the graph of the hard references (hard pointers, hard ownership) of a database.
KXHOST_API Kxen::ErrorStatus kxdbGetObjectHardRelationGraph(KxDbDatabase* db, KxDbObjectRelationGraph& graph);
KXHOST_API Kxen::ErrorStatus kxdbGetObjectHardRelationGraph(KxDbDatabase* db, KxDbObjectRelationGraph* graph);

// Whether anything in the graph refers to `id` with that kind (false for a null graph).
KXHOST_API bool kxdbHasObjectsReferTo(const KxDbObjectRelationGraph& graph, KxDbObjectId id, int refType);
KXHOST_API bool kxdbHasObjectsReferTo(const KxDbObjectRelationGraph* graph, KxDbObjectId id, int refType);

// The live objects of id's database that refer to `id` with that kind, each once, in creation
// order; `referrers` is replaced. The answers come from a relation graph that the host keeps per
// database and drops at the database's next change (append, modify, erase).
KXHOST_API Kxen::ErrorStatus kxdbGetObjectsReferTo(KxDbObjectId id, int refType,
                                                   KxDbObjectIdArray& referrers);
