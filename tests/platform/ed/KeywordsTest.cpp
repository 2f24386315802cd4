#include <gtest/gtest.h>

#include "ed/KxEdKeywords.h"

namespace {
struct MatchCase {
    const wchar_t* list;
    const wchar_t* answer;
    int index;  // -1: no keyword
};

class KeywordMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(KeywordMatch, NamesTheRightKeyword) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(KxEdKeywordList(c.list).match(c.answer), c.index)
        << kxutWideToUtf8(c.list) << " <- " << kxutWideToUtf8(c.answer);
}

constexpr const wchar_t* kOverkill = L"Done Ignore tOlerance Plines parTial Endtoend Associativity";
constexpr const wchar_t* kProps =
    L"None All Color LAyer Ltype ltScale LWeight Thickness TRansparency plotSTyle Material";
constexpr const wchar_t* kGerman = L"Blöcke Layer Alles _ Blocks LAyers All";

INSTANTIATE_TEST_SUITE_P(
    Table, KeywordMatch,
    ::testing::Values(
        // whole words and abbreviations, any case
        MatchCase{kOverkill, L"Done", 0}, MatchCase{kOverkill, L"d", 0}, MatchCase{kOverkill, L"DONE", 0},
        MatchCase{kOverkill, L"o", 2}, MatchCase{kOverkill, L"tolerance", 2}, MatchCase{kOverkill, L"tol", 2},
        MatchCase{kOverkill, L"T", 4}, MatchCase{kOverkill, L"part", 4}, MatchCase{kOverkill, L"pa", -1},
        MatchCase{kOverkill, L"x", -1}, MatchCase{kOverkill, L"Donee", -1},
        // capitals decide between words with the same start
        MatchCase{kProps, L"L", 4}, MatchCase{kProps, L"LA", 3}, MatchCase{kProps, L"LW", 6},
        MatchCase{kProps, L"lt", 4}, MatchCase{kProps, L"s", 5}, MatchCase{kProps, L"T", 7},
        MatchCase{kProps, L"TR", 8}, MatchCase{kProps, L"st", 9}, MatchCase{kProps, L"plotst", 9},
        MatchCase{kProps, L"plots", -1},
        // global words need the underscore; local words never take it
        MatchCase{kGerman, L"_All", 2}, MatchCase{kGerman, L"_a", 2}, MatchCase{kGerman, L"_LA", 1},
        MatchCase{kGerman, L"Alles", 2}, MatchCase{kGerman, L"All", 2}, MatchCase{kGerman, L"_Alles", -1},
        MatchCase{kGerman, L"b", 0}, MatchCase{kGerman, L"_", -1}, MatchCase{kGerman, L"", -1},
        // a list without "_" answers to its words in both forms
        MatchCase{L"Yes No", L"_Yes", 0}, MatchCase{L"Yes No", L"n", 1}, MatchCase{L"Yes No", L"_n", 1}));

TEST(KeywordList, GivesTheGlobalWordOfEachKeyword) {
    KxEdKeywordList list(kGerman);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.globalWord(0), L"Blocks");
    EXPECT_EQ(list.globalWord(2), L"All");
    KxEdKeywordList shortGlobals(L"Ja Nein Vielleicht _ Yes No");
    EXPECT_EQ(shortGlobals.globalWord(2), L"Vielleicht");
}

TEST(KeywordList, RanksWholeWordsAboveAbbreviationsAndPrefixes) {
    EXPECT_EQ(kxedKeywordMatchRank(L"LAyer", L"layer"), 3);
    EXPECT_EQ(kxedKeywordMatchRank(L"LAyer", L"la"), 2);
    EXPECT_EQ(kxedKeywordMatchRank(L"LAyer", L"lay"), 1);
    EXPECT_EQ(kxedKeywordMatchRank(L"LAyer", L"l"), 0);
    EXPECT_EQ(kxedKeywordMatchRank(L"all", L"a"), 0);  // no capitals: only the whole word
    // "A" is the whole word "A" here, ahead of the abbreviation of "All"
    EXPECT_EQ(KxEdKeywordList(L"All A").match(L"a"), 1);
}
}  // namespace
