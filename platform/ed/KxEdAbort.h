#pragma once
#include "rx/KxExport.h"

// The host's fatal report: a broken invariant that no caller can recover from. Prints one line
// on standard error naming the place and the reason, then ends the process. Never returns.
[[noreturn]] KXHOST_API void kxrx_abort_file_line(const wchar_t* file, int line, const wchar_t* message);
[[noreturn]] KXHOST_API void kxrx_abort_file_line(const char* file, int line, const wchar_t* message);
[[noreturn]] KXHOST_API void kxrx_abort(const wchar_t* message);
