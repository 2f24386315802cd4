#include "commands/HardPurgeModule.h"

#include <dlfcn.h>

#include <string>

#include "ed/KxEdOutput.h"
#include "rx/KxRxDynamicLinker.h"

namespace {
constexpr const char* kModuleFile = "KxPurge.crx";
// The module exports C++ functions; these are their names under the Itanium C++ ABI that GCC and
// Clang use on this platform.
constexpr const char* kHardPurgeObjects =
    "_ZN17KxPurgeHardDbUtil16hardPurgeObjectsERK7KxArrayI12KxDbObjectIdE";
constexpr const char* kAddDebugCommands = "_Z21addHardpurgeDebugCmdsv";

// A function of the loaded module, or null (with an error line) when it is not there. The module
// stays loaded: RTLD_NOLOAD only finds the handle the linker already opened.
void* moduleFunction(const char* symbol) {
    const std::string path = kxrxDynamicLinker()->moduleDir() + "/" + kModuleFile;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_LOCAL);
    void* fn = handle ? dlsym(handle, symbol) : nullptr;
    if (handle) dlclose(handle);  // drops only the reference taken here
    if (!fn) kxedPrintError(L"kxcad: the purge module is not loaded or lacks the hard purge");
    return fn;
}
}  // namespace

bool kxcadModuleHardPurge(const KxDbObjectIdArray& ids) {
    using Fn = void (*)(const KxDbObjectIdArray&);
    auto fn = reinterpret_cast<Fn>(moduleFunction(kHardPurgeObjects));
    if (!fn) return false;
    fn(ids);
    return true;
}

bool kxcadAddModuleDebugCommands() {
    using Fn = void (*)();
    auto fn = reinterpret_cast<Fn>(moduleFunction(kAddDebugCommands));
    if (!fn) return false;
    fn();
    return true;
}
