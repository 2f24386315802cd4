#pragma once
#include "KxPurgeExport.h"
#include "rx/KxRxResourceInstance.h"

// The module's resource library "KxPurgeRes.dll", opened on first use and kept for the module's life.
const KxRxResourceInstance& kxPurgeResourceInstance();

// The text of a numbered string of the resource library, or an empty string.
KXPURGE_API KxString loadKxPurgeResourceString(unsigned int id);
