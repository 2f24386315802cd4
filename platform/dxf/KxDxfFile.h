#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/KxDbDatabase.h"

// Reading and writing a whole database as DXF (ASCII or binary on input; the version it was read
// in on output, R2018 for a new drawing).

struct KXHOST_API KxDxfReadResult {
    std::unique_ptr<KxDbDatabase> database;  // null when the file could not be read
    KxString error;                          // one message naming the file and the line or byte offset
    std::vector<KxString> warnings;          // repairs made while reading (each kind reported once)
};

// The largest drawing file that is read (it is read into memory whole).
inline constexpr uint64_t kKxDxfMaxFileBytes = uint64_t{2} << 30;

// Reads a regular file only: a folder, a FIFO or a device is refused with a message, never waited on.
KXHOST_API KxDxfReadResult kxdxfReadFile(const std::string& path);
KXHOST_API KxDxfReadResult kxdxfReadBuffer(const std::string& data, const std::string& nameForMessages);

// Writes through a temporary file beside `path` and renames it, so a failed save leaves the old file
// (or nothing) in place; the saved file keeps the old one's mode, owner and symbolic link (see
// KxRxFileReplacement). On failure returns false with one message in `error`; what the save could
// not keep (hard links) goes to `notes`.
KXHOST_API bool kxdxfWriteFile(const KxDbDatabase& db, const std::string& path, KxString& error,
                               std::vector<KxString>* notes = nullptr);
KXHOST_API bool kxdxfWriteString(const KxDbDatabase& db, std::string& out, KxString& error);

// How many threads a read or a save may use (0, the default: up to four, as the machine has cores;
// 1: none besides the caller's). What is read or written does not depend on it.
KXHOST_API void kxdxfSetThreads(unsigned threads);
// How many entities the reads so far took from helper threads (a large ENTITIES section is made on
// several): for benchmarks and tests, which check that the threads were used.
KXHOST_API uint64_t kxdxfEntitiesMadeAhead();
