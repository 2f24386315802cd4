#pragma once
#include <cstdint>
#include <string>

#include "rx/KxExport.h"

// Reading files that another program may hold, change or never finish: drawings, settings, scripts.

// Opens `path` for reading when it is a regular file. Never blocks: a FIFO without a writer, a
// device or a folder is refused with a message, not waited on. The descriptor is blocking again
// when returned. -1 with one message (naming the file) in `error` otherwise.
KXHOST_API int kxutOpenRegularFile(const std::string& path, std::string& error);

// Reads a whole regular file of at most `maxBytes` bytes into `out`. The bytes are copied, never
// mapped, so a file that another program shortens meanwhile is reported as changed, not a crash.
// False with one message in `error`.
KXHOST_API bool kxutReadRegularFile(const std::string& path, uint64_t maxBytes, std::string& out,
                                    std::string& error);

// "12 MB", "64 KB": a byte count for messages.
KXHOST_API std::string kxutByteSizeText(uint64_t bytes);
