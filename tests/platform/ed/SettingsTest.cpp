#include <gtest/gtest.h>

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
}  // namespace
