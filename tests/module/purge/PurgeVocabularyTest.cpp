/*
 * Checks the mappings that the purge command's options and reports rely on: type bit to count key,
 * type to label, keyword index to mask and report name, and counts to the packed activity record.
 * The plain tests call these functions directly and need no drawing. The last test runs on the
 * command fixture because it changes settings and reads them back, each step building on the state
 * the one before it left.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PurgeCommandFixture.h"
#include "frame/KxPurgeResources.h"
#include "purge_cmd/PurgeReport.h"
#include "purge_cmd/PurgeTypes.h"

namespace {
// A count key belongs to exactly one type bit. 0x71DFF is the mask the All keyword sets, many bits
// at once, so it gets an empty string. 0x2000 is a single bit, but no count belongs to it, so it
// gets one too.
TEST(PurgeVocabulary, CountKeysOfSingleBitsOnly) {
    EXPECT_EQ(getPurgeCountKey(0x200), L"APurgeRegappsCount");
    EXPECT_EQ(getPurgeCountKey(0x1), L"APurgeBlocksCount");
    EXPECT_EQ(getPurgeCountKey(0x40000), L"APurgeSectionviewStylesCount");
    EXPECT_EQ(getPurgeCountKey(0x71DFF), L"");
    EXPECT_EQ(getPurgeCountKey(0x2000), L"");
}

// The counts start complete, with a zero for every key, so a type with nothing purged still has
// its entry. Comparing whole sequences catches a missing, extra or misplaced key. The order goes
// by character: Detailview precedes DimStyles because e sorts before i.
TEST(PurgeVocabulary, NineteenCountsInOrdinalOrder) {
    std::vector<KxString> keys;
    for (const auto& [key, count] : makePurgeCounts()) {
        keys.push_back(key);
        EXPECT_EQ(count, 0);
    }
    const std::vector<KxString> expected = {L"APurgeBlocksCount",
                                            L"APurgeDetailviewStylesCount",
                                            L"APurgeDimStylesCount",
                                            L"APurgeEmptyTextCount",
                                            L"APurgeGroupsCount",
                                            L"APurgeLayersCount",
                                            L"APurgeLineTypesCount",
                                            L"APurgeMaterialsCount",
                                            L"APurgeMlineStylesCount",
                                            L"APurgeMultiLeaderStylesCount",
                                            L"APurgeOrphanedDataCount",
                                            L"APurgePlotStylesCount",
                                            L"APurgeRegappsCount",
                                            L"APurgeSectionviewStylesCount",
                                            L"APurgeShapesCount",
                                            L"APurgeTableStylesCount",
                                            L"APurgeTextStylesCount",
                                            L"APurgeVisualStylesCount",
                                            L"APurgeZerolengthGeometryCount"};
    EXPECT_EQ(keys, expected);
}

TEST(PurgeVocabulary, LabelsFromTheModuleOrTheHost) {
    // Shapes share the text style table, so the type bit 0x10 and not the table decides the label.
    // The last argument picks the plural.
    EXPECT_EQ(getPurgeTypeLabel(SymUtil::kTextStyleTable, 0x10, true), loadKxPurgeResourceString(62384));
    EXPECT_EQ(getPurgeTypeLabel(SymUtil::kTextStyleTable, 0x10, false), loadKxPurgeResourceString(62374));
    // Groups have no symbol table, so the bit alone has to find the label.
    EXPECT_EQ(getPurgeTypeLabel(SymUtil::kNone, 0x10000, true), loadKxPurgeResourceString(62405));
    EXPECT_EQ(getPurgeTypeLabel(SymUtil::kBlockTable, 0x1, true),
              SymUtil::tableTypeName(SymUtil::kBlockTable, false, false, true));
    EXPECT_EQ(getPurgeTypeLabel(SymUtil::kBlockTable, 0x1, true), L"blocks");
    EXPECT_EQ(getPurgeTypeLabel(SymUtil::kLayerTable, 0x2, false), L"layer");
}

TEST(PurgeVocabulary, KeywordIndexesAndTheirReportNames) {
    struct Row {
        int index;
        unsigned int mask;
        const wchar_t* name;
    };
    // The masks don't follow the index order: index 5 gives 0x10 while index 6 gives 0x8. A mask
    // can't be computed by shifting with the index.
    const Row rows[] = {{1, 0x1, L"Block definitions"},
                        {2, 0x20, L"Dimension styles"},
                        {5, 0x10, L"Shapes"},
                        {6, 0x8, L"Text styles"},
                        {10, 0x200, L"Regapps"},
                        {13, 0x1000, L"MUltileader styles"},
                        {14, 0x10000, L"Groups"},
                        {17, 0x20000, L"Detail view styles"},
                        {18, 0x40000, L"Section view styles"}};
    for (const Row& r : rows) {
        // Options start fresh for each row, so the mask compared below comes from this index
        // alone.
        PurgeOptions o;
        EXPECT_TRUE(applyPurgeOption(r.index, o, true, true));
        EXPECT_EQ(o.typeMask, r.mask) << r.index;
        EXPECT_EQ(KxString(purgeOptionName(r.index)), r.name);
    }
    // Negative indexes stand for input that ended without a keyword, and they have report names as
    // well.
    EXPECT_EQ(KxString(purgeOptionName(-1)), L"Null input");
    EXPECT_EQ(KxString(purgeOptionName(-4)), L"Cancel");
    EXPECT_EQ(KxString(purgeOptionName(21)), L"Settings");
    // Past the last keyword the result is a null pointer, not an empty string, so a caller has to
    // test it before building a string.
    EXPECT_EQ(purgeOptionName(22), nullptr);
    PurgeOptions o;
    // Settings has a report name but selects nothing to purge, so applying it returns false, as
    // index 0 does.
    EXPECT_FALSE(applyPurgeOption(21, o, true, true));
    EXPECT_FALSE(applyPurgeOption(0, o, true, true));
}

TEST(PurgeVocabulary, AllNeverTakesRegappsAndOrphansOnlyWithBothSettings) {
    for (int enabled = 0; enabled < 2; ++enabled)
        for (int include = 0; include < 2; ++include) {
            // All four pairs of the two settings run. The mask and the geometry and text flags
            // stay the same in each; only the pair 1, 1 turns orphan data on.
            PurgeOptions o;
            ASSERT_TRUE(applyPurgeOption(19, o, enabled, include));
            // 0x71DFF is 0x71FFF with the regapp bit 0x200 taken out, so regapps are purged only
            // when asked for by their own keyword.
            EXPECT_EQ(o.typeMask, 0x71DFFu);
            EXPECT_EQ(o.typeMask & 0x200, 0u);
            EXPECT_TRUE(o.purgeZeroLength && o.purgeEmptyText);
            EXPECT_EQ(o.purgeOrphanData, enabled && include);
        }
}

TEST(PurgeVocabulary, ActivityRecordTakesEachCountAtItsPlace) {
    PurgeCounts counts = makePurgeCounts();
    counts[L"APurgeLayersCount"] = 3;
    counts[L"APurgeEmptyTextCount"] = 1;
    counts[L"APurgeOrphanedDataCount"] = 2;
    KxPurgeData data = makePurgeData(counts);
    // The record is read as raw 32-bit words because the byte offsets are what matters here. The
    // copy takes 80 bytes, so the record must be at least that long.
    int32_t raw[20];
    std::memcpy(raw, &data, sizeof raw);
    // The record has its own order, not that of the keys: layers are the sixth key but sit in word
    // 4, at byte 16. The last word, at byte 76, holds the total, 3 + 1 + 2 = 6.
    EXPECT_EQ(raw[16 / 4], 3);
    EXPECT_EQ(raw[68 / 4], 1);
    EXPECT_EQ(raw[72 / 4], 2);
    EXPECT_EQ(raw[76 / 4], 6);
}

using kxtest::PurgeCommandTest;

TEST_F(PurgeCommandTest, SettingsAreOnOnlyWhenOne) {
    EXPECT_FALSE(isPurgeSettingsEnabled());
    // Only the value 1 counts as on; another nonzero number such as 2 leaves the settings off.
    setProductSettings(R"({"EnablePurgeSettings": 2})");
    EXPECT_FALSE(isPurgeSettingsEnabled());
    enablePurgeSettings();
    EXPECT_TRUE(isPurgeSettingsEnabled());

    EXPECT_FALSE(isNestedPurgeEnabled());
    setNested(false);
    EXPECT_FALSE(isNestedPurgeEnabled());
    setNested(true);
    EXPECT_TRUE(isNestedPurgeEnabled());
    // Turning on the two settings above doesn't turn this one on.
    EXPECT_FALSE(isIncludeOrphanDataEnabled());
}
}  // namespace
