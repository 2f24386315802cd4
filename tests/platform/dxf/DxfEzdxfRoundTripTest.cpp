// Drawings made by an independent DXF library (ezdxf) survive reading and writing: ezdxf reads
// what we wrote, its auditor finds no error, and every entity, table entry and object is as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "KxTestSupport.h"
#include "dxf/KxDxfFile.h"

namespace {
const char* kPython = "/usr/bin/python3";

bool haveEzdxf() {
    // Python is started once and the answer kept for later calls.
    static const bool have = std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0;
    return have;
}

// std::system returns a wait status, not an exit code. A command ended by a signal gives -1, which
// cannot pass for success.
int run(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}  // namespace

TEST(DxfEzdxfRoundTrip, EveryFixtureComesBackAsItWas) {
    if (!haveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    const std::string fixtures = kxtest::sourceDir() + "/tests/e2e/fixtures";
    const std::string dir = kxtest::makeTempDir();
    // The script writes the fixtures into the temporary directory, so the source tree stays
    // untouched.
    ASSERT_EQ(run(std::string(kPython) + " '" + fixtures + "/make_dxf_fixtures.py' '" + dir + "' >/dev/null"),
              0);
    int files = 0;
    std::string pairs;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string in = entry.path().string();
        // The saved files land in the directory being walked; their .out extension keeps them from
        // being read as fixtures.
        if (entry.path().extension() != ".dxf") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        KxDxfReadResult r = kxdxfReadFile(in);
        ASSERT_NE(r.database, nullptr) << r.error.toUtf8();
        EXPECT_TRUE(r.warnings.empty()) << r.warnings[0].toUtf8();
        const std::string out = dir + "/" + entry.path().stem().string() + ".out";
        KxString error;
        ASSERT_TRUE(kxdxfWriteFile(*r.database, out, error)) << error.toUtf8();
        // Collects each input next to its output, so that one run of the compare script checks
        // them all after the loop.
        pairs += " '" + in + "' '" + out + "'";

        KxDxfReadResult again = kxdxfReadFile(out);
        ASSERT_NE(again.database, nullptr) << again.error.toUtf8();
        std::string second;
        ASSERT_TRUE(kxdxfWriteString(*again.database, second, error));
        // Comparing to a bool keeps a failure from printing two whole drawings.
        EXPECT_TRUE(second == slurp(out)) << "a second round trip changes the file";
    }
    // Guards against passing with few or no fixtures, when the loop would have little to check.
    EXPECT_GE(files, 10);
    EXPECT_EQ(run(std::string(kPython) + " '" + fixtures + "/dxf_compare.py'" + pairs), 0);
}
