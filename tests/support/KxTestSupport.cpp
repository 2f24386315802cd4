/*
 * Supplies tests with build-time folder paths and with temporary folders, which are recorded in
 * one process-wide list whose destructor deletes them.
 */
#include "KxTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace kxtest {
std::string binDir() { return KX_TEST_BIN_DIR; }
std::string sourceDir() { return KX_TEST_SOURCE_DIR; }

namespace {
struct TempDirs {
    std::vector<std::filesystem::path> dirs;
    ~TempDirs() {
        // The error_code overload reports failure without throwing a filesystem error, which would
        // end the process if it escaped this destructor.
        std::error_code ec;
        for (auto& d : dirs) std::filesystem::remove_all(d, ec);
    }
};
TempDirs& tempDirs() {
    static TempDirs t;
    return t;
}
}  // namespace

std::string makeTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kxtest-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    char* made = mkdtemp(buf.data());
    // An empty string tells the caller that no folder was made.
    if (!made) return {};
    tempDirs().dirs.emplace_back(made);
    return made;
}
}  // namespace kxtest
