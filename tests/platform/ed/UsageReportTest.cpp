/*
 * Checks that usage waypoints and purge notifications end up both in memory and as JSON lines in a
 * log file. The fixture points the process-wide log at a new temporary file, the tests record
 * through KxCipUtil or the notification call, and logLines reads the file back for comparison with
 * the records in memory. A waypoint is built between its begin and end calls, with attributes
 * added in between. Records, log path and enabled flag are shared state, so they are reset around
 * each fixture test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "KxTestSupport.h"
#include "ed/KxCipUtil.h"

namespace {
class UsageReportTest : public ::testing::Test {
  protected:
    // Earlier tests may have left records behind, and the size checks count from zero, so both
    // lists are emptied before the new log is set.
    void SetUp() override {
        kxcipUtil()->clearRecords();
        kxedClearActivityRecords();
        log = kxtest::makeTempDir() + "/usage.jsonl";
        KxString error;
        ASSERT_TRUE(kxedSetUsageLog(log, error));
    }
    void TearDown() override {
        KxString error;
        kxedSetUsageLog("", error);
        kxcipUtil()->setEnabled(true);
    }
    // Opens the file anew on each call while the log is still set, so a record must have reached
    // the disk by the time its recording call returns. A line that is not complete JSON makes
    // parse throw, which fails the test.
    std::vector<nlohmann::json> logLines() {
        std::vector<nlohmann::json> out;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    std::string log;
};

TEST_F(UsageReportTest, RecordsWaypointsWithTheirAttributesInOrder) {
    KxCipUtil* cip = kxcipUtil();
    ASSERT_TRUE(cip->isEnabled());
    // A one-shot is a whole record by itself, so it takes index 0 and the waypoint below takes
    // index 1, in memory and in the log alike.
    cip->recordOneShot(L"WayPoint.Purge", L"State.Purge",
                       L"Attribute.OptionCustomerSelectedInPurgeCommandLine", L"All");
    cip->beginWaypoint(L"WPurgeObjectCount");
    cip->beginState(L"SPurgeObjectCount");
    cip->addIntAttribute(L"APurgeBlocksCount", 2);
    cip->addIntAttribute(L"APurgeLayersCount", 0);
    cip->addBoolAttribute(L"APurgeVerifyName", true);
    cip->endState(nullptr);
    cip->endWaypoint(nullptr);

    ASSERT_EQ(cip->records().size(), 2u);
    const KxUsageRecord& counts = cip->records()[1];
    EXPECT_EQ(counts.waypoint, L"WPurgeObjectCount");
    EXPECT_EQ(counts.state, L"SPurgeObjectCount");
    ASSERT_EQ(counts.attributes.size(), 3u);
    EXPECT_EQ(counts.attributes[0].name, L"APurgeBlocksCount");
    EXPECT_EQ(counts.attributes[0].intValue, 2);

    auto lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["type"], "usage");
    EXPECT_EQ(lines[0]["attributes"]["Attribute.OptionCustomerSelectedInPurgeCommandLine"], "All");
    EXPECT_EQ(lines[1]["waypoint"], "WPurgeObjectCount");
    EXPECT_EQ(lines[1]["attributes"]["APurgeBlocksCount"], 2);
    EXPECT_EQ(lines[1]["attributes"]["APurgeVerifyName"], true);
    EXPECT_EQ(lines[1]["attributes"].begin().key(), "APurgeBlocksCount");  // kept in the order given
}

TEST_F(UsageReportTest, PurgeNotificationCarriesTheTwentyCounts) {
    // Twenty 32-bit counts in a row: 5 named, 13 in rest, then orphaned and total. Position
    // decides the meaning: layers is index 4, and rest[12] is index 5 + 12 = 17, the two places
    // checked below.
    struct ModuleRecord {
        int32_t blocks, detailview, dimstyles, groups, layers, rest[13], orphaned, total;
    } rec{};
    rec.layers = 3;
    rec.rest[12] = 1;  // empty text
    rec.total = 4;
    kxedOrdalisPurgedNotification(nullptr, rec);
    ASSERT_EQ(kxedActivityRecords().size(), 1u);
    EXPECT_EQ(kxedActivityRecords()[0].data.counts[4], 3);
    EXPECT_EQ(kxedActivityRecords()[0].data.counts[17], 1);
    auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["type"], "activity");
    EXPECT_EQ(lines[0]["counts"]["APurgeLayersCount"], 3);
    EXPECT_EQ(lines[0]["counts"]["APurgeEmptyTextCount"], 1);
    EXPECT_EQ(lines[0]["counts"]["Total"], 4);
}

// The temporary folder exists but the folders below it do not, so the log cannot be opened. The
// message has to name the file.
TEST(UsageLog, AFolderThatDoesNotExistIsAClearError) {
    KxString error;
    EXPECT_FALSE(kxedSetUsageLog(kxtest::makeTempDir() + "/no/such/dir/usage.jsonl", error));
    EXPECT_NE(error.find(L"usage.jsonl"), KxString::npos);
    kxedSetUsageLog("", error);
}
}  // namespace

// A long script's records all reach the log, while memory keeps only a bounded window of the latest.
namespace {
TEST_F(UsageReportTest, ManyRecordsAreAllWrittenButOnlyTheLatestKept) {
    KxCipUtil* cip = kxcipUtil();
    // Five times the kept number, so the list in memory has to be trimmed while the loop runs.
    const int n = static_cast<int>(5 * KxCipUtil::kKeptRecords);
    for (int i = 0; i < n; ++i) {
        cip->beginWaypoint(L"WPurgeObjectCount");
        cip->addIntAttribute(L"APurgeLayersCount", i);
        cip->endWaypoint(nullptr);
    }
    // The size may lie anywhere from one to two windows, which leaves room for trimming in batches
    // instead of at every record.
    EXPECT_LE(cip->records().size(), 2 * KxCipUtil::kKeptRecords);
    EXPECT_GE(cip->records().size(), KxCipUtil::kKeptRecords);
    EXPECT_EQ(cip->records().back().attributes.at(0).intValue, n - 1);
    std::vector<nlohmann::json> lines = logLines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(n));
    EXPECT_EQ(lines.back()["attributes"]["APurgeLayersCount"], n - 1);
}
}  // namespace
