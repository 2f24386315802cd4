#pragma once
#include <unordered_map>
#include <vector>

#include "db/KxDbObjectId.h"
#include "rx/KxenStatus.h"

class KxDbObjectIdGraph;

// A node of a KxDbObjectIdGraph: an object id and the edges to and from other nodes of the
// same graph. Created by the caller with new; the graph owns it once added.
class KXHOST_API KxDbObjectIdGraphNode {
  public:
    explicit KxDbObjectIdGraphNode(KxDbObjectId id = KxDbObjectId()) : m_id(id) {}
    virtual ~KxDbObjectIdGraphNode();
    KxDbObjectIdGraphNode(const KxDbObjectIdGraphNode&) = delete;
    KxDbObjectIdGraphNode& operator=(const KxDbObjectIdGraphNode&) = delete;

    KxDbObjectId id() const { return m_id; }
    KxDbObjectIdGraph* owner() const { return m_graph; }

    int numOut() const { return static_cast<int>(m_out.size()); }
    int numIn() const { return static_cast<int>(m_in.size()); }
    KxDbObjectIdGraphNode* out(int i) const { return m_out[static_cast<size_t>(i)]; }
    KxDbObjectIdGraphNode* in(int i) const { return m_in[static_cast<size_t>(i)]; }
    bool refersTo(const KxDbObjectIdGraphNode* to) const;

  private:
    friend class KxDbObjectIdGraph;
    KxDbObjectId m_id;
    KxDbObjectIdGraph* m_graph = nullptr;
    size_t m_index = 0;  // position in the graph's node list
    std::vector<KxDbObjectIdGraphNode*> m_out, m_in;
};

// A graph of object ids, used to hand a set of objects (and, where a caller wants them, the
// relations among them) to the purge filter and to hard purging.
//
// Nodes keep the order in which they were added; removing one keeps the order of the others. The
// first node added is the head of the graph. The graph owns its nodes: removeNode gives a node back
// to the caller (who deletes it), the destructor and clear delete the nodes still in it.
class KXHOST_API KxDbObjectIdGraph {
  public:
    KxDbObjectIdGraph() = default;
    virtual ~KxDbObjectIdGraph();
    KxDbObjectIdGraph(const KxDbObjectIdGraph&) = delete;
    KxDbObjectIdGraph& operator=(const KxDbObjectIdGraph&) = delete;

    // Takes ownership. eInvalidInput for null or a node of another graph; eDuplicateKey when a
    // node of that id is in the graph already (the node stays the caller's).
    Kxen::ErrorStatus addNode(KxDbObjectIdGraphNode* node);
    // Unlinks the node and its edges; the caller owns it again. eKeyNotFound when not in this graph.
    Kxen::ErrorStatus removeNode(KxDbObjectIdGraphNode* node);
    // Deletes every node.
    void clear();
    // Unlinks and deletes, in one sweep, the nodes whose flag (by node index) is set; the others
    // keep their order. Linear in the graph's size, where removing nodes one by one is not.
    void deleteNodes(const std::vector<uint8_t>& drop);

    int numNodes() const { return static_cast<int>(m_nodes.size()); }
    bool isEmpty() const { return m_nodes.empty(); }
    KxDbObjectIdGraphNode* node(int i) const { return m_nodes[static_cast<size_t>(i)]; }
    KxDbObjectIdGraphNode* headNode() const { return m_nodes.empty() ? nullptr : m_nodes.front(); }
    KxDbObjectIdGraphNode* findNode(KxDbObjectId id) const;

    // A directed edge between two nodes of this graph; adding an existing edge changes nothing.
    Kxen::ErrorStatus addEdge(KxDbObjectIdGraphNode* from, KxDbObjectIdGraphNode* to);
    Kxen::ErrorStatus removeEdge(KxDbObjectIdGraphNode* from, KxDbObjectIdGraphNode* to);

    // The ids of the nodes, in node order.
    void getIds(KxDbObjectIdArray& ids) const;

  private:
    std::vector<KxDbObjectIdGraphNode*> m_nodes;
    std::unordered_map<KxDbObjectId, KxDbObjectIdGraphNode*> m_byId;
};
