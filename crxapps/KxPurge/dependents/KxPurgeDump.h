#pragma once
#include <vector>

#include "KxPurgeExport.h"
#include "db/KxDbObjectId.h"
#include "dependents/KxObjectDependency.h"

// Writes to the command line what the purge dialog shows for one object: name, size, usage
// count, layer state and the grouped dependents. A diagnostic for comparing the two.
KXPURGE_API void dumpPurgeProperties(KxDbObjectId id);

// The references section of the dump for a finished group list.
KXPURGE_API void dumpPurgeReferences(const std::vector<KxObjectDependencyGroup>& groups);

// More items than this are not listed one by one.
constexpr int kxPurgeDumpMaxItems = 10000;
