#pragma once
#include "KxPurgeExport.h"

// -OVERKILL: the command-line overkill.
KXPURGE_API void overkill_commandLine();
