/*
 * Drives the prompt functions with scripted lines and checks the result code, the value and the
 * printed text. The scripted input hands out one line for each read, and a prompt that finds none
 * left counts as cancelled. CKxGetUserInput and CKxCoreInput give an index or yes/no and report a
 * cancel through kxediGetNValid, while the kxedGet functions return RT codes and take their flags
 * and keywords from a kxedInitGet call made before them. The last test reads a stream in memory to
 * check the bound on line length.
 */
#include <gtest/gtest.h>

#include "ed/KxEdCommandLine.h"
#include "ed/KxEdInput.h"
#include "ed/KxEdOutput.h"

namespace {
// One run of GetKeyword: the lines typed and the answer expected. Results count keywords from 1;
// -1 stands for Enter and -4 for a cancel, and both leave the keyword null.
struct KeywordCase {
    std::vector<KxString> lines;
    int result;
    const wchar_t* keyword;  // global word of the answer, for results >= 1
};

class GetKeywordTest : public ::testing::TestWithParam<KeywordCase> {};

TEST_P(GetKeywordTest, AnswersWithTheKeywordIndex) {
    const KeywordCase& c = GetParam();
    KxEdOutputCapture out;
    KxEdScriptedInput in(c.lines);
    CKxCoreInput::prompt(L"\nEnter an option [Blocks/LAyers/All]: ");
    CKxGetUserInput input;
    input.setInputFlags(12);
    // Local words come before the underscore, global words after it, paired by position: ALLES is
    // the third local word, so the result is 3 and keyword() gives All.
    input.setKeywordList(L"Blöcke LAyer Alles _ Blocks LAyers All");
    EXPECT_EQ(input.GetKeyword(), c.result);
    if (c.result >= 1) {
        EXPECT_EQ(input.keyword(), c.keyword);
    }
    // Only a cancel sets this value; a plain Enter returns -1 and leaves it 0.
    EXPECT_EQ(kxediGetNValid() != 0, c.result == CKxGetUserInput::kCancel);
    // Nothing may be left over: a refused answer uses up its line and the next one is read.
    EXPECT_EQ(in.remaining(), 0u);
}

// The typed text ^C and input that has already ended both give -4. Blanks around an answer are
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Answers, GetKeywordTest,
    ::testing::Values(KeywordCase{{L"b"}, 1, L"Blocks"}, KeywordCase{{L"ALLES"}, 3, L"All"},
                      KeywordCase{{L"_All"}, 3, L"All"}, KeywordCase{{L"_la"}, 2, L"LAyers"},
                      KeywordCase{{L"  la  "}, 2, L"LAyers"}, KeywordCase{{L""}, -1, nullptr},
                      KeywordCase{{L"^C"}, -4, nullptr}, KeywordCase{{}, -4, nullptr},
                      // a wrong answer is complained about and the next line answers again
                      KeywordCase{{L"xyz", L"_Blocks"}, 1, L"Blocks"},
                      KeywordCase{{L"xyz", L"^C"}, -4, nullptr}));

TEST(GetKeyword, ScriptInputReadsLikeASessionLog) {
    KxEdOutputCapture out;
    KxEdScriptedInput in({L"nonsense", L"la"});
    CKxCoreInput::prompt(L"\nEnter an option [Blocks/LAyers]: ");
    CKxGetUserInput input;
    input.setKeywordList(L"Blocks LAyers");
    EXPECT_EQ(input.GetKeyword(), 2);
    // The refused word is echoed, the complaint follows, and the whole prompt is printed again
    // without a blank line between.
    EXPECT_EQ(out.text(),
              L"Enter an option [Blocks/LAyers]: nonsense\nInvalid option keyword.\n"
              L"Enter an option [Blocks/LAyers]: la\n");
}

TEST(Prompts, AlwaysStartTheirOwnLine) {
    KxEdOutputCapture out;
    KxEdScriptedInput in({L""});
    // The text ends without a line break and the prompt below starts without one, so the prompt
    // function itself has to end the open line.
    kxutPrintf(L"\nCurrent settings: Tolerance=%g", 0.5);
    KxString word;
    kxedInitGet(0, L"Done");
    EXPECT_EQ(kxedGetKword(L"Enter an option [Done]: ", word), RTNONE);
    EXPECT_EQ(out.text(), L"Current settings: Tolerance=0.5\nEnter an option [Done]: \n");
}

TEST(GetKeyword, RequiredAnswerRejectsEnter) {
    KxEdOutputCapture out;
    KxEdScriptedInput in({L"", L"b"});
    CKxGetUserInput input;
    // With this flag the empty line is asked again instead of giving -1, and "b" then answers with
    // index 1.
    input.setInputFlags(1);
    input.setKeywordList(L"Blocks LAyers");
    EXPECT_EQ(input.GetKeyword(), 1);
}

