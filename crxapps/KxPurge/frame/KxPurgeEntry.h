#pragma once
#include "KxPurgeExport.h"

// The interface version the module speaks; its first handshake answer after each load.
constexpr unsigned int kKxPurgeApiVersion = 0x190000;

extern "C" {
// Entry point: 1 load, 2 unload; the packet is the host's handle for this module.
KXPURGE_API int kxrxEntryPoint(int msg, void* pkt);
// Version handshake.
KXPURGE_API unsigned int kxrxGetApiVersion(unsigned int hostValue);
}

// The load/unload function behind kxrxEntryPoint.
int kxPurgeAppEntry(int msg, void* pkt);

// Steps of the load message: command registration and the objects set up with it. False when the
// resource library is missing (nothing is registered then).
bool kxPurgeRegisterCommands();
// The unload message's steps, in their order.
void kxPurgeUnload();
