// Reading whole files that another program may hold open, change or never finish.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "KxTestSupport.h"
#include "dxf/KxDxfFile.h"
#include "rx/KxRxFiles.h"
#include "rx/KxRxTempFolder.h"

namespace fs = std::filesystem;

// Nothing that is not a regular file is read or waited on; each refusal names the file and the kind.
TEST(RegularFiles, OnlyRegularFilesWithinTheBoundAreRead) {
    std::string dir = kxtest::makeTempDir();
    std::ofstream(dir + "/small.txt") << "12345";
    std::ofstream(dir + "/empty.txt");
    fs::create_directory(dir + "/folder");
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);  // no writer: opening it plainly would block
    ASSERT_EQ(::symlink("/dev/zero", (dir + "/zero").c_str()), 0);
    struct Case {
        std::string path;
        uint64_t bound;
        const char* says;  // null: read
    };
    const Case cases[] = {
        {dir + "/small.txt", 5, nullptr},
        {dir + "/empty.txt", 5, nullptr},
        {dir + "/small.txt", 4, "is larger than 4 bytes"},
        {dir + "/folder", 100, "is a folder"},
        {dir + "/fifo", 100, "is a pipe"},
        {dir + "/zero", 100, "is a device"},
        {dir + "/absent", 100, "cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string data, error;
        bool ok = kxutReadRegularFile(c.path, c.bound, data, error);
        if (!c.says) {
            EXPECT_TRUE(ok) << error;
            EXPECT_EQ(data.size(), fs::file_size(c.path));
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(data.empty());
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
    }
}

// Another program shortens and restores the drawing over and over while it is read: every read
// either gets a drawing or says what went wrong (a mapped file would end the process with SIGBUS).
TEST(RegularFiles, ADrawingShortenedWhileItIsReadIsAnErrorNotACrash) {
    std::string dir = kxtest::makeTempDir();
    std::string path = dir + "/d.dxf";
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 10000; ++i) text += "0\nLINE\n8\n0\n10\n0.0\n20\n0.0\n11\n1.0\n21\n1.0\n";
    text += "0\nENDSEC\n0\nEOF\n";
    std::ofstream(path, std::ios::binary) << text;
    std::atomic<bool> stop{false};
    std::thread shortener([&] {
        while (!stop) {
            ::truncate(path.c_str(), static_cast<off_t>(text.size() / 3));
            ::truncate(path.c_str(), static_cast<off_t>(text.size()));
        }
    });
    int reads = 0;
    for (; reads < 30; ++reads) {
        KxDxfReadResult r = kxdxfReadFile(path);
        if (!r.database) {
            EXPECT_FALSE(r.error.empty());
        }
    }
    stop = true;
    shortener.join();
    EXPECT_EQ(reads, 30);
}

// A temporary folder is the process's own (a fresh name each time, private to its user) and goes
// with all it holds, even when the system's temporary folder is unusable.
TEST(TempFolder, IsPrivateFreshAndRemovedWithWhatItHolds) {
    const std::string base = kxtest::makeTempDir();
    const char* saved = std::getenv("TMPDIR");
    const std::string savedValue = saved ? saved : "";
    std::ofstream(base + "/a-file");
    for (const std::string& tmpdir : {base, base + "/a-file", base + "/missing"}) {
        SCOPED_TRACE(tmpdir);
        ::setenv("TMPDIR", tmpdir.c_str(), 1);
        std::string kept;
        {
            KxRxTempFolder one("kxtest"), two("kxtest");
            ASSERT_TRUE(one.ok() && two.ok());
            EXPECT_NE(one.path(), two.path());
            EXPECT_EQ(fs::path(one.path()).parent_path(), tmpdir == base ? fs::path(base) : fs::path("/tmp"));
            EXPECT_EQ(fs::status(one.path()).permissions() & fs::perms::all, fs::perms::owner_all);
            fs::create_directories(one.path() + "/sub");
            std::ofstream(one.path() + "/sub/x") << "x";
            kept = one.path();
        }
        EXPECT_FALSE(fs::exists(kept));
    }
    if (saved)
        ::setenv("TMPDIR", savedValue.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}
