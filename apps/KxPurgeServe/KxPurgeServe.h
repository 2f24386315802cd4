#pragma once
// The browser dialog's entry, as `kxcad serve` calls it after loading KxPurgeServe.kxm.
#include <atomic>

struct KxPurgeServeConfig {
    const char* host = "127.0.0.1";           // always the loopback address
    int port = 0;                             // 0: any free port
    const char* token = nullptr;              // asked of every request; null: a random one
    const char* drawingPath = nullptr;        // the file the drawing was read from ("" for a new drawing)
    const char* saveDir = nullptr;            // "save as" writes only inside this folder
    bool hardPurge = false;                   // offer the hard purge
    const std::atomic<bool>* stop = nullptr;  // set (by Ctrl-C) to end the server
    // Called once the server listens, with the address to open (UTF-8).
    void (*listening)(const char* url) = nullptr;
};

// Serves until *config.stop is set. Host calls run on the calling thread. Returns 0, or 1 when the
// server could not listen (the message is printed).
using KxPurgeServeFn = int (*)(const KxPurgeServeConfig* config);
inline constexpr const char* kKxPurgeServeSymbol = "kxPurgeServe";
