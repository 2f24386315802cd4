/*
 * Ends the process on a fatal error: each entry point passes a place, empty if unknown, and the
 * message to die(), which prints them and aborts.
 */
#include "ed/KxEdAbort.h"

#include <cstdio>
#include <cstdlib>

#include "rx/KxString.h"

namespace {
[[noreturn]] void die(const std::string& where, const wchar_t* message) {
    // Flushed first because abort() need not write out buffered output, and what was printed
    // before the failure would be lost.
    std::fflush(stdout);
    std::string why = kxutWideToUtf8(message ? message : L"");
    if (where.empty())
        std::fprintf(stderr, "fatal error: %s\n", why.c_str());
    else
        std::fprintf(stderr, "fatal error at %s: %s\n", where.c_str(), why.c_str());
    std::fflush(stderr);
    std::abort();
}
}  // namespace

void kxrx_abort_file_line(const wchar_t* file, int line, const wchar_t* message) {
    die(kxutWideToUtf8(file ? file : L"?") + ":" + std::to_string(line), message);
}

void kxrx_abort_file_line(const char* file, int line, const wchar_t* message) {
    die(std::string(file ? file : "?") + ":" + std::to_string(line), message);
}

void kxrx_abort(const wchar_t* message) {
    die("", message);
}
