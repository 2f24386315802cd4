#include "ed/KxEdFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>

namespace {
enum class Len { None, hh, h, l, ll, j, z, t, L };

void appendNarrow(KxString& out, const char* pattern, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, pattern);
    int n = std::vsnprintf(buf, sizeof buf, pattern, ap);
    va_end(ap);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof buf) {
        out.append(kxutUtf8ToWide(std::string_view(buf, static_cast<size_t>(n))));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    va_start(ap, pattern);
    std::vsnprintf(big.data(), big.size(), pattern, ap);
    va_end(ap);
    big.resize(static_cast<size_t>(n));
    out.append(kxutUtf8ToWide(big));
}

// Pads `text` to `width` (negative width or '-' flag: left-aligned) after cutting it to `precision`.
void appendPadded(KxString& out, std::wstring_view text, bool leftAlign, int width, int precision) {
    if (precision >= 0 && text.size() > static_cast<size_t>(precision)) text = text.substr(0, precision);
    size_t pad =
        width > 0 && static_cast<size_t>(width) > text.size() ? static_cast<size_t>(width) - text.size() : 0;
    if (!leftAlign) out.append(pad, L' ');
    out.append(text);
    if (leftAlign) out.append(pad, L' ');
}
}  // namespace

KxString kxutVFormat(const wchar_t* format, va_list args) {
    KxString out;
    if (!format) return out;
    va_list ap;
    va_copy(ap, args);
    for (const wchar_t* p = format; *p;) {
        if (*p != L'%') {
            out.push_back(*p++);
            continue;
        }
        const wchar_t* start = p++;
        if (*p == L'%') {
            out.push_back(L'%');
            ++p;
            continue;
        }
        std::string flags;
        while (*p && std::wcschr(L"-+ #0", *p)) flags.push_back(static_cast<char>(*p++));
        bool leftAlign = flags.find('-') != std::string::npos;
        int width = -1;
        if (*p == L'*') {
            width = va_arg(ap, int);
            if (width < 0) {
                leftAlign = true;
                flags.push_back('-');
                width = -width;
            }
            ++p;
        } else if (*p >= L'0' && *p <= L'9') {
            width = 0;
            while (*p >= L'0' && *p <= L'9') width = width * 10 + (*p++ - L'0');
        }
        int precision = -1;
        if (*p == L'.') {
            ++p;
            precision = 0;
            if (*p == L'*') {
                precision = va_arg(ap, int);
                ++p;
            } else {
                while (*p >= L'0' && *p <= L'9') precision = precision * 10 + (*p++ - L'0');
            }
        }
        Len len = Len::None;
        bool narrowString = false, wideString = false;
        if (*p == L'h') {
            ++p;
            if (*p == L'h') {
                len = Len::hh;
                ++p;
            } else {
                len = Len::h;
            }
        } else if (*p == L'l') {
            ++p;
            if (*p == L'l') {
                len = Len::ll;
                ++p;
            } else {
                len = Len::l;
            }
        } else if (*p == L'w') {
            wideString = true;
            ++p;
        } else if (*p == L'j') {
            len = Len::j, ++p;
        } else if (*p == L'z') {
            len = Len::z, ++p;
        } else if (*p == L't') {
            len = Len::t, ++p;
        } else if (*p == L'L') {
            len = Len::L, ++p;
        } else if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4') {
            len = Len::ll, p += 3;
        }
        wchar_t conv = *p;
        if (!conv) {  // a lone '%' at the end: print it as it stands
            out.append(start);
            break;
        }
        ++p;
        std::string pattern = "%" + flags;
        if (width >= 0) pattern += std::to_string(width);
        if (precision >= 0) pattern += "." + std::to_string(precision);
        switch (conv) {
            case L'd':
            case L'i':
            case L'u':
            case L'x':
            case L'X':
            case L'o': {
                bool isSigned = conv == L'd' || conv == L'i';
                char c = static_cast<char>(conv);
                if (isSigned) {
                    long long v;
                    switch (len) {
                        case Len::l:
                            v = va_arg(ap, long);
                            break;
                        case Len::ll:
                            v = va_arg(ap, long long);
                            break;
                        case Len::j:
                            v = va_arg(ap, intmax_t);
                            break;
                        case Len::z:
                            v = static_cast<long long>(va_arg(ap, size_t));
                            break;
                        case Len::t:
                            v = va_arg(ap, ptrdiff_t);
                            break;
                        case Len::h:
                            v = static_cast<short>(va_arg(ap, int));
                            break;
                        case Len::hh:
                            v = static_cast<signed char>(va_arg(ap, int));
                            break;
                        default:
                            v = va_arg(ap, int);
                            break;
                    }
                    appendNarrow(out, (pattern + "ll" + c).c_str(), v);
                } else {
                    unsigned long long v;
                    switch (len) {
                        case Len::l:
                            v = va_arg(ap, unsigned long);
                            break;
                        case Len::ll:
                            v = va_arg(ap, unsigned long long);
                            break;
                        case Len::j:
                            v = va_arg(ap, uintmax_t);
                            break;
                        case Len::z:
                            v = va_arg(ap, size_t);
                            break;
                        case Len::t:
                            v = static_cast<unsigned long long>(va_arg(ap, ptrdiff_t));
                            break;
                        case Len::h:
                            v = static_cast<unsigned short>(va_arg(ap, unsigned int));
                            break;
                        case Len::hh:
                            v = static_cast<unsigned char>(va_arg(ap, unsigned int));
                            break;
                        default:
                            v = va_arg(ap, unsigned int);
                            break;
                    }
                    appendNarrow(out, (pattern + "ll" + c).c_str(), v);
                }
                break;
            }
            case L'f':
            case L'F':
            case L'e':
            case L'E':
            case L'g':
            case L'G':
            case L'a':
            case L'A': {
                char c = static_cast<char>(conv);
                if (len == Len::L)
                    appendNarrow(out, (pattern + "L" + c).c_str(), va_arg(ap, long double));
                else
                    appendNarrow(out, (pattern + c).c_str(), va_arg(ap, double));
                break;
            }
            case L'c':
            case L'C': {
                wchar_t ch = static_cast<wchar_t>(va_arg(ap, int));
                appendPadded(out, std::wstring_view(&ch, 1), leftAlign, width, -1);
                break;
            }
            case L's':
            case L'S': {
                narrowString = !wideString && (len == Len::h || conv == L'S');
                if (narrowString) {
                    const char* s = va_arg(ap, const char*);
                    std::wstring w = kxutUtf8ToWide(s ? s : "(null)");
                    appendPadded(out, w, leftAlign, width, precision);
                } else {
                    const wchar_t* s = va_arg(ap, const wchar_t*);
                    appendPadded(out, s ? s : L"(null)", leftAlign, width, precision);
                }
                break;
            }
            case L'p':
                appendNarrow(out, "%p", va_arg(ap, void*));
                break;
            case L'n':
                // Writing through an argument is never done; the pointer is consumed and ignored.
                (void)va_arg(ap, void*);
                break;
            default:
                // Unknown conversion: print it as it stands, consume nothing.
                out.append(start, p);
                break;
        }
    }
    va_end(ap);
    return out;
}

KxString kxutFormat(const wchar_t* format, ...) {
    va_list ap;
    va_start(ap, format);
    KxString s = kxutVFormat(format, ap);
    va_end(ap);
    return s;
}
