/*
 * Stores ids as nodes joined by directed edges, with each edge recorded twice: in the source's out
 * list and in the target's in list. Adding, removing and sweeping keep these lists, the ordered
 * node list with its stored positions, and the id map in step. A node's graph pointer tells which
 * graph owns it, and adding, removing and linking test it before they change anything.
 */
#include "db/KxDbObjectIdGraph.h"

#include <algorithm>

#include "rx/KxenStatus.h"

namespace {
void unlink(std::vector<KxDbObjectIdGraphNode*>& v, const KxDbObjectIdGraphNode* n) {
    v.erase(std::remove(v.begin(), v.end(), n), v.end());
}
}  // namespace

KxDbObjectIdGraphNode::~KxDbObjectIdGraphNode() = default;

bool KxDbObjectIdGraphNode::refersTo(const KxDbObjectIdGraphNode* to) const {
    return std::find(m_out.begin(), m_out.end(), to) != m_out.end();
}

KxDbObjectIdGraph::~KxDbObjectIdGraph() {
    clear();
}

void KxDbObjectIdGraph::clear() {
    for (KxDbObjectIdGraphNode* n : m_nodes) delete n;
    m_nodes.clear();
    m_byId.clear();
}

// The map insertion doubles as the duplicate test and comes before any change to the node, so a
// refused node is still unowned. Null ids skip the map: several such nodes can coexist, and
// findNode does not find them.
Kxen::ErrorStatus KxDbObjectIdGraph::addNode(KxDbObjectIdGraphNode* node) {
    if (!node || node->m_graph) return Kxen::eInvalidInput;
    if (!node->m_id.isNull() && !m_byId.emplace(node->m_id, node).second) return Kxen::eDuplicateKey;
    node->m_graph = this;
    node->m_index = m_nodes.size();
    m_nodes.push_back(node);
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbObjectIdGraph::removeNode(KxDbObjectIdGraphNode* node) {
    if (!node || node->m_graph != this) return Kxen::eKeyNotFound;
    for (KxDbObjectIdGraphNode* o : node->m_out) unlink(o->m_in, node);
    for (KxDbObjectIdGraphNode* i : node->m_in) unlink(i->m_out, node);
    node->m_out.clear();
    node->m_in.clear();
    // Removing the last node (the usual way of emptying a graph) shifts nothing.
    m_nodes.erase(m_nodes.begin() + static_cast<std::ptrdiff_t>(node->m_index));
    // Positions after the gap drop by one: with four nodes, removing index 1 renumbers the old 2
    // and 3 to 1 and 2.
    for (size_t i = node->m_index; i < m_nodes.size(); ++i) m_nodes[i]->m_index = i;
    if (!node->m_id.isNull()) m_byId.erase(node->m_id);
    node->m_graph = nullptr;
    return Kxen::eOk;
}

void KxDbObjectIdGraph::deleteNodes(const std::vector<uint8_t>& drop) {
    // Mark first, then cut the survivors' edges to marked nodes in one sweep: unlinking node by
    // node rescans a shared neighbour's edge list once per dropped node.
    std::vector<KxDbObjectIdGraphNode*> doomed;
    // Nodes beyond the end of a short flag list are kept.
    for (size_t i = 0; i < m_nodes.size() && i < drop.size(); ++i)
        if (drop[i]) {
            // The cleared graph pointer is the mark that `gone` reads, so doomed nodes must stay
            // allocated until the survivors' edge lists are swept.
            m_nodes[i]->m_graph = nullptr;
            doomed.push_back(m_nodes[i]);
        }
    if (doomed.empty()) return;
    auto gone = [](const KxDbObjectIdGraphNode* n) { return n->m_graph == nullptr; };
    size_t kept = 0;
    for (KxDbObjectIdGraphNode* node : m_nodes) {
        if (gone(node)) {
            if (!node->m_id.isNull()) m_byId.erase(node->m_id);
            continue;
        }
        std::erase_if(node->m_out, gone);
        std::erase_if(node->m_in, gone);
        // Survivors slide down in place: flags 0, 1, 0, 1 keep nodes 0 and 2, which end at
        // positions 0 and 1.
        node->m_index = kept;
        m_nodes[kept++] = node;
    }
    m_nodes.resize(kept);
    for (KxDbObjectIdGraphNode* node : doomed) {
        node->m_out.clear();
        node->m_in.clear();
        delete node;
    }
}

KxDbObjectIdGraphNode* KxDbObjectIdGraph::findNode(KxDbObjectId id) const {
    auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second;
}

Kxen::ErrorStatus KxDbObjectIdGraph::addEdge(KxDbObjectIdGraphNode* from, KxDbObjectIdGraphNode* to) {
    if (!from || !to || from->m_graph != this || to->m_graph != this) return Kxen::eInvalidInput;
    // An existing edge counts as success, so neither list gets a repeat.
    if (from->refersTo(to)) return Kxen::eOk;
    from->m_out.push_back(to);
    to->m_in.push_back(from);
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbObjectIdGraph::removeEdge(KxDbObjectIdGraphNode* from, KxDbObjectIdGraphNode* to) {
    if (!from || !to || from->m_graph != this || to->m_graph != this) return Kxen::eInvalidInput;
    if (!from->refersTo(to)) return Kxen::eKeyNotFound;
    unlink(from->m_out, to);
    unlink(to->m_in, from);
    return Kxen::eOk;
}

void KxDbObjectIdGraph::getIds(KxDbObjectIdArray& ids) const {
    ids.removeAll();
    ids.setPhysicalLength(numNodes());
    for (const KxDbObjectIdGraphNode* n : m_nodes) ids.append(n->id());
}
