// 'NAME at a waiting prompt: a command flagged transparent runs and the prompt asks again; any
// other command, or an unknown name, is an answer like any other.
#include <gtest/gtest.h>

#include "ed/KxEdCommandLine.h"
#include "ed/KxEdCommandStack.h"
#include "ed/KxEdInput.h"
#include "ed/KxEdOutput.h"
#include "rx/KxRxResourceInstance.h"

namespace {
// Both commands add to this count. It outlives a single test, so SetUp zeroes it before the
// commands are registered.
int g_runs = 0;
KxString g_innerAnswer;
void peek() {
    ++g_runs;
    kxedGetString(1, L"\nInner: ", g_innerAnswer);  // a transparent command may ask too
}
void modal() {
    ++g_runs;
}

class TransparentCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        g_runs = 0;
        g_innerAnswer.clear();
        add(L"PEEK", KxEd::kTransparent, &peek);
        add(L"MODAL", KxEd::kModal, &modal);
    }
    // The command stack is shared by the whole process. Removing the group by name takes both
    // commands out, so the next SetUp can add them again.
    void TearDown() override { kxedCommandStack()->removeGroup(L"TRANSPARENT_TEST"); }
    static void add(const wchar_t* name, int flags, KxRxFunctionPtr fn) {
        ASSERT_EQ(kxedCommandStack()->addCommand(L"TRANSPARENT_TEST", name, name, flags, fn, nullptr, -1,
                                                 KxRxResourceInstance::empty(), nullptr),
                  Kxen::eOk);
    }
};

TEST_F(TransparentCommand, RunsAtAWaitingPromptWhichThenAsksAgain) {
    KxEdOutputCapture out;
    // The lines are used up in order: 'PEEK goes to the outer prompt, "inner answer" to the prompt
    // that peek opens, and "outer answer" to the outer prompt when it asks again.
    KxEdScriptedInput in({L"'PEEK", L"inner answer", L"outer answer"});
    KxString answer;
    ASSERT_EQ(kxedGetString(1, L"\nOuter: ", answer), RTNORM);
    EXPECT_EQ(answer, L"outer answer");
    EXPECT_EQ(g_runs, 1);
    EXPECT_EQ(g_innerAnswer, L"inner answer");
    EXPECT_EQ(out.text(), L"Outer: 'PEEK\nInner: inner answer\nOuter: outer answer\n");
}

TEST_F(TransparentCommand, OtherCommandsAndUnknownNamesAreAnswers) {
    // 'MODAL is registered but lacks the transparent flag, 'NOSUCHCOMMAND is not registered, a
    // lone quote names nothing, and PEEK is transparent but typed without the quote.
    const struct { const wchar_t* line; } cases[] = {{L"'MODAL"}, {L"'NOSUCHCOMMAND"}, {L"'"}, {L"PEEK"}};
    for (const auto& c : cases) {
        KxEdOutputCapture out;
        KxEdScriptedInput in({c.line});
        KxString answer;
        ASSERT_EQ(kxedGetString(1, L"\nOuter: ", answer), RTNORM);
        // The answer keeps its leading quote; nothing is stripped when no command runs.
        EXPECT_EQ(answer, c.line);
        EXPECT_EQ(g_runs, 0);
    }
}
}  // namespace
