#pragma once
// Calls into the purge module that the shell makes by name: the module is loaded at run time and
// never linked, so its functions are found in the loaded file.
#include "db/KxDbObjectId.h"

// Hard-purges `ids` through the module and lets it print its report. False (after an error line)
// when the module is not loaded or does not offer the function.
bool kxcadModuleHardPurge(const KxDbObjectIdArray& ids);

// Registers the module's developer commands (--debug-commands). Call once, after loading it.
bool kxcadAddModuleDebugCommands();
