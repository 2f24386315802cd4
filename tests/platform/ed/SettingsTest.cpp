#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "KxTestSupport.h"
#include "ed/KxEdOutput.h"
#include "ed/KxSettings.h"

namespace {
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = kxtest::makeTempDir();
        kxedSetSettingsDir(dir);
        product = dir + "/product.json";
        writeAll(product, R"({"EnablePurgeSettings": 1, "Purge": {"Limit": 7}})");
        kxedSetProductSettingsFile(product);
        kxedSetErrorHook([this](const KxString& m) { errors.push_back(m); });
    }
    void TearDown() override {
        kxedSetErrorHook(nullptr);
        kxedSetProductSettingsFile("");
        kxedSetSettingsDir(kxtest::makeTempDir());
    }
    std::string dir, product;
    std::vector<KxString> errors;
};

TEST_F(SettingsTest, MissingKeysAndContainersGiveTheDefault) {
    Settings::Container roaming = Settings::read().roaming(L"");
    EXPECT_EQ(roaming.getUInt32(L"NestedPurge", 0xFFFFFFFF), 0xFFFFFFFFu);
    EXPECT_EQ(roaming.getString(L"Tolerance", L"dflt"), L"dflt");
    Settings::Container overkill = Settings::read().currentProfile(L"Dialogs\\Overkill");
    EXPECT_FALSE(overkill.good());
    EXPECT_EQ(overkill.getUInt32(L"Ignore", 0xFFFFFFFF), 0xFFFFFFFFu);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SettingsTest, WrittenValuesPersistAcrossSessions) {
    Settings::Container w = Settings::write().currentProfile(L"Dialogs\\Overkill");
    ASSERT_TRUE(w.good());
    EXPECT_TRUE(w.setString(L"Tolerance", L"0.500000"));
    EXPECT_TRUE(w.setUInt32(L"Ignore", 3));
    EXPECT_TRUE(Settings::write().roaming(L"").setUInt32(L"NestedPurge", 1));

    kxedSetSettingsDir(dir);  // as a new run would find them
    Settings::Container r = Settings::read().currentProfile(L"Dialogs\\Overkill");
    ASSERT_TRUE(r.good());
    EXPECT_EQ(r.getString(L"Tolerance", L""), L"0.500000");
    EXPECT_EQ(r.getUInt32(L"Ignore", 0), 3u);
    EXPECT_EQ(r.getUInt32(L"MaintainPolylines", 0xFFFFFFFF), 0xFFFFFFFFu);
    EXPECT_EQ(Settings::read().roaming(L"").getUInt32(L"NestedPurge", 0), 1u);
    EXPECT_FALSE(Settings::read().roaming(L"").setUInt32(L"NestedPurge", 0));  // read roots do not write
}

TEST_F(SettingsTest, AWriteKeepsWhatAnotherSessionStoredMeanwhile) {
    EXPECT_TRUE(Settings::write().roaming(L"").setUInt32(L"NestedPurge", 1));
    writeAll(dir + "/settings.json", R"({"roaming": {"NestedPurge": 1, "FromElsewhere": 5}})");
    EXPECT_TRUE(Settings::write().roaming(L"").setUInt32(L"IncludeOrphanData", 1));
    kxedSetSettingsDir(dir);
    EXPECT_EQ(Settings::read().roaming(L"").getUInt32(L"FromElsewhere", 0), 5u);
    EXPECT_EQ(Settings::read().roaming(L"").getUInt32(L"IncludeOrphanData", 0), 1u);
}

// Said when read, and again when a store fails, so that the answer that was not kept is not lost
// without a word.
TEST_F(SettingsTest, AnUnreadableFileIsReportedOnceAndNeverOverwritten) {
    const std::string broken = "{\"roaming\": {\"NestedPurge\": 1,";  // cut off
    writeAll(dir + "/settings.json", broken);
    kxedSetSettingsDir(dir);
    EXPECT_EQ(Settings::read().roaming(L"").getUInt32(L"NestedPurge", 0xFFFFFFFF), 0xFFFFFFFFu);
    EXPECT_EQ(Settings::read().roaming(L"").getUInt32(L"IncludeOrphanData", 0xFFFFFFFF), 0xFFFFFFFFu);
    EXPECT_FALSE(Settings::write().currentProfile(L"Dialogs\\Overkill").good());
    EXPECT_FALSE(Settings::write().roaming(L"").setUInt32(L"NestedPurge", 0));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find(L"settings.json"), KxString::npos);
    EXPECT_NE(errors[1].find(L"NestedPurge was not stored"), KxString::npos);
    EXPECT_NE(errors[1].find(L"settings.json"), KxString::npos);
    EXPECT_EQ(readAll(dir + "/settings.json"), broken);
    for (auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos);
}

