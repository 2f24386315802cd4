#pragma once
#include <string>
#include <string_view>

#include "rx/KxExport.h"

// The host's wide string. wchar_t is UTF-32 here; text outside the process is UTF-8.
class KXHOST_API KxString : public std::wstring {
public:
    using std::wstring::basic_string;
    KxString() = default;
    KxString(const std::wstring& s) : std::wstring(s) {}
    KxString(std::wstring&& s) noexcept : std::wstring(std::move(s)) {}
    KxString(std::wstring_view s) : std::wstring(s) {}

    const wchar_t* kwszPtr() const { return c_str(); }
    bool isEmpty() const { return empty(); }

    static KxString fromUtf8(std::string_view utf8);
    std::string toUtf8() const;
};

// UTF-8 <-> UTF-32 at the process boundary. Invalid input bytes become U+FFFD.
KXHOST_API std::wstring kxutUtf8ToWide(std::string_view utf8);
KXHOST_API std::string kxutWideToUtf8(std::wstring_view wide);

// Case-insensitive comparison the way named objects are compared: ASCII folded directly,
// everything above 127 through towlower.
KXHOST_API int kxutCompareNoCase(std::wstring_view a, std::wstring_view b);
KXHOST_API bool kxutEqualNoCase(std::wstring_view a, std::wstring_view b);
KXHOST_API std::wstring kxutToUpper(std::wstring_view s);
