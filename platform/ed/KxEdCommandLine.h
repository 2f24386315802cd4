#pragma once
#include <cstdio>
#include <functional>
#include <vector>

#include "rx/KxString.h"

// Where command-line input comes from: one line per answer (or command).
class KXHOST_API KxEdInputSource {
  public:
    virtual ~KxEdInputSource();
    // The next line (without its line end), or false at the end of the input. `prompt` has already
    // been shown when the source is interactive.
    virtual bool nextLine(KxString& line) = 0;
    // True when a person types at a terminal: the terminal shows what they type, so the host does
    // not echo answers.
    virtual bool interactive() const { return false; }
    // True when the source shows the prompt itself as it reads (a line editor redraws it with the
    // line): the host hands it the prompt's last line with setPrompt instead of printing it.
    virtual bool showsPrompt() const { return false; }
    virtual void setPrompt(const KxString& prompt) {}
};

// Lines given up front (the shell's -c values, a test's answers).
class KXHOST_API KxEdLineListInput : public KxEdInputSource {
  public:
    KxEdLineListInput() = default;
    explicit KxEdLineListInput(std::vector<KxString> lines) : m_lines(std::move(lines)) {}
    void append(KxString line) { m_lines.push_back(std::move(line)); }
    bool nextLine(KxString& line) override;
    size_t remaining() const { return m_lines.size() - m_next; }

  private:
    std::vector<KxString> m_lines;
    size_t m_next = 0;
};

// Lines read from a stream (a script file, standard input), decoded from UTF-8. Not owned. A line
// longer than kMaxLineBytes ends the input with a message.
class KXHOST_API KxEdStreamInput : public KxEdInputSource {
  public:
    static constexpr size_t kMaxLineBytes = 1u << 20;
    KxEdStreamInput(FILE* stream, bool interactive) : m_stream(stream), m_interactive(interactive) {}
    bool nextLine(KxString& line) override;
    bool interactive() const override { return m_interactive; }

  private:
    FILE* m_stream;
    bool m_interactive;
    bool m_atStart = true;
};

// The input sources in turn: the shell's -c lines, then the script file.
class KXHOST_API KxEdChainedInput : public KxEdInputSource {
  public:
    void add(KxEdInputSource* source) { m_sources.push_back(source); }  // not owned
    bool nextLine(KxString& line) override;
    bool interactive() const override;
    bool showsPrompt() const override;
    void setPrompt(const KxString& prompt) override;

  private:
    std::vector<KxEdInputSource*> m_sources;
    size_t m_current = 0;
};

// One answer read from the command line.
struct KXHOST_API KxEdReply {
    enum Kind { kText, kEmpty, kCancel } kind = kCancel;
    KxString text;  // kText: the answer without surrounding blanks
};

// Shows `prompt` (unless empty), reads the answer and, for script input, echoes it after the
// prompt so that the output reads like a session log. "^C" cancels (and shows "*Cancel*"). When the input has
// ended the answer is a cancel and the processor remembers that a command was left waiting.
KXHOST_API KxEdReply kxedReadReply(const KxString& prompt);
// Shows a prompt that the next kxedReadReply (given no prompt) answers.
KXHOST_API void kxedReadReplyPromptOnly(const KxString& prompt);
// The prompt shown last (re-shown after an answer that was not accepted).
KXHOST_API const KxString& kxedLastPrompt();
// Prints a complaint about an answer and shows the last prompt again.
KXHOST_API void kxedRejectReply(const KxString& complaint);

// Runs command-line input: a line is a command when no command runs, and otherwise the answer to
// the prompt that waits.
class KXHOST_API KxEdCommandProcessor {
  public:
    enum class Result { kDone, kUnknownCommand, kInputEnded };

    static KxEdCommandProcessor& instance();

    // The source of input lines (not owned; null: no input, every prompt is cancelled).
    void setInput(KxEdInputSource* source) { m_input = source; }
    KxEdInputSource* input() const { return m_input; }

    // Reads and runs commands until the input ends, an unknown command is named, a command is left
    // waiting when the input ends, or QUIT is given. At a terminal (interactive input) the session
    // forgives: an unknown command is said and the next one is asked for, Enter repeats the last
    // command, and the end of the input runs the end-of-input command (the shell's QUIT, which asks
    // to save) and goes on unless it asked to quit.
    Result run();
    // Runs one command by name (local, global or "_global"). False when there is no such command.
    bool runCommand(const KxString& name);

    // Called with a name that is no command; true when it handled the line (the shell lets a system
    // variable's name stand for SETVAR of it).
    void setFallbackHandler(std::function<bool(const KxString&)> handler) { m_fallback = std::move(handler); }
    // The command run when interactive input ends at the command prompt (empty: none, run() ends).
    void setEndOfInputCommand(const KxString& name) { m_endOfInputCommand = name; }
    // The command line Enter repeats at the command prompt (interactive input).
    const KxString& lastCommand() const { return m_lastCommand; }

    bool commandActive() const { return m_depth > 0; }
    const KxString& activeCommand() const { return m_active; }

    // Set when a prompt found the input at its end; cleared by resetInputEnded().
    bool inputEnded() const { return m_inputEnded; }
    void resetInputEnded() {
        m_inputEnded = false;
        m_endedIn.clear();
    }
    // The global name of the command that was waiting when the input ended.
    const KxString& commandLeftWaiting() const { return m_endedIn; }
    // Asks run() to stop after the current command (QUIT).
    void requestQuit() { m_quit = true; }
    bool quitRequested() const { return m_quit; }

    // Internal: used by kxedReadReply.
    bool readLine(KxString& line);
    void noteInputEnded() {
        if (!m_inputEnded && m_depth > 0) m_endedIn = m_active;
        m_inputEnded = true;
    }

  private:
    bool runFallback(const KxString& name);
    bool interactive() const { return m_input && m_input->interactive(); }
    KxEdInputSource* m_input = nullptr;
    std::function<bool(const KxString&)> m_fallback;
    KxString m_endOfInputCommand;
    KxString m_lastCommand;
    KxString m_active;
    KxString m_endedIn;
    int m_depth = 0;
    bool m_inputEnded = false;
    bool m_quit = false;
};

// Feeds `lines` as the command-line input while it lives, then restores the previous input.
class KXHOST_API KxEdScriptedInput {
  public:
    explicit KxEdScriptedInput(std::vector<KxString> lines);
    ~KxEdScriptedInput();
    KxEdScriptedInput(const KxEdScriptedInput&) = delete;
    KxEdScriptedInput& operator=(const KxEdScriptedInput&) = delete;
    // Lines not read yet.
    size_t remaining() const { return m_lines.remaining(); }
    // True when a prompt found no line left.
    bool ranOut() const { return KxEdCommandProcessor::instance().inputEnded(); }

  private:
    KxEdLineListInput m_lines;
    KxEdInputSource* m_previous;
    bool m_previousEnded;
};
