#pragma once
#include <cstdarg>
#include <string>

#include "rx/KxRxResourceInstance.h"
#include "rx/KxString.h"

// printf-style formatting of wide strings as the command line knows it: %s and %ls take a wide
// string (wchar_t*), %hs and %S a narrow UTF-8 string, %c a wide character; the numeric
// conversions are those of C. %n is never honoured. A null string argument prints "(null)".
KXHOST_API KxString kxutVFormat(const wchar_t* format, va_list args);
KXHOST_API KxString kxutFormat(const wchar_t* format, ...);

// A core message (resources/<lang>/core.json) in the current language, in UTF-8, with UTF-8
// arguments put in its %ls places; a message without arguments is used as it stands. The text comes
// from the table, never from the arguments: a file name or a request's field is only ever an argument.
template <class... Args>
std::string kxedCoreText(unsigned int id, const Args&... utf8Args) {
    if constexpr (sizeof...(Args) == 0)
        return rcCoreMsg(id).toUtf8();
    else
        return kxutFormat(rcCoreMsg(id).c_str(), KxString::fromUtf8(utf8Args).c_str()...).toUtf8();
}
