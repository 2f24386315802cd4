/*
 * Runs a table of pattern and name pairs through kxdbWildcardMatch, then one pattern built to be
 * slow. The function takes the name first and the pattern second, the reverse of the fields in the
 * table.
 */
#include <gtest/gtest.h>

#include "db/purge/KxDbWildcard.h"
#include "rx/KxString.h"

namespace {
struct Case {
    const wchar_t* pattern;
    const wchar_t* name;
    bool matches;
};

// A leading ~ negates an alternative, a comma separates alternatives, and a backquote makes the
// next character literal. In "OLD*,~*" the second part matches nothing, so OLD-1 passes through
// the first.
const Case kCases[] = {
    {L"*", L"", true},
    {L"*", L"Anything", true},
    {L"WALL*", L"wall-north", true},  // case-insensitive
    {L"WALL*", L"Door", false},
    {L"*DOOR", L"FrontDoor", true},
    {L"A*B*C", L"AxxBxxC", true},
    {L"A*B*C", L"AxxCxxB", false},
    {L"L?", L"L1", true},
    {L"L?", L"L12", false},
    {L"L#", L"L7", true},
    {L"L#", L"LX", false},
    {L"@1", L"x1", true},
    {L"@1", L"91", false},
    {L"A.B", L"A-B", true},
    {L"A.B", L"AxB", false},
    {L"[ABC]1", L"b1", true},
    {L"[ABC]1", L"D1", false},
    {L"[A-C]x", L"Bx", true},
    {L"[~A-C]x", L"Bx", false},
    {L"[~A-C]x", L"Dx", true},
    {L"~TEMP*", L"TEMP-1", false},
    {L"~TEMP*", L"Walls", true},
    {L"A,B", L"b", true},
    {L"A,B", L"C", false},
    {L"OLD*,~*", L"OLD-1", true},
    {L"`*STAR", L"*STAR", true},
    {L"`*STAR", L"XSTAR", false},
    {L"A`,B", L"A,B", true},
    {L"A`,B", L"A", false},
    {L"[,]", L",", true},    // a comma inside a set does not split
    {L"[AB", L"[AB", true},  // no closing bracket: taken as it stands
    {L"*-*-*", L"a-b-c", true},
    {L"*-*-*", L"a-b", false},
};

TEST(Wildcard, MatchesTheCadPatternLanguage) {
    for (const Case& c : kCases)
        EXPECT_EQ(kxdbWildcardMatch(c.name, c.pattern), c.matches)
            << "pattern \"" << KxString(c.pattern).toUtf8() << "\" name \"" << KxString(c.name).toUtf8()
            << "\"";
}

// The name has no b, so the match must fail. A matcher that tried every way to spread 40 stars
// over 2000 letters would practically not finish.
TEST(Wildcard, LongRunsOfStarsStayFast) {
    std::wstring name(2000, L'a');
    std::wstring pattern;
    for (int i = 0; i < 40; ++i) pattern += L"*a";
    pattern += L"b";
    EXPECT_FALSE(kxdbWildcardMatch(name, pattern));
}
}  // namespace
