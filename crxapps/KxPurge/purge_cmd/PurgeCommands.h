#pragma once
#include "KxPurgeExport.h"

// -PURGE: the command-line purge dialogue.
KXPURGE_API void purge_commandLine();
// PURGE: hands over to the purge dialog module when there is one, else runs purge_commandLine.
KXPURGE_API void purge_launcher();
