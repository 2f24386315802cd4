#include "frame/KxPurgeEntry.h"

#include <atomic>

#include "frame/KxPurgeModuleSlots.h"
#include "rx/KxRxDictionary.h"
#include "rx/KxRxDynamicLinker.h"

namespace {
// True until the first handshake after a load has been answered.
std::atomic<bool> s_firstHandshake{true};

// Later handshake answers mix the host's value with this build's key, so a host can tell a module
// of this build from one that only echoes.
constexpr unsigned int kBuildKey = 0x4B585047;  // "KXPG"

void handPacketToLinker(void* pkt) {
    KxRxDynamicLinker* linker = KxRxDynamicLinker::cast(kxrxSysRegistry()->at(KXRX_DYNAMIC_LINKER_KEY));
    if (!linker) return;
    linker->unlockApplication(pkt);
    linker->registerAppMDIAware(pkt);
}
}  // namespace

int kxPurgeAppEntry(int msg, void* pkt) {
    switch (msg) {
        case 1:
            handPacketToLinker(pkt);
            return kxPurgeRegisterCommands() ? 0 : 3;
        case 2:
            kxPurgeUnload();
            s_firstHandshake = true;
            return 0;
        default:
            return 0;
    }
}

extern "C" int kxrxEntryPoint(int msg, void* pkt) {
    return kxPurgeAppEntry(msg, pkt);
}

extern "C" unsigned int kxrxGetApiVersion(unsigned int hostValue) {
    if (s_firstHandshake.exchange(false)) return kKxPurgeApiVersion;
    return hostValue ^ kBuildKey;
}
