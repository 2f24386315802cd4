// Saving a drawing too big to be written in one piece: same text as in memory, and a save that fails
// part-way leaves the target as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DxfSaveInChild.h"
#include "DxfTestFiles.h"
#include "KxTestSupport.h"
#include "dxf/KxDxfFile.h"

using namespace kxdxftest;

namespace {
// The drawing and its reference text are built once and shared by the tests, which only read them;
// building several megabytes anew for each test would be slow.
class DxfStreamingSave : public ::testing::Test {
  protected:
    // Some 4.5 MB of text, so the file gets it in several pieces: lines carrying long extended data.
    static void SetUpTestSuite() {
        std::string body;
        const std::string note(250, 'x');
        for (int k = 0; k < 4000; ++k) {
            std::ostringstream h;
            // Handles run in hexadecimal from 1000 to 1F9F, so they are unique and stay clear of
            // the small ones that the builders in DxfTestFiles.h use.
            h << std::hex << std::uppercase << 0x1000 + k;
            body += line(h.str(), k % 2 ? "WALLS" : "0");
            // Each line gets a little over 1000 bytes of extended data. KXTEST is the application
            // id that tables() registers, and 250 characters keep each string within DXF's limit
            // of 255.
            body += groups({{1001, "KXTEST"}, {1000, note}, {1000, note}, {1000, note}, {1000, note}});
        }
        KxDxfReadResult r = kxdxfReadBuffer(drawing(body), "big.dxf");
        ASSERT_NE(r.database, nullptr) << r.error.toUtf8();
        // Takes ownership from the result, which would otherwise delete the database at the end of
        // this function.
        s_db = r.database.release();
        KxString error;
        s_text = new std::string;
        ASSERT_TRUE(kxdxfWriteString(*s_db, *s_text, error)) << error.toUtf8();
        // The tests rely on this size: their limit of 1.5 MiB has to fall well inside the file.
        ASSERT_GT(s_text->size(), 3u << 20);
    }
    static void TearDownTestSuite() {
        delete s_db;
        delete s_text;
        s_db = nullptr;
        s_text = nullptr;
    }

    // Binary mode keeps line breaks as they are on disk. A missing file reads as an empty string.
    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // The order of directory entries is unspecified, so comparing with a list is only sound for
    // one name at most.
    static std::vector<std::string> filesIn(const std::string& dir) {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        return names;
    }

    static std::string saveWithFileSizeLimit(const std::string& path, rlim_t limit) {
        // The qualified name is needed because this member hides the namespace's function.
        return kxdxftest::saveWithFileSizeLimit(*s_db, path, limit);
    }

    static KxDbDatabase* s_db;
    static std::string* s_text;
};
KxDbDatabase* DxfStreamingSave::s_db = nullptr;
std::string* DxfStreamingSave::s_text = nullptr;
}  // namespace

TEST_F(DxfStreamingSave, FileHoldsExactlyTheTextWrittenInMemory) {
    std::string dir = kxtest::makeTempDir();
    std::string path = dir + "/big.dxf";
    KxString error;
    ASSERT_TRUE(kxdxfWriteFile(*s_db, path, error)) << error.toUtf8();
    std::string saved = contents(path);
    ASSERT_EQ(saved.size(), s_text->size());
    // A plain truth check keeps a mismatch from printing megabytes of text.
    EXPECT_TRUE(saved == *s_text);
    // Also shows that no helper file stays beside the target.
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"big.dxf"});
}

TEST_F(DxfStreamingSave, SaveFailingPartWayLeavesTheTargetAlone) {
    struct Case {
        const char* what;
        rlim_t limit;
        bool targetExists;
    };
    // Limits are in bytes: 0 refuses even the first byte, while (3 << 20) / 2 = 1572864 lets about
    // a third of the text through.
    const Case cases[] = {
        {"first piece refused, old file", 0, true},
        {"fails after the first piece, old file", (3u << 20) / 2, true},
        {"fails after the first piece, no file yet", (3u << 20) / 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = kxtest::makeTempDir();
        std::string path = dir + "/out.dxf";
        // The temporary stream closes at the end of this statement, so the old content is on disk
        // before the child starts.
        if (c.targetExists) std::ofstream(path) << "old content";
        std::string error = saveWithFileSizeLimit(path, c.limit);
        EXPECT_NE(error.find("cannot write " + path), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        if (c.targetExists) {
            EXPECT_EQ(contents(path), "old content");
            EXPECT_EQ(filesIn(dir), std::vector<std::string>{"out.dxf"});
        } else {
            EXPECT_TRUE(filesIn(dir).empty());
        }
    }
    // The same save with room enough goes through.
    std::string dir = kxtest::makeTempDir();
    // Limits end with the child that set them, so the earlier cases don't affect this save.
    EXPECT_EQ(saveWithFileSizeLimit(dir + "/out.dxf", RLIM_INFINITY), "");
    EXPECT_TRUE(contents(dir + "/out.dxf") == *s_text);
}
