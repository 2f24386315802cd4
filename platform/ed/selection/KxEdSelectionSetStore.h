#pragma once
// The members of a selection set, for the selection code of the host (not exported).
#include <unordered_set>
#include <vector>

#include "db/KxDbObjectId.h"
#include "db/KxResBuf.h"

struct KxEdSelectionSetData {
    std::vector<KxDbObjectId> order;
    std::unordered_set<KxDbObjectId> members;
    bool add(KxDbObjectId id);  // false when it is there already (or null)
};

// A new empty set; `ss` names it.
void kxedSSNewSet(kx_name ss, KxEdSelectionSetData*& data);

// Entity names and ids, as the entity-data functions convert them.
void kxedIdToName(KxDbObjectId id, kx_name name);
bool kxedNameToId(const kx_name name, KxDbObjectId& id);
