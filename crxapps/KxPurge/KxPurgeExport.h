#pragma once
// The module's exported interface: the entry point, the handshake and what the purge dialog calls.
// Everything else stays hidden (-fvisibility=hidden).
#define KXPURGE_API __attribute__((visibility("default")))
