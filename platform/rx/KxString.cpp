/*
 * Converts text between UTF-8 and wide strings holding one code point per wchar_t, and folds case
 * for comparing names. The KxString members only forward to the free converters. Neither
 * conversion reports an error: what cannot be converted turns into U+FFFD, so damaged text does
 * not survive a round trip.
 */
#include "rx/KxString.h"

#include <cwctype>

KxString KxString::fromUtf8(std::string_view utf8) { return KxString(kxutUtf8ToWide(utf8)); }
std::string KxString::toUtf8() const { return kxutWideToUtf8(*this); }

std::wstring kxutUtf8ToWide(std::string_view in) {
    std::wstring out;
    out.reserve(in.size());
    size_t i = 0;
    const size_t n = in.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (c < 0x80) {
            out.push_back(static_cast<wchar_t>(c));
            ++i;
            continue;
        }
        // The lead byte's high bits give the sequence length: 0xC3 gives 2, 0xE2 gives 3. A stray
        // continuation byte such as 0x82 gives 0.
        int len = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits, and each continuation byte adds six more:
        // E2 82 AC goes 0x2, 0x82, 0x20AC.
        char32_t cp = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(in[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is skipped, so decoding resumes at the very next byte: C3 41 yields
        // U+FFFD and then 'A'.
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(cp));
        i += len;
    }
    return out;
}

std::string kxutWideToUtf8(std::wstring_view in) {
    std::string out;
    out.reserve(in.size());
    for (wchar_t wc : in) {
        auto cp = static_cast<char32_t>(wc);
        // Surrogates and values past U+10FFFF have no valid UTF-8 form, so they are replaced
        // before the length is chosen.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// ASCII is folded without the C library, so its result does not depend on the locale; towlower's
// result does.
static wchar_t foldLower(wchar_t c) {
    if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c + (L'a' - L'A'));
    if (c > 127) return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return c;
}

int kxutCompareNoCase(std::wstring_view a, std::wstring_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        wchar_t x = foldLower(a[i]), y = foldLower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // When one string is a prefix of the other, the shorter sorts first: "LAY" comes before
    // "layer".
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool kxutEqualNoCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && kxutCompareNoCase(a, b) == 0;
}

// Maps character by character, so the result is as long as the input.
std::wstring kxutToUpper(std::wstring_view s) {
    std::wstring out(s);
    for (auto& c : out) {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - (L'a' - L'A'));
        else if (c > 127)
            c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    }
    return out;
}