TEST(InputRunningOut, CancelsTheWaitingPromptAndIsRemembered) {
    KxEdOutputCapture out;
    KxEdScriptedInput in({L"_Yes"});
    // The default is no, so the yes can only come from the typed line.
    EXPECT_TRUE(kxediYoun1(L"Really? ", 0));
    // Using the last line is not yet running out; that happens when a prompt finds nothing to
    // read.
    EXPECT_FALSE(in.ranOut());
    EXPECT_FALSE(kxediYoun1(L"Again? ", 1));  // nothing left: cancel, whatever the default
    EXPECT_NE(kxediGetNValid(), 0);
    EXPECT_TRUE(in.ranOut());
    KxString s;
    EXPECT_EQ(kxedGetKword(L"More? ", s), RTCAN);  // stays at the end
    EXPECT_NE(out.text().find(L"*Cancel*"), KxString::npos);
}

TEST(YesNo, TakesKeywordFormsAndTheDefault) {
    struct Case {
        const wchar_t* answer;
        int defaultYes;
        int expected;  // 1 yes, 0 no, -1 cancel
    } cases[] = {{L"y", 0, 1},   {L"YES", 0, 1}, {L"_Yes", 0, 1}, {L"_y", 0, 1}, {L"n", 1, 0},
                 {L"_No", 1, 0}, {L"", 1, 1},    {L"", 0, 0},     {L"^C", 1, -1}};
    for (const Case& c : cases) {
        KxEdOutputCapture out;
        KxEdScriptedInput in({c.answer});
        // The layer name is an argument, not part of the format, so its %d must appear unchanged
        // in the prompt.
        int answer = CKxCoreInput::yorn(c.defaultYes, L"Purge %s \"%s\"? ", L"layer", L"A%d");
        // No and cancel both return 0; only kxediGetNValid tells them apart.
        EXPECT_EQ(answer, c.expected == 1 ? 1 : 0) << kxutWideToUtf8(c.answer);
        EXPECT_EQ(kxediGetNValid() != 0, c.expected == -1) << kxutWideToUtf8(c.answer);
        // Searching backwards from position 0 can match only there, so this checks how the text
        // starts.
        EXPECT_EQ(out.text().rfind(L"Purge layer \"A%d\"? ", 0), 0u);
    }
    KxEdOutputCapture out;
    // A wrong word does not fall back to the default yes; the question is asked again and "n"
    // answers it.
    KxEdScriptedInput in({L"maybe", L"n"});
    EXPECT_FALSE(kxediYoun1(L"Sure? ", 1));
    EXPECT_NE(out.text().find(L"Invalid option keyword."), KxString::npos);
}

TEST(GetKword, ReturnsTheGlobalWordAndHonoursTheInitFlags) {
    KxEdOutputCapture out;
    KxString word;
    {
        // The first two lines serve one call each; the third call refuses the blank line and "x"
        // before it takes "d".
        KxEdScriptedInput in({L"T", L"", L"", L"x", L"d"});
        kxedInitGet(0, L"Fertig Toleranz _ Done Tolerance");
        EXPECT_EQ(kxedGetKword(L"Option: ", word), RTNORM);
        // T shortens the local word Toleranz, but the caller gets the global word, so code can
        // compare it in any language.
        EXPECT_EQ(word, L"Tolerance");
        kxedInitGet(0, L"Fertig Toleranz _ Done Tolerance");
        EXPECT_EQ(kxedGetKword(L"Option: ", word), RTNONE);
        // Enter clears the word, which still held Tolerance from the call before.
        EXPECT_TRUE(word.empty());
        kxedInitGet(RSG_NONULL, L"Done Tolerance");  // Enter and a wrong word are both asked again
        EXPECT_EQ(kxedGetKword(L"Option: ", word), RTNORM);
        EXPECT_EQ(word, L"Done");
    }
    {
        // The flags belong to one call only.
        KxEdScriptedInput in({L"anything"});
        // Without a keyword list in force, any word is accepted and returned as typed.
        EXPECT_EQ(kxedGetKword(L"Option: ", word), RTNORM);
        EXPECT_EQ(word, L"anything");
    }
}

