/*
 * Keeps a table of start and stop functions and enters this module's own two during static
 * initialization. When run, they register and load, or unload, the module through the dynamic
 * linker, and do nothing if the linker isn't found.
 */
#include "frame/KxCrxInitializers.h"

#include "frame/KxPurgeEntry.h"
#include "rx/KxRxDictionary.h"
#include "rx/KxRxDynamicLinker.h"

namespace {
std::vector<KxCrxInitializerRecord>*& table() {
    // A local static set to null before any dynamic initialization, so other files may register
    // whatever their order.
    static std::vector<KxCrxInitializerRecord>* t = nullptr;  // lives with the module
    return t;
}

KxRxDynamicLinker* linker() {
    KxRxDynamicLinker* l = KxRxDynamicLinker::cast(kxrxSysRegistry()->at(KXRX_DYNAMIC_LINKER_KEY));
    return l;
}
}  // namespace

bool kxcrxRegisterInitializer(const wchar_t* listName, void (*function)()) {
    if (!table()) {
        table() = new std::vector<KxCrxInitializerRecord>;
        table()->reserve(8);
    }
    table()->push_back({listName ? listName : L"", function});
    return true;
}

const std::vector<KxCrxInitializerRecord>* kxcrxInitializerTable() {
    return table();
}

void kxPurgeModuleInitializer() {
    // The body runs once per load of the module; later calls do nothing, even after the finalizer
    // has run.
    static const bool once = [] {
        if (KxRxDynamicLinker* l = linker()) {
            // Registration comes first so that the linker knows the entry function before the load
            // by name.
            l->registerApp(KxRx::kLinkedApp, L"KxPurge.crx", L"KxPurge.crx", &kxPurgeAppEntry);
        }
        if (KxRxDynamicLinker* l = linker()) l->loadModule(L"KxPurge.crx", false, false);
        return true;
    }();
    (void)once;
}

void kxPurgeModuleFinalizer() {
    static const bool once = [] {
        if (KxRxDynamicLinker* l = linker()) l->unloadModule(L"KxPurge.crx", false);
        return true;
    }();
    (void)once;
}

namespace {
// Both are initialized in the order written, so the initializer is entered before the finalizer.
[[maybe_unused]] const bool s_initializerRegistered =
    kxcrxRegisterInitializer(L"KestrumCrxInitializers", &kxPurgeModuleInitializer);
[[maybe_unused]] const bool s_finalizerRegistered =
    kxcrxRegisterInitializer(L"KestrumCrxFinalizers", &kxPurgeModuleFinalizer);
}  // namespace