TEST_F(SettingsTest, ProductSettingsReachTheCallback) {
    std::vector<uint32_t> seen;
    Settings::read().getProductSettings(
        L"",
        [&](const Settings::Container& c) {
            seen.push_back(c.getUInt32(L"EnablePurgeSettings", 0xFFFFFFFF));
            return false;
        },
        false);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 1u);
    uint32_t limit = 0;
    Settings::read().getProductSettings(
        L"Purge", [&](const Settings::Container& c) { return (limit = c.getUInt32(L"Limit", 0)) != 0; },
        true);
    EXPECT_EQ(limit, 7u);

    kxedSetProductSettingsFile(dir + "/absent.json");
    seen.clear();
    Settings::read().getProductSettings(
        L"",
        [&](const Settings::Container& c) {
            seen.push_back(c.getUInt32(L"EnablePurgeSettings", 0xFFFFFFFF));
            return false;
        },
        false);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 0xFFFFFFFFu);
    EXPECT_TRUE(errors.empty());  // a missing product file is no error
}
// A settings file that is too big, too deep or no regular file is not read and never written back:
// no parser or writer recurses on it, no reader blocks on it, and nothing replaces it.
TEST_F(SettingsTest, HostileFilesAreRefusedAndLeftAsTheyAre) {
    struct Case {
        const char* what;
        std::string text;  // empty: a FIFO
        const wchar_t* says;
    };
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const Case cases[] = {
        {"200,000 deep", "{\"a\": " + nested(200000) + "}", L"nested deeper than"},
        {"5,000 deep", "{\"a\": " + nested(5000) + "}", L"nested deeper than"},
        {"larger than the bound", "{\"a\": \"" + std::string(5u << 20, 'x') + "\"}", L"is larger than"},
        {"a FIFO without a writer", "", L"is a pipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = kxtest::makeTempDir() + "/settings.json";
        if (c.text.empty())
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else
            writeAll(file, c.text);
        errors.clear();
        kxedSetSettingsDir(std::filesystem::path(file).parent_path().string());
        EXPECT_EQ(Settings::read().roaming(L"").getUInt32(L"NestedPurge", 7), 7u);
        EXPECT_FALSE(Settings::write().roaming(L"").setUInt32(L"NestedPurge", 1));
        ASSERT_EQ(errors.size(), 2u);  // when read, and when the store fails
        EXPECT_NE(errors[0].find(c.says), KxString::npos) << errors[0].toUtf8();
        if (!c.text.empty()) {
            EXPECT_TRUE(readAll(file) == c.text);
        } else {
            EXPECT_TRUE(std::filesystem::is_fifo(file));
        }
    }
}

// Every process writes back all it read when it ends; only what it changed itself reaches the
// file, so what another process stored meanwhile is not undone.
TEST_F(SettingsTest, OnlyWhatThisProcessChangedIsWritten) {
    writeAll(dir + "/settings.json", R"({"roaming": {"NestedPurge": 0, "IncludeOrphanData": 0}})");
    kxedSetSettingsDir(dir);
    Settings::Container r = Settings::read().roaming(L"");
    const uint32_t nested = r.getUInt32(L"NestedPurge", 9), orphaned = r.getUInt32(L"IncludeOrphanData", 9);
    // Another process stores both meanwhile.
    writeAll(dir + "/settings.json", R"({"roaming": {"NestedPurge": 1, "IncludeOrphanData": 1}})");
    {
        Settings::Container w = Settings::write().roaming(L"");
        EXPECT_TRUE(w.setUInt32(L"NestedPurge", nested));              // as read: left as it now is
        EXPECT_TRUE(w.setUInt32(L"IncludeOrphanData", orphaned + 5));  // changed: written
        EXPECT_TRUE(w.setUInt32(L"NewKey", 3));                        // new: written
    }
    std::string text = readAll(dir + "/settings.json");
    EXPECT_NE(text.find("\"NestedPurge\": 1"), std::string::npos) << text;
    EXPECT_NE(text.find("\"IncludeOrphanData\": 5"), std::string::npos) << text;
    EXPECT_NE(text.find("\"NewKey\": 3"), std::string::npos) << text;
    // Storing back what this process stored itself is no change; storing the old value again is.
    EXPECT_TRUE(Settings::write().roaming(L"").setUInt32(L"IncludeOrphanData", 0));
    EXPECT_NE(readAll(dir + "/settings.json").find("\"IncludeOrphanData\": 0"), std::string::npos);
    EXPECT_TRUE(errors.empty());
}

// A first run finds no settings and ends by storing the defaults it was handed: they fill in what
// the file still lacks, but what a parallel run stored meanwhile stays; a value it really changed is
// written.
TEST_F(SettingsTest, TheDefaultsAFirstRunWasHandedNeverOverwriteAParallelRunsChoices) {
    Settings::Container r = Settings::read().currentProfile(L"Dialogs\\Overkill");
    const uint32_t ignore = r.getUInt32(L"Ignore", 0);
    const KxString tolerance = r.getString(L"Tolerance", L"0.000001");
    const uint32_t plines = r.getUInt32(L"Plines", 1);
    const uint32_t partial = r.getUInt32(L"Partial", 1);
    // Another run stores its explicit choices meanwhile.
    writeAll(dir + "/settings.json",
             R"({"profiles": {"Default": {"Dialogs": {"Overkill": {"Ignore": 4, "Tolerance": "0.5"}}}}})");
    {
        Settings::Container w = Settings::write().currentProfile(L"Dialogs\\Overkill");
        EXPECT_TRUE(w.setUInt32(L"Ignore", ignore));
        EXPECT_TRUE(w.setString(L"Tolerance", tolerance.c_str()));
        EXPECT_TRUE(w.setUInt32(L"Plines", plines + 1));
        EXPECT_TRUE(w.setUInt32(L"Partial", partial));
    }
    const std::string text = readAll(dir + "/settings.json");
    EXPECT_NE(text.find("\"Ignore\": 4"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Tolerance\": \"0.5\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"Plines\": 2"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Partial\": 1"), std::string::npos) << text;
    EXPECT_TRUE(errors.empty());
}

// A folder where the settings cannot go: each writing container says so once, and nothing else is
// left behind.
TEST_F(SettingsTest, AStoreThatFailsSaysWhyOncePerContainer) {
    std::string notAFolder = dir + "/plain-file";
    writeAll(notAFolder, "x");
    kxedSetSettingsDir(notAFolder);
    {
        Settings::Container w = Settings::write().currentProfile(L"Dialogs\\Overkill");
        EXPECT_FALSE(w.setUInt32(L"Ignore", 1));
        EXPECT_FALSE(w.setUInt32(L"MaintainPolylines", 1));
    }
    EXPECT_FALSE(Settings::write().roaming(L"").setUInt32(L"NestedPurge", 1));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find(L"Ignore was not stored"), KxString::npos) << errors[0].toUtf8();
    EXPECT_NE(errors[1].find(L"NestedPurge was not stored"), KxString::npos) << errors[1].toUtf8();
    EXPECT_EQ(readAll(notAFolder), "x");
}

