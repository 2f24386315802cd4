#include "ed/KxEdCommandLineEditor.h"

#include <histedit.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cwchar>

namespace {
volatile std::sig_atomic_t g_interrupted = 0;

void onInterrupt(int) {
    g_interrupted = 1;
}

// What the editor is handed for a key that cancels: Ctrl-C, bound to the cancel function below.
constexpr wchar_t kCancelKey = 0x03;
// How long an Escape waits for the rest of a key sequence (an arrow key sends "\e[A" at once).
constexpr int kEscapeWaitMs = 60;
constexpr int kHistorySize = 500;
}  // namespace

struct KxEdTerminalInput::State {
    int fd = 0;
    EditLine* editor = nullptr;
    History* history = nullptr;
    std::string prompt;  // UTF-8, shown by the editor
    bool cancelled = false;
    std::mbstate_t decoding{};
    struct sigaction previousInterrupt {};

    static State* of(EditLine* el) {
        void* data = nullptr;
        el_get(el, EL_CLIENTDATA, &data);
        return static_cast<State*>(data);
    }

    // Characters for the editor, read here so that a lone Escape and an interrupt become a cancel.
    static int readChar(EditLine* el, wchar_t* out) {
        State* s = of(el);
        for (;;) {
            if (g_interrupted) {
                g_interrupted = 0;
                *out = kCancelKey;
                return 1;
            }
            unsigned char byte = 0;
            ssize_t n = ::read(s->fd, &byte, 1);
            if (n == 0) return 0;
            if (n < 0) {
                if (errno == EINTR) continue;
                return -1;
            }
            if (byte == 0x1b) {
                pollfd p{s->fd, POLLIN, 0};
                if (::poll(&p, 1, kEscapeWaitMs) <= 0) {
                    *out = kCancelKey;
                    return 1;
                }
                *out = 0x1b;
                return 1;
            }
            char c = static_cast<char>(byte);
            wchar_t wc = 0;
            size_t used = std::mbrtowc(&wc, &c, 1, &s->decoding);
            if (used == static_cast<size_t>(-2)) continue;  // more bytes of the character follow
            if (used == static_cast<size_t>(-1)) {          // not UTF-8: dropped
                s->decoding = std::mbstate_t{};
                continue;
            }
            *out = wc;
            return 1;
        }
    }

    static unsigned char cancelLine(EditLine* el, int) {
        of(el)->cancelled = true;
        return CC_NEWLINE;
    }

    static const char* promptText(EditLine* el) { return of(el)->prompt.c_str(); }
};

KxEdTerminalInput::KxEdTerminalInput(int inFd, FILE* in, FILE* out) : m(std::make_unique<State>()) {
    m->fd = inFd;
    m->history = history_init();
    HistEvent event;
    history(m->history, &event, H_SETSIZE, kHistorySize);
    history(m->history, &event, H_SETUNIQUE, 1);
    m->editor = el_init("kxcad", in, out, stderr);
    el_set(m->editor, EL_CLIENTDATA, m.get());
    el_set(m->editor, EL_EDITOR, "emacs");
    el_set(m->editor, EL_PROMPT, &State::promptText);
    el_set(m->editor, EL_HIST, history, m->history);
    el_set(m->editor, EL_GETCFN, &State::readChar);
    // Wide names: libedit keeps them as given (the narrow form leaks its converted copies).
    el_wset(m->editor, EL_ADDFN, L"kx-cancel", L"Cancel the line and the command that waits",
            &State::cancelLine);
    el_wset(m->editor, EL_BIND, L"^C", L"kx-cancel", nullptr);
    el_source(m->editor, nullptr);  // the user's ~/.editrc, if any

    struct sigaction action {};
    action.sa_handler = &onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a read waiting for a key returns
    sigaction(SIGINT, &action, &m->previousInterrupt);
}

KxEdTerminalInput::~KxEdTerminalInput() {
    sigaction(SIGINT, &m->previousInterrupt, nullptr);
    el_end(m->editor);
    history_end(m->history);
}

void KxEdTerminalInput::setPrompt(const KxString& prompt) {
    m->prompt = prompt.toUtf8();
}

bool KxEdTerminalInput::nextLine(KxString& line) {
    m->cancelled = false;
    int count = 0;
    const char* text = el_gets(m->editor, &count);
    if (m->cancelled) {
        line = L"^C";
        return true;
    }
    if (!text || count <= 0) {
        std::fputs("\n", stdout);  // the line the editor left open
        std::fflush(stdout);
        return false;
    }
    std::string bytes(text, static_cast<size_t>(count));
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
    if (bytes.find_first_not_of(" \t") != std::string::npos) {
        HistEvent event;
        history(m->history, &event, H_ENTER, bytes.c_str());
    }
    line = KxString::fromUtf8(bytes);
    return true;
}
