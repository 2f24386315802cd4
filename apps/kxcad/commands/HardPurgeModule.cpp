#include "commands/HardPurgeModule.h"

#include "commands/ModuleFunctions.h"

namespace {
// The module exports C++ functions; these are their names under the Itanium C++ ABI that GCC and
// Clang use on this platform.
constexpr const char* kHardPurgeObjects =
    "_ZN17KxPurgeHardDbUtil16hardPurgeObjectsERK7KxArrayI12KxDbObjectIdE";
constexpr const char* kAddDebugCommands = "_Z21addHardpurgeDebugCmdsv";
}  // namespace

bool kxcadModuleHardPurge(const KxDbObjectIdArray& ids) {
    using Fn = void (*)(const KxDbObjectIdArray&);
    auto fn = reinterpret_cast<Fn>(kxcadModuleFunction(kHardPurgeObjects, L"the hard purge"));
    if (!fn) return false;
    fn(ids);
    return true;
}

bool kxcadAddModuleDebugCommands() {
    using Fn = void (*)();
    auto fn = reinterpret_cast<Fn>(kxcadModuleFunction(kAddDebugCommands, L"its developer commands"));
    if (!fn) return false;
    fn();
    return true;
}
