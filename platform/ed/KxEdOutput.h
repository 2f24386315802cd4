#pragma once
#include <functional>

#include "rx/KxString.h"

// Command-line output. Everything the host and its modules print goes through here and leaves the
// process as UTF-8 on standard output. Texts follow the command-line habit of starting a message
// with "\n": a leading line break is dropped when the output already stands at the start of a line,
// so the log has no blank lines the writer did not mean. Carriage returns are dropped; other control
// characters (from names in a drawing) are shown as visible escapes such as "\x1b", so that no text
// can drive the terminal. Line breaks and tabs stay.

// Prints a formatted text. Drawing text belongs in the arguments, never in the format.
KXHOST_API int kxutPrintf(const wchar_t* format, ...);
KXHOST_API int aprintf(const wchar_t* format, ...);
// Shows a text as it stands (no formatting), `length` characters of it (-1: up to the terminator).
KXHOST_API void kxedDisplayString(const wchar_t* text, int length);

// Writes a text as it stands.
KXHOST_API void kxedWriteOutput(const KxString& text);
// Ends the current output line if something stands on it.
KXHOST_API void kxedEndOutputLine();
// True when the output stands at the start of a line.
KXHOST_API bool kxedOutputAtLineStart();
KXHOST_API void kxedFlushOutput();
// Notes that the output stands at the start of a line (a terminal user ended their answer).
KXHOST_API void kxedNoteLineEnded();

// Redirects all command-line output to `sink` while it lives (tests, embedding). Nests.
class KXHOST_API KxEdOutputCapture {
  public:
    KxEdOutputCapture();
    ~KxEdOutputCapture();
    KxEdOutputCapture(const KxEdOutputCapture&) = delete;
    KxEdOutputCapture& operator=(const KxEdOutputCapture&) = delete;
    // What was printed so far, with the same line handling as the real output.
    const KxString& text() const { return m_text; }
    void clear() { m_text.clear(); }

  private:
    friend struct KxEdOutputState;
    KxString m_text;
    KxEdOutputCapture* m_previous = nullptr;
    bool m_atLineStart = true;
};

// `text` with its control characters (but line breaks and tabs) as visible escapes.
KXHOST_API KxString kxedVisibleText(std::wstring_view text);

// An error of the host or the shell: one line on standard error (UTF-8), control characters
// escaped as on standard output. The error hook gets the message as it stands.
KXHOST_API void kxedPrintError(const KxString& message);
// Called for every error line, for tests that want to see them; null restores the default.
KXHOST_API void kxedSetErrorHook(std::function<void(const KxString&)> hook);
