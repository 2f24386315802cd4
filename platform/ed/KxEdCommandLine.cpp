#include "ed/KxEdCommandLine.h"

#include <cwctype>
#include <exception>

#include "ed/KxEdCommandStack.h"
#include "ed/KxEdFormat.h"
#include "ed/KxEdHostTexts.h"
#include "ed/KxEdOutput.h"
#include "ed/KxEdProgressMeter.h"
#include "rx/KxRxFiles.h"

KxEdInputSource::~KxEdInputSource() = default;

bool KxEdLineListInput::nextLine(KxString& line) {
    if (m_next >= m_lines.size()) return false;
    line = m_lines[m_next++];
    return true;
}

bool KxEdStreamInput::nextLine(KxString& line) {
    if (!m_stream) return false;
    std::string bytes;
    int c;
    bool any = false;
    while ((c = std::fgetc(m_stream)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (bytes.size() == kMaxLineBytes) {
            // Input that never ends a line (a device, a binary file) is not read without bound.
            kxedPrintError(L"error: an input line is longer than " +
                           KxString::fromUtf8(kxutByteSizeText(kMaxLineBytes)) + L"; the input ends there");
            m_stream = nullptr;
            return false;
        }
        bytes.push_back(static_cast<char>(c));
    }
    if (!any) return false;
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    // Editors may start a UTF-8 file with a byte-order mark; it is no part of the first command.
    if (m_atStart && bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    m_atStart = false;
    line = KxString::fromUtf8(bytes);
    return true;
}

bool KxEdChainedInput::nextLine(KxString& line) {
    while (m_current < m_sources.size()) {
        if (m_sources[m_current]->nextLine(line)) return true;
        ++m_current;
    }
    return false;
}

bool KxEdChainedInput::interactive() const {
    return m_current < m_sources.size() && m_sources[m_current]->interactive();
}

bool KxEdChainedInput::showsPrompt() const {
    return m_current < m_sources.size() && m_sources[m_current]->showsPrompt();
}

void KxEdChainedInput::setPrompt(const KxString& prompt) {
    if (m_current < m_sources.size()) m_sources[m_current]->setPrompt(prompt);
}

namespace {
KxString& lastPrompt() {
    static KxString* p = new KxString;
    return *p;
}

// The last line of a prompt that a line editor shows with the line it reads.
KxString& editorPrompt() {
    static KxString* p = new KxString;
    return *p;
}

// A prompt always starts its own line. A line editor is handed the prompt's last line, so that it
// can draw it again when the line is edited; what comes before is printed.
void showPrompt(const KxString& prompt) {
    kxedHideProgressBar();  // a meter's bar never shares the line of a prompt
    kxedEndOutputLine();
    KxEdInputSource* input = KxEdCommandProcessor::instance().input();
    if (!input || !input->showsPrompt()) {
        kxedWriteOutput(prompt);
        return;
    }
    size_t lineEnd = prompt.rfind(L'\n');
    if (lineEnd == KxString::npos) {
        editorPrompt() = prompt;
        return;
    }
    kxedWriteOutput(prompt.substr(0, lineEnd + 1));
    editorPrompt() = prompt.substr(lineEnd + 1);
}

// A prompt handed to the editor but never read (the input had ended) is printed after all.
void printUnreadPrompt() {
    if (editorPrompt().empty()) return;
    kxedWriteOutput(editorPrompt());
    editorPrompt().clear();
}

KxString trimmed(const KxString& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::iswspace(s[b])) ++b;
    while (e > b && std::iswspace(s[e - 1])) --e;
    return s.substr(b, e - b);
}
}  // namespace

const KxString& kxedLastPrompt() {
    return lastPrompt();
}

void kxedReadReplyPromptOnly(const KxString& prompt) {
    lastPrompt() = prompt;
    showPrompt(prompt);
}

bool KxEdCommandProcessor::readLine(KxString& line) {
    if (!m_input) return false;
    if (m_input->showsPrompt()) {
        m_input->setPrompt(editorPrompt());
        editorPrompt().clear();
    }
    kxedFlushOutput();
    bool read = m_input->nextLine(line);
    if (interactive()) kxedNoteLineEnded();  // the terminal showed the line and its end
    return read;
}

KxEdReply kxedReadReply(const KxString& prompt) {
    KxEdCommandProcessor& proc = KxEdCommandProcessor::instance();
    const KxString waiting = prompt.empty() ? lastPrompt() : prompt;
    if (!prompt.empty()) kxedReadReplyPromptOnly(prompt);
    kxedFlushOutput();
    KxEdReply reply;
    bool interactive = proc.input() && proc.input()->interactive();
    KxString line;
    if (proc.inputEnded() || !proc.readLine(line)) {
        printUnreadPrompt();
        proc.noteInputEnded();
        kxedWriteOutput(kxedHostText(kTextCancel));
        kxedEndOutputLine();
        reply.kind = KxEdReply::kCancel;
        return reply;
    }
    if (!interactive) {
        kxedWriteOutput(line);
        kxedEndOutputLine();
    }
    KxString text = trimmed(line);
    // 'NAME runs a transparent command while the prompt waits; then the prompt asks again.
    if (text.size() > 1 && text[0] == L'\'') {
        const KxEdCommand* cmd = kxedCommandStack()->lookupCmd(text.c_str() + 1);
        if (cmd && (cmd->commandFlags() & KxEd::kTransparent) && proc.runCommand(text.substr(1)))
            return kxedReadReply(waiting);
    }
    if (text == L"^C") {
        kxedWriteOutput(kxedHostText(kTextCancel) + L"\n");
        reply.kind = KxEdReply::kCancel;
    } else if (text.empty()) {
        reply.kind = KxEdReply::kEmpty;
    } else {
        reply.kind = KxEdReply::kText;
        reply.text = std::move(text);
    }
    return reply;
}

void kxedRejectReply(const KxString& complaint) {
    kxedEndOutputLine();
    kxedWriteOutput(complaint);
    kxedEndOutputLine();
    if (!lastPrompt().empty()) showPrompt(lastPrompt());
}

KxEdCommandProcessor& KxEdCommandProcessor::instance() {
    static KxEdCommandProcessor* p = new KxEdCommandProcessor;  // used until process exit
    return *p;
}

bool KxEdCommandProcessor::runCommand(const KxString& name) {
    KxEdCommand* cmd = kxedCommandStack()->lookupCmd(name.c_str());
    if (!cmd) return false;
    // Copy what is needed: the command may unregister itself (unloading its module) while it runs.
    KxRxFunctionPtr fn = cmd->functionAddr();
    KxString previous = m_active;
    m_active = cmd->globalName();
    ++m_depth;
    try {
        fn();
    } catch (const std::exception& e) {
        kxedPrintError(L"error: command " + m_active + L" failed: " + KxString::fromUtf8(e.what()));
    } catch (...) {
        kxedPrintError(L"error: command " + m_active + L" failed");
    }
    --m_depth;
    m_active = previous;
    kxedHideProgressBar();  // a meter the command left running holds no output beyond it
    kxedEndOutputLine();
    return true;
}

bool KxEdCommandProcessor::runFallback(const KxString& name) {
    if (!m_fallback) return false;
    KxString previous = m_active;
    m_active = name;
    ++m_depth;
    bool handled = m_fallback(name);
    --m_depth;
    m_active = previous;
    kxedEndOutputLine();
    return handled;
}

KxEdCommandProcessor::Result KxEdCommandProcessor::run() {
    m_quit = false;
    m_lastCommand.clear();  // a new session has nothing to repeat
    for (;;) {
        const bool atTerminal = interactive();
        KxString prompt = kxedHostText(kTextCommandPrompt);
        if (atTerminal) showPrompt(prompt);
        KxString line;
        if (!readLine(line)) {
            printUnreadPrompt();
            kxedEndOutputLine();
            // A terminal's end of input (Ctrl-D) asks first; the person may go on.
            if (atTerminal && !m_endOfInputCommand.empty() && runCommand(m_endOfInputCommand) && !m_quit) {
                resetInputEnded();
                continue;
            }
            return Result::kDone;
        }
        KxString name = trimmed(line);
        if (name == L"^C") {  // a cancel with no command waiting
            if (atTerminal) kxedWriteOutput(kxedHostText(kTextCancel) + L"\n");
            continue;
        }
        if (name.empty()) {
            if (!atTerminal || m_lastCommand.empty()) continue;
            name = m_lastCommand;  // Enter repeats the last command, as command lines do
            kxedWriteOutput(name + L"\n");
        }
        if (!atTerminal) {
            kxedEndOutputLine();
            kxedWriteOutput(prompt + name);
            kxedEndOutputLine();
        }
        if (!runCommand(name) && !runFallback(name)) {
            kxedPrintError(kxutFormat(kxedHostText(kTextUnknownCommand).c_str(), name.c_str()));
            // A script with a wrong command stops before it changes more; a person tries again.
            if (atTerminal) continue;
            return Result::kUnknownCommand;
        }
        if (atTerminal) m_lastCommand = name;
        if (m_quit) return Result::kDone;
        if (m_inputEnded) {
            // Ctrl-D inside a prompt cancelled the command; a terminal can still be read.
            if (!atTerminal) return Result::kInputEnded;
            resetInputEnded();
        }
    }
}

KxEdScriptedInput::KxEdScriptedInput(std::vector<KxString> lines) : m_lines(std::move(lines)) {
    KxEdCommandProcessor& p = KxEdCommandProcessor::instance();
    m_previous = p.input();
    m_previousEnded = p.inputEnded();
    p.setInput(&m_lines);
    p.resetInputEnded();
}

KxEdScriptedInput::~KxEdScriptedInput() {
    KxEdCommandProcessor& p = KxEdCommandProcessor::instance();
    p.setInput(m_previous);
    if (m_previousEnded)
        p.noteInputEnded();
    else
        p.resetInputEnded();
}