// Without HOME and XDG_CONFIG_HOME the settings go to the user's home from the password database,
// never to the working folder.
TEST_F(SettingsTest, WithoutHomeVariablesTheSettingsFolderIsNotTheWorkingFolder) {
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    } saved[] = {{"HOME", "", false}, {"XDG_CONFIG_HOME", "", false}};
    for (Saved& v : saved) {
        if (const char* now = std::getenv(v.name)) v = {v.name, now, true};
        ::unsetenv(v.name);
    }
    kxedSetSettingsDir("");
    std::string folder = kxedSettingsDir();
    for (const Saved& v : saved)
        if (v.set) ::setenv(v.name, v.value.c_str(), 1);
    const passwd* pw = ::getpwuid(::getuid());
    if (pw && pw->pw_dir && *pw->pw_dir) {
        EXPECT_EQ(folder, std::string(pw->pw_dir) + "/.config/kxcad");
    } else {
        EXPECT_EQ(folder, "");
    }
    EXPECT_TRUE(folder.empty() || folder.front() == '/') << folder;
}
// Another process holds the settings lock while it rewrites the file: a store here waits for it and
// then changes the file as that process left it.
TEST_F(SettingsTest, AStoreWaitsForAnotherProcessHoldingTheLock) {
    const std::string file = dir + "/settings.json";
    writeAll(file, R"({"roaming": {}})");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    if (child == 0) {
        int fd = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(2);
        if (::write(ready[1], "x", 1) != 1) ::_exit(3);
        ::usleep(300 * 1000);
        writeAll(file, R"({"roaming": {"FromOther": 1}})");
        ::_exit(0);  // the lock goes with the process
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_TRUE(Settings::write().roaming(L"").setUInt32(L"FromHere", 2));
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ::close(ready[0]);
    ::close(ready[1]);
    std::string text = readAll(file);
    EXPECT_NE(text.find("\"FromOther\": 1"), std::string::npos) << text;
    EXPECT_NE(text.find("\"FromHere\": 2"), std::string::npos) << text;
    EXPECT_TRUE(errors.empty());
}
}  // namespace
