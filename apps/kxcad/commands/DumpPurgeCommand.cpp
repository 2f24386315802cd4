// DUMPPURGE: writes what the purge dialog shows for objects (size, usage, dependents), asked for as
//   handles separated by commas:          1F,2A
//   a kind and a name pattern:            LAYER Walls
#include "KxCadCommands.h"
#include "commands/ModuleFunctions.h"
#include "commands/ObjectChooser.h"
#include "ed/KxEdOutput.h"

namespace {
const KxCadObjectChoice kChoice = {
    L"\nEnter objects to dump (handles separated by commas, or a kind and names, e.g. LAYER Walls): ",
    L"\n*Invalid* %ls is no object handle of this drawing.\n",
    L"\n*Invalid* give the name after the kind, e.g. %ls Walls\n",
    false,
};
// The module's dumpPurgeProperties(KxDbObjectId) under the Itanium C++ ABI.
constexpr const char* kDumpSymbol = "_Z19dumpPurgeProperties12KxDbObjectId";

using DumpFn = void (*)(KxDbObjectId);

// The module's dump, or null (after an error line) when the module is not loaded.
DumpFn moduleDump() {
    return reinterpret_cast<DumpFn>(kxcadModuleFunction(kDumpSymbol, L"the purge dump"));
}

void dumpPurgeCommand() {
    KxDbObjectIdArray ids;
    if (!kxcadChooseObjects(kChoice, ids)) return;
    DumpFn dump = moduleDump();
    if (!dump) return;
    for (KxDbObjectId id : ids) {
        dump(id);
        kxedEndOutputLine();
    }
}

const KxCadCommandRegistrar s_dumpPurge(L"DUMPPURGE", &dumpPurgeCommand);
}  // namespace
