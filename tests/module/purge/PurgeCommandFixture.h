#pragma once
// Runs the purge dialogue on an in-memory drawing with scripted answers, fresh settings and
// empty usage and activity records, and keeps what it printed.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "../../platform/db/purge/PurgeTestDrawing.h"
#include "ed/KxCipUtil.h"
#include "ed/KxEdCommandLine.h"
#include "ed/KxEdOutput.h"
#include "ed/KxSettings.h"
#include "purge_cmd/PurgeCommands.h"
#include "purge_cmd/PurgeSettings.h"
#include "rx/KxRxVariablesDictionary.h"

namespace kxtest {
class PurgeCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string dir = makeTempDir();
        kxedSetSettingsDir(dir);
        m_product = dir + "/product.json";
        setProductSettings(R"({})");
        kxcipUtil()->setEnabled(true);
        kxcipUtil()->clearRecords();
        kxedClearActivityRecords();
        KxRxVariablesDictionary::addInt16(L"ORDALISSUPPORT", 1, 0, 1);
        drawing = std::make_unique<PurgeDrawing>();
    }
    void TearDown() override {
        drawing.reset();
        kxedSetProductSettingsFile("");
        kxedSetSettingsDir(makeTempDir());
    }

    // Writes the product settings file and makes the host read it afresh.
    void setProductSettings(const std::string& json) {
        std::ofstream(m_product, std::ios::binary) << json;
        kxedSetProductSettingsFile(m_product);
    }
    void enablePurgeSettings() { setProductSettings(R"({"EnablePurgeSettings": 1})"); }
    void setNested(bool on) { ASSERT_TRUE(storePurgeSetting(PURGE_SETTING_NESTED, on)); }

    // Runs a command handler with the answers; returns what it printed. Every answer must be read.
    KxString run(std::vector<KxString> answers, void (*handler)() = &purge_commandLine) {
        KxEdOutputCapture capture;
        {
            KxEdScriptedInput input(std::move(answers));
            handler();
            EXPECT_EQ(input.remaining(), 0u) << "answers left unread";
            EXPECT_FALSE(input.ranOut()) << "the command asked for more answers";
        }
        KX_EXPECT_NO_OPEN_OBJECTS(db());
        return capture.text();
    }

    KxDbDatabase* db() const { return drawing->db.get(); }

    // The usage records of a waypoint.
    std::vector<KxUsageRecord> records(const wchar_t* waypoint) const {
        std::vector<KxUsageRecord> out;
        for (const KxUsageRecord& r : kxcipUtil()->records())
            if (r.waypoint == waypoint) out.push_back(r);
        return out;
    }
    // A count of the last counts record (-1 when there is none or it lacks the key).
    int count(const wchar_t* key) const {
        std::vector<KxUsageRecord> rs = records(L"WPurgeObjectCount");
        if (rs.empty()) return -1;
        for (const auto& a : rs.back().attributes)
            if (a.name == key) return a.intValue;
        return -1;
    }

    std::unique_ptr<PurgeDrawing> drawing;

  private:
    std::string m_product;
};
}  // namespace kxtest
