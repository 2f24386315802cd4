#include "ed/KxEdCommandLine.h"

#include <cwctype>
#include <exception>

#include "ed/KxEdCommandStack.h"
#include "ed/KxEdFormat.h"
#include "ed/KxEdHostTexts.h"
#include "ed/KxEdOutput.h"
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

namespace {
KxString& lastPrompt() {
    static KxString* p = new KxString;
    return *p;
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
    kxedEndOutputLine();  // a prompt always starts its own line
    kxedWriteOutput(prompt);
}

bool KxEdCommandProcessor::readLine(KxString& line) {
    return m_input && m_input->nextLine(line);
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
        proc.noteInputEnded();
        kxedWriteOutput(kxedHostText(kTextCancel));
        kxedEndOutputLine();
        reply.kind = KxEdReply::kCancel;
        return reply;
    }
    if (interactive) {
        kxedNoteLineEnded();  // the terminal showed the answer and its line end
    } else {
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
        if (!interactive) kxedWriteOutput(kxedHostText(kTextCancel) + L"\n");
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
    if (!lastPrompt().empty()) kxedWriteOutput(lastPrompt());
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
    for (;;) {
        bool interactive = m_input && m_input->interactive();
        KxString prompt = kxedHostText(kTextCommandPrompt);
        if (interactive) {
            kxedEndOutputLine();
            kxedWriteOutput(prompt);
            kxedFlushOutput();
        }
        KxString line;
        if (!readLine(line)) {
            if (interactive) kxedWriteOutput(L"\n");
            kxedEndOutputLine();
            return Result::kDone;
        }
        if (interactive) kxedNoteLineEnded();
        KxString name = trimmed(line);
        if (name.empty() || name == L"^C") continue;  // Enter or a cancel with no command waiting
        if (!interactive) {
            kxedEndOutputLine();
            kxedWriteOutput(prompt + name);
            kxedEndOutputLine();
        }
        if (!runCommand(name) && !runFallback(name)) {
            kxedPrintError(kxutFormat(kxedHostText(kTextUnknownCommand).c_str(), name.c_str()));
            return Result::kUnknownCommand;
        }
        if (m_inputEnded) return Result::kInputEnded;
        if (m_quit) return Result::kDone;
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
