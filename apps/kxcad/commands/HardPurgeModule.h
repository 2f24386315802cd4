#pragma once
// The hard purge and the developer commands of the purge module, for the shell's commands.
#include "db/KxDbObjectId.h"

// Hard-purges `ids` through the module and lets it print its report. False (after an error line)
// when the module is not loaded or does not offer the function.
bool kxcadModuleHardPurge(const KxDbObjectIdArray& ids);

// Registers the module's developer commands (--debug-commands). Call once, after loading it.
bool kxcadAddModuleDebugCommands();
