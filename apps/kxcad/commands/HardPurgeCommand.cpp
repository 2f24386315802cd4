// HARDPURGE: erases chosen named objects although they are still used; their users are redirected
// to the standard objects or lose the reference (the module reports every change).
//   handles separated by commas:          1F,2A
//   a kind and a name pattern:            LAYER Walls,Door*
#include "KxCadCommands.h"
#include "commands/HardPurgeModule.h"
#include "commands/ObjectChooser.h"

namespace {
const KxCadObjectChoice kChoice = {
    L"\nEnter objects to hard-purge (handles separated by commas, or a kind and names, e.g. LAYER "
    L"Walls,Door*): ",
    L"\n*Invalid* %ls is no object handle of this drawing; nothing was purged.\n",
    L"\n*Invalid* give the names after the kind, e.g. %ls Walls,Door*\n",
    true,
};

void hardPurgeCommand() {
    KxDbObjectIdArray ids;
    if (kxcadChooseObjects(kChoice, ids)) kxcadModuleHardPurge(ids);
}

const KxCadCommandRegistrar s_hardPurge(L"HARDPURGE", &hardPurgeCommand);
}  // namespace
