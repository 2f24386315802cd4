#pragma once
// The overkill engine is driven from another module's dialog too: what it needs is exported with
// the module's own marker.
#include "../KxPurgeExport.h"

#define KXOVERKILL_API KXPURGE_API
