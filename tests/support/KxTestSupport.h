#pragma once
#include <gtest/gtest.h>

#include <string>

#include "db/KxDbDatabase.h"

// Asserts that a call left no object of `db` open.
#define KX_EXPECT_NO_OPEN_OBJECTS(db) \
    EXPECT_EQ((db)->openObjectCount(), 0) << "objects left open in the database"

namespace kxtest {
// Folder of the built programs and libraries (kxcad, KxPurge.crx, resource tables).
std::string binDir();
// Root of the source tree.
std::string sourceDir();
// A fresh, empty temporary folder, removed at process exit.
std::string makeTempDir();
}  // namespace kxtest
