/*
 * Connects the module to its host. Loading first makes sure the purge module is present, then
 * checks the text table, and only then registers the dialog as a command in this module's group.
 * Unloading removes that group and resets the version handshake, so a later load starts it afresh.
 */
#include "PurgeDialogEntry.h"

#include <atomic>

#include "PurgeDialog.h"
#include "PurgeDialogTexts.h"
#include "ed/KxEdCommandStack.h"
#include "ed/KxEdOutput.h"
#include "rx/KxRxDynamicLinker.h"
#include "rx/KxRxResourceInstance.h"

namespace {
std::atomic<bool> s_firstHandshake{true};
constexpr unsigned int kApiVersion = 0x190000;
constexpr unsigned int kBuildKey = 0x4B58444C;  // "KXDL"
constexpr const wchar_t* kPurgeModule = L"KxPurge.crx";

bool load(void* pkt) {
    KxRxDynamicLinker* linker = kxrxDynamicLinker();
    // The purge module's own load step sets up what its interface needs (caches, resources).
    if (!linker->isApplicationLoaded(kPurgeModule) && !linker->loadModule(kPurgeModule)) {
        kxedPrintError(L"KxPurge.kxm: " + linker->lastError());
        return false;
    }
    // Tested before the command is registered, since every prompt and message of the dialog comes
    // from this table.
    if (!purgeDialogResources().isLoaded()) {
        kxedPrintError(L"KxPurge.kxm: the text table KxPurgeDlgRes is missing");
        return false;
    }
    linker->unlockApplication(pkt);
    linker->registerAppMDIAware(pkt);
    // Undefined: the dialog is reached through PURGE and the hybrid helper, never by its name.
    return kxedCommandStack()->addCommand(kPurgeDialogModule, L"PURGE", L"PURGE",
                                          KxEd::kModal | KxEd::kUndefined, &runPurgeDialog, nullptr, -1,
                                          purgeDialogResources(), nullptr) == Kxen::eOk;
}
}  // namespace

extern "C" int kxrxEntryPoint(int msg, void* pkt) {
    switch (msg) {
        case KxRx::kInitAppMsg:
            // Nonzero tells the host that loading failed; load() has already printed the reason if
            // a module or the text table was missing.
            return load(pkt) ? 0 : 3;
        case KxRx::kUnloadAppMsg:
            kxedCommandStack()->removeGroup(kPurgeDialogModule);
            s_firstHandshake = true;
            return 0;
        default:
            return 0;
    }
}

extern "C" unsigned int kxrxGetApiVersion(unsigned int hostValue) {
    // exchange reads and clears the flag in one step, so only one of several concurrent callers
    // gets the fixed version. Later calls get their own value XORed with the key.
    if (s_firstHandshake.exchange(false)) return kApiVersion;
    return hostValue ^ kBuildKey;
}
