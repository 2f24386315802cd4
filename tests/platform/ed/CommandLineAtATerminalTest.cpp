// The command processor with a person at a terminal: mistakes are said and the session goes on,
// Enter repeats, a cancel is shown, the end of the input asks first, and prompts go to the editor.
#include <gtest/gtest.h>

#include "ed/KxEdCommandLine.h"
#include "ed/KxEdCommandStack.h"
#include "ed/KxEdInput.h"
#include "ed/KxEdOutput.h"
#include "rx/KxRxResourceInstance.h"

namespace {
// Lines typed at a terminal whose line editor shows the prompts itself.
class TypedLines : public KxEdInputSource {
  public:
    explicit TypedLines(std::vector<KxString> lines) : m_lines(std::move(lines)) {}
    bool nextLine(KxString& line) override {
        m_shown.push_back(m_prompt);
        if (m_next >= m_lines.size()) return false;
        line = m_lines[m_next++];
        return true;
    }
    bool interactive() const override { return true; }
    bool showsPrompt() const override { return true; }
    void setPrompt(const KxString& prompt) override { m_prompt = prompt; }
    // The prompt the editor showed for each line it read.
    const std::vector<KxString>& shown() const { return m_shown; }

  private:
    std::vector<KxString> m_lines;
    size_t m_next = 0;
    KxString m_prompt;
    std::vector<KxString> m_shown;
};

std::vector<KxString> g_calls;
void asks() {
    KxEdReply r = kxedReadReply(L"\nValue <1>: ");
    g_calls.push_back(L"ASK " + (r.kind == KxEdReply::kText    ? r.text
                                 : r.kind == KxEdReply::kEmpty ? L""
                                                               : L"^C"));
}
void number() {
    int n = 0;
    if (kxedGetInt(L"\nNumber: ", &n) == RTNORM) g_calls.push_back(L"NUMBER " + std::to_wstring(n));
}
void endOfInput() {
    g_calls.push_back(L"END");
    if (g_calls.size() > 1 && g_calls[g_calls.size() - 2] == L"END")
        KxEdCommandProcessor::instance().requestQuit();
}

class AtATerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        for (auto [name, fn] :
             {std::pair{L"ASK", &asks}, std::pair{L"NUMBER", &number}, std::pair{L"ENDTEST", &endOfInput}})
            ASSERT_EQ(kxedCommandStack()->addCommand(L"TERMTEST", name, name, 0, fn, nullptr, -1,
                                                     KxRxResourceInstance::empty(), nullptr),
                      Kxen::eOk);
        g_calls.clear();
        kxedSetErrorHook([this](const KxString& m) { errors.push_back(m); });
    }
    void TearDown() override {
        kxedSetErrorHook(nullptr);
        KxEdCommandProcessor& p = KxEdCommandProcessor::instance();
        p.setInput(nullptr);
        p.setEndOfInputCommand(L"");
        p.resetInputEnded();
        kxedCommandStack()->removeGroup(L"TERMTEST");
    }
    // Runs the processor on the typed lines; returns its result.
    KxEdCommandProcessor::Result type(TypedLines& lines, const wchar_t* endCommand = L"") {
        KxEdCommandProcessor& p = KxEdCommandProcessor::instance();
        p.setInput(&lines);
        p.setEndOfInputCommand(endCommand);
        KxEdCommandProcessor::Result r = p.run();
        p.setInput(nullptr);
        return r;
    }
    KxEdOutputCapture out;
    std::vector<KxString> errors;
};
}  // namespace

TEST_F(AtATerminal, AnUnknownCommandIsSaidAndTheSessionGoesOn) {
    TypedLines lines({L"LINE", L"ASK", L"2"});
    EXPECT_EQ(type(lines), KxEdCommandProcessor::Result::kDone);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], L"Unknown command \"LINE\".");
    EXPECT_EQ(g_calls, (std::vector<KxString>{L"ASK 2"}));
}

TEST_F(AtATerminal, EnterRepeatsTheLastCommandAndACancelIsShown) {
    struct Case {
        std::vector<KxString> typed;
        std::vector<KxString> calls;
    } cases[] = {
        {{L"", L"ASK", L"2", L"", L"3"}, {L"ASK 2", L"ASK 3"}},  // nothing to repeat at first
        {{L"ASK", L"^C", L"", L"^C"}, {L"ASK ^C", L"ASK ^C"}},   // a cancelled command is repeated too
        {{L"ASK", L"", L"NOPE", L"", L""}, {L"ASK ", L"ASK "}},  // an unknown name is not repeated
        {{L"^C", L"ASK", L"4"}, {L"ASK 4"}},                     // a cancel with no command waiting
    };
    for (const Case& k : cases) {
        g_calls.clear();
        out.clear();
        TypedLines lines(k.typed);
        EXPECT_EQ(type(lines), KxEdCommandProcessor::Result::kDone);
        EXPECT_EQ(g_calls, k.calls) << out.text().toUtf8();
        EXPECT_NE(out.text().find(L"*Cancel*") == KxString::npos, k.typed[0] == L"^C" || k.typed[1] == L"^C")
            << out.text().toUtf8();
    }
}

TEST_F(AtATerminal, TheEndOfTheInputRunsTheEndCommandAndCancelsAPromptWithoutEndingTheSession) {
    // Ctrl-D inside the prompt cancels the command; at the command prompt the end command runs and
    // the session goes on until it asks to quit.
    TypedLines lines({L"ASK"});
    EXPECT_EQ(type(lines, L"ENDTEST"), KxEdCommandProcessor::Result::kDone);
    EXPECT_EQ(g_calls, (std::vector<KxString>{L"ASK ^C", L"END", L"END"}));
    EXPECT_FALSE(KxEdCommandProcessor::instance().inputEnded());
}

TEST_F(AtATerminal, TheEditorShowsEachPromptsLastLineAndNothingIsPrintedTwice) {
    TypedLines lines({L"ASK", L"x", L"NUMBER", L"abc", L"7"});
    type(lines);
    // A rejected answer shows the prompt again, through the editor as well.
    EXPECT_EQ(lines.shown(), (std::vector<KxString>{L"Command: ", L"Value <1>: ", L"Command: ", L"Number: ",
                                                    L"Number: ", L"Command: "}));
    EXPECT_EQ(g_calls, (std::vector<KxString>{L"ASK x", L"NUMBER 7"}));
    EXPECT_EQ(out.text(), L"Requires an integer value.\n") << out.text().toUtf8();
}
