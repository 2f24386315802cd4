#pragma once
#include <cstdarg>

#include "rx/KxString.h"

// printf-style formatting of wide strings as the command line knows it: %s and %ls take a wide
// string (wchar_t*), %hs and %S a narrow UTF-8 string, %c a wide character; the numeric
// conversions are those of C. %n is never honoured. A null string argument prints "(null)".
KXHOST_API KxString kxutVFormat(const wchar_t* format, va_list args);
KXHOST_API KxString kxutFormat(const wchar_t* format, ...);