TEST(GetNumbers, KeepThePresetValueOnEnterAndCancel) {
    KxEdOutputCapture out;
    double d = 0.5;
    {
        // Six lines serve four calls: the third and fourth calls each refuse one line before they
        // take a number.
        KxEdScriptedInput in({L"", L"^C", L"abc", L"-2.25", L"1,5", L"1.5"});
        EXPECT_EQ(kxedGetReal(L"Tolerance: ", &d), RTNONE);
        EXPECT_EQ(d, 0.5);
        EXPECT_EQ(kxedGetReal(L"Tolerance: ", &d), RTCAN);
        EXPECT_EQ(d, 0.5);
        EXPECT_EQ(kxedGetReal(L"Tolerance: ", &d), RTNORM);  // "abc" is asked again
        EXPECT_EQ(d, -2.25);
        EXPECT_EQ(kxedGetReal(L"Tolerance: ", &d), RTNORM);  // "1,5" is a point, not a number
        EXPECT_EQ(d, 1.5);
        EXPECT_NE(out.text().find(L"Requires numeric value."), KxString::npos);
    }
    {
        // Numbers that are no numbers of a drawing are asked again.
        KxEdScriptedInput in({L"nan", L"-NaN", L"inf", L"-infinity", L"1e309", L"2"});
        // 1e309 lies beyond the range of a double, about 1.8e308, and is refused like the written
        // infinities; only 2 is accepted.
        EXPECT_EQ(kxedGetReal(L"Tolerance: ", &d), RTNORM);
        EXPECT_EQ(d, 2.0);
        EXPECT_EQ(in.remaining(), 0u);
    }
    {
        KxEdScriptedInput in({L"-1", L"0", L"3"});
        // Both flags act on the same call: -1 fails the first, 0 the second, and 3 passes.
        kxedInitGet(RSG_NONEG | RSG_NOZERO, nullptr);
        EXPECT_EQ(kxedGetReal(L"Positive: ", &d), RTNORM);
        EXPECT_EQ(d, 3.0);
    }
    short s = 0;
    {
        // 1.5 is not whole and 70000 exceeds 32767, the largest 16-bit value, so both are asked
        // again.
        KxEdScriptedInput in({L"1.5", L"70000", L"1"});
        EXPECT_EQ(kxedGetShort(L"input 1 or 0: ", &s), RTNORM);
        EXPECT_EQ(s, 1);
    }
    {
        KxEdScriptedInput in({L"Mid"});
        kxedInitGet(0, L"Mid End");
        // A keyword typed at a number prompt gives RTKWORD instead of a value; the word itself is
        // fetched afterwards with kxedGetInput.
        EXPECT_EQ(kxedGetReal(L"Value or [Mid/End]: ", &d), RTKWORD);
        KxString kw;
        kxedGetInput(kw);
        EXPECT_EQ(kw, L"Mid");
    }
}

TEST(SymbolString, ReturnsTextEmptyOrCancel) {
    KxEdOutputCapture out;
    KxEdScriptedInput in({L"  A*,B?  ", L"", L"^C"});
    KxString pattern;
    EXPECT_EQ(kxediGetCompatibleSymbolString(L"Names: ", pattern, nullptr), RTNORM);
    EXPECT_EQ(pattern, L"A*,B?");
    // Enter and cancel give the same -1 and -4 as GetKeyword, not RT codes.
    EXPECT_EQ(kxediGetCompatibleSymbolString(L"Names: ", pattern, nullptr), -1);
    EXPECT_EQ(kxediGetCompatibleSymbolString(L"Names: ", pattern, nullptr), -4);
}
}  // namespace

namespace {
// Input that never ends a line (/dev/zero, a binary file given as a script) ends the input with a
// message instead of being read until memory runs out; lines within the bound read as they are.
TEST(StreamInput, ALineWithoutEndIsReadOnlyUpToTheBound) {
    const size_t bound = KxEdStreamInput::kMaxLineBytes;
    struct Case {
        std::string bytes;
        std::vector<size_t> lineSizes;  // of the lines read before the input ends
        bool complains;
    };
    // A line of exactly the bound is read, one byte more is refused. After a refused line the
    // input is over, so "last" in the third case is never returned.
    const Case cases[] = {
        {std::string(bound, 'a') + "\nnext\n", {bound, 4}, false},
        {std::string(bound + 1, '\0'), {}, true},
        {"first\n" + std::string(3 * bound, 'z') + "\nlast\n", {5}, true},
    };
    for (const Case& c : cases) {
        std::vector<KxString> errors;
        kxedSetErrorHook([&](const KxString& m) { errors.push_back(m); });
        // The size is passed because the second case consists of zero bytes. fmemopen wants a
        // non-const pointer, but a stream opened for reading leaves the string unchanged.
        FILE* stream = ::fmemopen(const_cast<char*>(c.bytes.data()), c.bytes.size(), "rb");
        ASSERT_NE(stream, nullptr);
        KxEdStreamInput input(stream, false);
        std::vector<size_t> sizes;
        KxString line;
        while (input.nextLine(line)) sizes.push_back(line.size());
        EXPECT_FALSE(input.nextLine(line));  // and stays ended
        std::fclose(stream);
        // The hook refers to a vector of this pass, so it is cleared before the checks below,
        // which may leave the test early.
        kxedSetErrorHook(nullptr);
        EXPECT_EQ(sizes, c.lineSizes);
        ASSERT_EQ(errors.size(), c.complains ? 1u : 0u);
        if (c.complains) {
            EXPECT_NE(errors[0].find(L"longer than 1 MB"), KxString::npos) << errors[0].toUtf8();
        }
    }
}
}  // namespace
