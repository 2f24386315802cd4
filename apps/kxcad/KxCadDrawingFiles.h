#pragma once
#include <memory>
#include <string>

#include "rx/KxString.h"

class KxDbDatabase;

// Reads a DXF drawing. Null with one message in `error` when it cannot be read; repairs made while
// reading are reported on standard error.
std::unique_ptr<KxDbDatabase> kxcadReadDrawing(const std::string& path, KxString& error);
// Saves through a temporary file and a rename, keeping the old file's mode, owner and links where
// it can; what it cannot keep is a warning on standard error. False with one message in `error`.
bool kxcadWriteDrawing(const KxDbDatabase& db, const std::string& path, KxString& error);
