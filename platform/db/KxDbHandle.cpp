/*
 * Turns handles into upper-case hexadecimal text and back.
 */
#include <cstdio>

#include "db/KxDbObjectId.h"

KxString KxDbHandle::toString() const {
    wchar_t buf[24];
    std::swprintf(buf, 24, L"%llX", static_cast<unsigned long long>(m_value));
    return KxString(buf);
}

bool KxDbHandle::fromString(std::wstring_view text, KxDbHandle& out) {
    // Sixteen digits of four bits fill the 64-bit value; a seventeenth would push the top digit
    // out. Until the whole text has parsed, out is left untouched.
    if (text.empty() || text.size() > 16) return false;
    uint64_t v = 0;
    for (wchar_t c : text) {
        int d;
        if (c >= L'0' && c <= L'9')
            d = c - L'0';
        else if (c >= L'a' && c <= L'f')
            d = c - L'a' + 10;
        else if (c >= L'A' && c <= L'F')
            d = c - L'A' + 10;
        else
            return false;
        v = (v << 4) | static_cast<uint64_t>(d);
    }
    out = KxDbHandle(v);
    return true;
}
