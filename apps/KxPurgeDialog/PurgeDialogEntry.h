#pragma once
#include "KxPurgeExport.h"

extern "C" {
// Entry point: 1 load, 2 unload; the packet is the host's handle for this module.
KXPURGE_API int kxrxEntryPoint(int msg, void* pkt);
// Version handshake.
KXPURGE_API unsigned int kxrxGetApiVersion(unsigned int hostValue);
}

// The file name of this module, and the command group its dialog forms are registered in: the
// host's hybrid-command helper looks for them there.
inline constexpr const wchar_t* kPurgeDialogModule = L"KxPurge.kxm";
