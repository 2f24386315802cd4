/*
 * Checks how wide text is formatted and how the output layer prints it: conversions, line breaks,
 * nested captures and the escaping of control characters. kxutFormat returns its text, while the
 * printing functions write to the innermost capture, whose whole text is then compared.
 */
#include <gtest/gtest.h>

#include "ed/KxEdFormat.h"
#include "ed/KxEdOutput.h"

namespace {
TEST(Format, FollowsTheCommandLineConventions) {
    // Some results follow from the number types: 70000 as a short is 70000 - 65536 = 4464, and 300
    // as an unsigned char is 300 - 256 = 44. 1.005 prints as 1.00 because the nearest double lies
    // just below it; 2.25 is exact, and the tie goes to the even digit, 2.2.
    struct Case {
        KxString got;
        const wchar_t* expected;
    } cases[] = {
        {kxutFormat(L"%s and %ls", L"wide", L"too"), L"wide and too"},
        {kxutFormat(L"%hs|%S", "narrow \xc3\xa4", "x"), L"narrow ä|x"},
        {kxutFormat(L"[%5s][%-5s][%.2s]", L"ab", L"ab", L"abcd"), L"[   ab][ab   ][ab]"},
        {kxutFormat(L"%d %i %u %ld %lld", -3, 4, 5u, 6L, 7LL), L"-3 4 5 6 7"},
        {kxutFormat(L"%x %X %o %#x", 255, 255, 8, 255), L"ff FF 10 0xff"},
        {kxutFormat(L"%f|%.2f|%8.3f|%e|%g", 0.5, 1.005, 3.14159, 1500.0, 0.0001),
         L"0.500000|1.00|   3.142|1.500000e+03|0.0001"},
        {kxutFormat(L"%c%c %%", L'ü', L'x'), L"üx %"},
        {kxutFormat(L"%*d|%-*d|%.*f", 4, 7, 3, 8, 1, 2.25), L"   7|8  |2.2"},
        {kxutFormat(L"%s", static_cast<const wchar_t*>(nullptr)), L"(null)"},
        {kxutFormat(L"%hd %hhu %zu", 70000, 300, size_t(9)), L"4464 44 9"},
        {kxutFormat(L"100%"), L"100%"},
        {kxutFormat(L"%q"), L"%q"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
    int n = 0;
    EXPECT_EQ(kxutFormat(L"a%nb", &n), L"ab");  // %n never writes
    EXPECT_EQ(n, 0);
}

TEST(Output, DrawingTextIsNeverAFormat) {
    KxEdOutputCapture out;
    kxutPrintf(L"\nLayer %s purged.", L"%s%n%d");
    EXPECT_EQ(out.text(), L"Layer %s%n%d purged.");
}

TEST(Output, LeadingLineBreaksStartANewLineOnlyWhenNeeded) {
    KxEdOutputCapture out;
    kxutPrintf(L"\nFirst");
    kxutPrintf(L"\nSecond\n");
    aprintf(L"\nThird\n\r");
    // The 7 counts the line break too: one break and the six letters of "Fourth".
    kxedDisplayString(L"\nFourth and more", 7);
    kxedEndOutputLine();
    // The line is already ended, so the second call adds nothing.
    kxedEndOutputLine();
    EXPECT_EQ(out.text(), L"First\nSecond\nThird\nFourth\n");
}

TEST(Output, CapturesNest) {
    KxEdOutputCapture outer;
    kxutPrintf(L"a");
    {
        KxEdOutputCapture inner;
        // Only the inner capture gets this text; once it is gone, the outer one continues with
        // "c".
        kxutPrintf(L"b");
        EXPECT_EQ(inner.text(), L"b");
    }
    kxutPrintf(L"c");
    EXPECT_EQ(outer.text(), L"ac");
}
}  // namespace

namespace {
// Names in a drawing may hold terminal controls; they reach the command line as visible escapes,
// while the host's own line breaks and tabs stay what they are.
TEST(Output, ControlCharactersInNamesAreShownEscaped) {
    struct Case {
        const wchar_t* name;
        const wchar_t* shown;
    } cases[] = {
        {L"\x1b[2J\x1b]0;owned\x07", L"\\x1b[2J\\x1b]0;owned\\x07"},  // clear screen, window title
        {L"a\x7f"
         L"b",
         L"a\\x7fb"},
        {L"\x9b"
         L"31m",
         L"\\u009b31m"},  // the one-character CSI of 8-bit terminals
        {L"back\bspace", L"back\\x08space"},
        {L"Wände\tund\nBöden", L"Wände\tund\nBöden"},
    };
    for (const Case& c : cases) {
        KxEdOutputCapture capture;
        kxutPrintf(L"Purging layer \"%ls\".\n", c.name);
        EXPECT_EQ(capture.text(), L"Purging layer \"" + KxString(std::wstring_view(c.shown)) + L"\".\n");
        // Cuts the name out of the printed line: 15 characters stand before it and 3 after it, 18
        // in all. The direct call must escape just as printing does.
        EXPECT_EQ(kxedVisibleText(c.name), capture.text().substr(15, capture.text().size() - 18));
    }
}
}  // namespace
