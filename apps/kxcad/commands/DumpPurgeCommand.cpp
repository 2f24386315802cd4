// DUMPPURGE: writes what the purge dialog shows for objects (size, usage, dependents), asked for as
//   handles separated by commas:          1F,2A
//   a kind and a name pattern:            LAYER Walls
#include <dlfcn.h>

#include <string>

#include "KxCadCommands.h"
#include "commands/ObjectChooser.h"
#include "ed/KxEdOutput.h"
#include "rx/KxRxDynamicLinker.h"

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
    const std::string path = kxrxDynamicLinker()->moduleDir() + "/KxPurge.crx";
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_LOCAL);
    void* fn = handle ? dlsym(handle, kDumpSymbol) : nullptr;
    if (handle) dlclose(handle);  // drops only the reference taken here
    if (!fn) kxedPrintError(L"kxcad: the purge module is not loaded or lacks the purge dump");
    return reinterpret_cast<DumpFn>(fn);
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
