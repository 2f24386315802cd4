#pragma once
#include "KxPurgeExport.h"

// Whether the purge dialog offers hard purge in its context menu; set by "enableDeepPurge".
extern KXPURGE_API bool s_showHardPurgeContextMenu;

// Registers the developer commands "testPurgeGraph", "testHardPurge", "enableDeepPurge" and
// "testStopwatch" (the seconds since its previous use) in the group "KXEN_PURGE". Called once, from
// outside the module.
KXPURGE_API void addHardpurgeDebugCmds();

// The handlers, for tests.
void hardPurgeDebugPurgeGraph();
void hardPurgeDebugHardPurge();
void hardPurgeDebugEnableDeepPurge();
void hardPurgeDebugStopwatch();
// The name of a reference type of the relation graph ("kHardPointerId", ...).
const wchar_t* hardPurgeDebugRefTypeName(int refType);
// Nodes above this many are not listed.
constexpr long kHardPurgeDebugGraphLimit = 100000;
// The graph listing of a given hard relation graph (testPurgeGraph without building one).
class KxDbObjectRelationGraph;
void hardPurgeDebugListGraph(const KxDbObjectRelationGraph& graph);
