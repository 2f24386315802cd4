#pragma once
#include "KxPurgeExport.h"

// Exported for modules that expect them; nothing in this module reads them.
KXPURGE_API extern const wchar_t* const szKXEN;  // the text "KXEN"
KXPURGE_API extern double* zerovec;              // left null
