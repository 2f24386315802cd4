/*
 * Filters command-line text and sends it to the capture installed last or, with none, to standard
 * output as UTF-8. Ordinary printing ends in KxEdOutputState::write, which drops carriage returns,
 * escapes control characters and removes a leading line break at the start of a line. Standard
 * output and each capture remember separately whether a line has just begun. Errors go to the hook
 * or to standard error and bypass captures.
 */
#include "ed/KxEdOutput.h"

#include <cstdio>
#include <cwchar>

#include "ed/KxEdFormat.h"

namespace {
// Control characters would drive the terminal (clear it, set its title, move the cursor): names
// in a drawing may hold any of them. They are shown as visible escapes; line breaks and tabs, which
// the host's own texts use, stay.
bool isControl(wchar_t c) {
    return (c < 0x20 && c != L'\n' && c != L'\t') || c == 0x7F || (c >= 0x80 && c < 0xA0);
}

void appendVisible(std::wstring& out, wchar_t c) {
    wchar_t buf[12];
    std::swprintf(buf, sizeof buf / sizeof *buf, c < 0x80 ? L"\\x%02x" : L"\\u%04x",
                  static_cast<unsigned>(c));
    out += buf;
}
}  // namespace

KxString kxedVisibleText(std::wstring_view text) {
    KxString out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (isControl(c))
            appendVisible(out, c);
        else
            out.push_back(c);
    }
    return out;
}

struct KxEdOutputState {
    bool atLineStart = true;  // of standard output
    KxEdOutputCapture* capture = nullptr;
    std::function<void(const KxString&)> errorHook;

    static KxEdOutputState& get() {
        static KxEdOutputState* s = new KxEdOutputState;  // used until process exit
        return *s;
    }
    // Returned by reference so that callers change the flag of the output in use; text sent to a
    // capture leaves the flag of standard output alone.
    bool& lineStart() { return capture ? capture->m_atLineStart : atLineStart; }

    void write(std::wstring_view text) {
        if (text.empty()) return;
        std::wstring clean;
        clean.reserve(text.size());
        for (wchar_t c : text) {
            if (c == L'\r') continue;
            if (isControl(c))
                appendVisible(clean, c);
            else
                clean.push_back(c);
        }
        std::wstring_view v = clean;
        // At most one line break is dropped: at the start of a line "\n\nA" comes out as "\nA".
        // The test runs on the filtered text, so "\r\nA" loses its break as well.
        if (!v.empty() && v.front() == L'\n' && lineStart()) v.remove_prefix(1);
        // back() below needs at least one character.
        if (v.empty()) return;
        lineStart() = v.back() == L'\n';
        if (capture) {
            capture->m_text.append(v);
        } else {
            std::string utf8 = kxutWideToUtf8(v);
            std::fwrite(utf8.data(), 1, utf8.size(), stdout);
        }
    }
};

void kxedWriteOutput(const KxString& text) {
    KxEdOutputState::get().write(text);
}

void kxedEndOutputLine() {
    auto& s = KxEdOutputState::get();
    if (!s.lineStart()) s.write(L"\n");
}

bool kxedOutputAtLineStart() {
    return KxEdOutputState::get().lineStart();
}

void kxedFlushOutput() {
    std::fflush(stdout);
}

void kxedNoteLineEnded() {
    KxEdOutputState::get().lineStart() = true;
}

namespace {
int writeFormatted(const wchar_t* format, va_list ap) {
    const KxString s = kxutVFormat(format, ap);
    KxEdOutputState::get().write(s);
    return static_cast<int>(s.size());
}
}  // namespace

int kxutPrintf(const wchar_t* format, ...) {
    va_list ap;
    va_start(ap, format);
    const int n = writeFormatted(format, ap);
    va_end(ap);
    return n;
}

int aprintf(const wchar_t* format, ...) {
    va_list ap;
    va_start(ap, format);
    const int n = writeFormatted(format, ap);
    va_end(ap);
    return n;
}

void kxedDisplayString(const wchar_t* text, int length) {
    if (!text) return;
    size_t n = length < 0 ? std::wcslen(text) : static_cast<size_t>(length);
    KxEdOutputState::get().write(std::wstring_view(text, n));
}

// Each capture remembers the one it replaces and its destructor puts that one back, so captures
// must end in the reverse order of their creation.
KxEdOutputCapture::KxEdOutputCapture() {
    auto& s = KxEdOutputState::get();
    m_previous = s.capture;
    s.capture = this;
}

KxEdOutputCapture::~KxEdOutputCapture() {
    KxEdOutputState::get().capture = m_previous;
}

void kxedPrintError(const KxString& message) {
    auto& s = KxEdOutputState::get();
    if (s.errorHook) {
        s.errorHook(message);
        return;
    }
    // Flushed first so that earlier output appears before the error when both streams go to one
    // terminal.
    std::fflush(stdout);
    std::string utf8 = kxutWideToUtf8(kxedVisibleText(message));
    std::fprintf(stderr, "%s\n", utf8.c_str());
    std::fflush(stderr);
}

void kxedSetErrorHook(std::function<void(const KxString&)> hook) {
    KxEdOutputState::get().errorHook = std::move(hook);
}
