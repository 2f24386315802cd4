#pragma once
#include <cstdint>
#include <cwctype>
#include <string_view>

// The order in which the purge dialog lists names: upper-cased ('a'..'z' directly, above 127 through
// towupper), then '_' just before '0' and every character from '0' on one place later, so that
// "A_B" lists before "A0". Shorter prefixes first.
namespace kxpurge {

inline wchar_t displayUpper(wchar_t c) {
    if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - (L'a' - L'A'));
    if (static_cast<uint32_t>(c) > 127) return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return c;
}

inline uint32_t displayRank(wchar_t c) {
    const uint32_t u = static_cast<uint32_t>(c);
    if (u < L'0') return u;
    if (c == L'_') return L'0';
    return u + 1;
}

// Negative, zero or positive as a lists before, with or after b.
inline int compareDisplayNames(std::wstring_view a, std::wstring_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t ra = displayRank(displayUpper(a[i]));
        const uint32_t rb = displayRank(displayUpper(b[i]));
        if (ra != rb) return ra < rb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

inline bool displayNameLess(std::wstring_view a, std::wstring_view b) {
    return compareDisplayNames(a, b) < 0;
}

}  // namespace kxpurge
