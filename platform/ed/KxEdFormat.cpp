/*
 * Formats wide strings in the manner of printf, walking the format once and appending to a
 * KxString. For each '%' parseDirective reads what stands before the letter, then appendConversion
 * fetches the value and writes it. Numbers go through the C library as narrow text, while strings
 * and characters are padded here so that widths count wide characters. The helpers draw on one
 * shared argument list, so each must read exactly the types the format names, in the order
 * written.
 */
#include "ed/KxEdFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>

namespace {
enum class Len { None, hh, h, l, ll, j, z, t, L };

// Runs one numeric or pointer conversion through vsnprintf and widens the result; a formatting
// error appends nothing.
void appendNarrow(KxString& out, const char* pattern, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, pattern);
    int n = std::vsnprintf(buf, sizeof buf, pattern, ap);
    va_end(ap);
    if (n < 0) return;
    // vsnprintf returns the full length without the terminator, so 511 characters still fit, while
    // 512 mean the output was cut and needs the second pass.
    if (static_cast<size_t>(n) < sizeof buf) {
        out.append(kxutUtf8ToWide(std::string_view(buf, static_cast<size_t>(n))));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    // The first pass used up the arguments, so they are started afresh.
    va_start(ap, pattern);
    std::vsnprintf(big.data(), big.size(), pattern, ap);
    va_end(ap);
    // Drops the byte that held the terminator: a result of 600 characters is written to 601 bytes
    // and cut back to 600.
    big.resize(static_cast<size_t>(n));
    out.append(kxutUtf8ToWide(big));
}

// Pads `text` to `width` (negative width or '-' flag: left-aligned) after cutting it to `precision`.
void appendPadded(KxString& out, std::wstring_view text, bool leftAlign, int width, int precision) {
    // Precision counts wide characters, and a negative one means no limit. With width 6 and
    // precision 2, "abc" becomes "ab" and gets four spaces.
    if (precision >= 0 && text.size() > static_cast<size_t>(precision)) text = text.substr(0, precision);
    size_t pad =
        width > 0 && static_cast<size_t>(width) > text.size() ? static_cast<size_t>(width) - text.size() : 0;
    if (!leftAlign) out.append(pad, L' ');
    out.append(text);
    if (leftAlign) out.append(pad, L' ');
}

// The arguments still to be read; a struct so that the helpers below can share one va_list.
struct Args {
    va_list ap;
};

// One conversion as written between '%' and its letter.
struct Directive {
    std::string flags;
    bool leftAlign = false;
    // In width and precision, -1 means not given, which differs from a written 0: "%.0s" prints
    // nothing of the string.
    int width = -1;
    int precision = -1;
    Len len = Len::None;
    bool wideString = false;  // "%ws"
    // The printf pattern of the flags, width and precision ("%-8.2").
    std::string pattern() const {
        // The length is left out on purpose, because appendConversion adds the one that suits the
        // type it passes.
        std::string out = "%" + flags;
        if (width >= 0) out += std::to_string(width);
        if (precision >= 0) out += "." + std::to_string(precision);
        return out;
    }
};

// Reads flags, width, precision and length from `p` (a '*' takes its int from the arguments).
Directive parseDirective(const wchar_t*& p, Args& args) {
    // A leading zero is taken here as a flag, so "%08d" gives the flag '0' and width 8.
    Directive directive;
    while (*p && std::wcschr(L"-+ #0", *p)) directive.flags.push_back(static_cast<char>(*p++));
    directive.leftAlign = directive.flags.find('-') != std::string::npos;
    if (*p == L'*') {
        // The order of reading matters: the width's argument comes first, then the precision's,
        // then the value.
        directive.width = va_arg(args.ap, int);
        // As in C, a negative width from an argument means left-aligned: -8 becomes the flag '-'
        // and width 8.
        if (directive.width < 0) {
            directive.leftAlign = true;
            directive.flags.push_back('-');
            directive.width = -directive.width;
        }
        ++p;
    } else if (*p >= L'0' && *p <= L'9') {
        // The digits build on 0, not on the -1 that marks a missing width: "12" gives 1, then 12.
        directive.width = 0;
        while (*p >= L'0' && *p <= L'9') directive.width = directive.width * 10 + (*p++ - L'0');
    }
    if (*p == L'.') {
        ++p;
        // A '.' without digits means precision 0, as in C.
        directive.precision = 0;
        if (*p == L'*') {
            // A negative value stays as it is and counts as no precision, both in pattern() and in
            // appendPadded.
            directive.precision = va_arg(args.ap, int);
            ++p;
        } else {
            while (*p >= L'0' && *p <= L'9') directive.precision = directive.precision * 10 + (*p++ - L'0');
        }
    }
    if (*p == L'h') {
        ++p;
        if (*p == L'h') {
            directive.len = Len::hh;
            ++p;
        } else {
            directive.len = Len::h;
        }
    } else if (*p == L'l') {
        ++p;
        if (*p == L'l') {
            directive.len = Len::ll;
            ++p;
        } else {
            directive.len = Len::l;
        }
    } else if (*p == L'w') {
        directive.wideString = true;
        ++p;
    } else if (*p == L'j') {
        directive.len = Len::j, ++p;
    } else if (*p == L'z') {
        directive.len = Len::z, ++p;
    } else if (*p == L't') {
        directive.len = Len::t, ++p;
    } else if (*p == L'L') {
        directive.len = Len::L, ++p;
    } else if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4') {
        // "I64" is the Microsoft spelling of "ll". The three tests stop at the first mismatch, so
        // they do not read past the end of the format.
        directive.len = Len::ll, p += 3;
    }
    return directive;
}

// Reads an integer with the type its length names and widens it, so that a single "ll" pattern
// serves all lengths.
long long signedArg(Len len, Args& args) {
    switch (len) {
        case Len::l:
            return va_arg(args.ap, long);
        case Len::ll:
            return va_arg(args.ap, long long);
        case Len::j:
            return va_arg(args.ap, intmax_t);
        case Len::z:
            return static_cast<long long>(va_arg(args.ap, size_t));
        case Len::t:
            return va_arg(args.ap, ptrdiff_t);
        case Len::h:
            // A short or char arrives promoted to int, so it is read as int and then narrowed:
            // "%hd" with 65535 prints -1.
            return static_cast<short>(va_arg(args.ap, int));
        case Len::hh:
            return static_cast<signed char>(va_arg(args.ap, int));
        default:
            return va_arg(args.ap, int);
    }
}

// The unsigned counterpart of signedArg. Narrowing matters for negative input too: "%hhx" with -1
// prints "ff", not eight digits.
unsigned long long unsignedArg(Len len, Args& args) {
    switch (len) {
        case Len::l:
            return va_arg(args.ap, unsigned long);
        case Len::ll:
            return va_arg(args.ap, unsigned long long);
        case Len::j:
            return va_arg(args.ap, uintmax_t);
        case Len::z:
            return va_arg(args.ap, size_t);
        case Len::t:
            return static_cast<unsigned long long>(va_arg(args.ap, ptrdiff_t));
        case Len::h:
            return static_cast<unsigned short>(va_arg(args.ap, unsigned int));
        case Len::hh:
            return static_cast<unsigned char>(va_arg(args.ap, unsigned int));
        default:
            return va_arg(args.ap, unsigned int);
    }
}

// Appends one conversion `conv` of `directive`; false for a letter that is no conversion.
bool appendConversion(KxString& out, wchar_t conv, const Directive& directive, Args& args) {
    const std::string pattern = directive.pattern();
    const char c = static_cast<char>(conv);
    switch (conv) {
        case L'd':
        case L'i':
            // The value is a long long by now, so the written length is replaced: "%05d" with 42
            // runs as "%05lld" and gives "00042".
            appendNarrow(out, (pattern + "ll" + c).c_str(), signedArg(directive.len, args));
            return true;
        case L'u':
        case L'x':
        case L'X':
        case L'o':
            appendNarrow(out, (pattern + "ll" + c).c_str(), unsignedArg(directive.len, args));
            return true;
        case L'f':
        case L'F':
        case L'e':
        case L'E':
        case L'g':
        case L'G':
        case L'a':
        case L'A':
            // A float arrives as a double, so only 'L' needs a type of its own.
            if (directive.len == Len::L)
                appendNarrow(out, (pattern + "L" + c).c_str(), va_arg(args.ap, long double));
            else
                appendNarrow(out, (pattern + c).c_str(), va_arg(args.ap, double));
            return true;
        case L'c':
        case L'C': {
            const wchar_t ch = static_cast<wchar_t>(va_arg(args.ap, int));
            // The view has length 1, so even a null character is appended; precision does not
            // apply to a character.
            appendPadded(out, std::wstring_view(&ch, 1), directive.leftAlign, directive.width, -1);
            return true;
        }
        case L's':
        case L'S':
            // "%hs" and "%S" read a narrow string; "%s", "%ls" and "%ws" read a wide one. Choosing
            // the wrong branch would read the pointer as the wrong character type.
            if (!directive.wideString && (directive.len == Len::h || conv == L'S')) {
                const char* s = va_arg(args.ap, const char*);
                // Converted before padding, so that width and precision count characters of the
                // wide text and not UTF-8 bytes.
                const std::wstring w = kxutUtf8ToWide(s ? s : "(null)");
                appendPadded(out, w, directive.leftAlign, directive.width, directive.precision);
            } else {
                const wchar_t* s = va_arg(args.ap, const wchar_t*);
                appendPadded(out, s ? s : L"(null)", directive.leftAlign, directive.width,
                             directive.precision);
            }
            return true;
        case L'p':
            // Flags, width and precision are not applied to a pointer.
            appendNarrow(out, "%p", va_arg(args.ap, void*));
            return true;
        case L'n':
            // Writing through an argument is never done; the pointer is consumed and ignored.
            (void)va_arg(args.ap, void*);
            return true;
        default:
            return false;
    }
}
}  // namespace

// A null format gives an empty string.
KxString kxutVFormat(const wchar_t* format, va_list ap) {
    KxString out;
    if (!format) return out;
    Args args;
    // Works on a copy, because the helpers advance the list as they read; the copy needs its own
    // va_end below.
    va_copy(args.ap, ap);
    for (const wchar_t* p = format; *p;) {
        if (*p != L'%') {
            out.push_back(*p++);
            continue;
        }
        // Remembers the '%', so that a directive that cannot be carried out is printed whole:
        // "%5q" comes out as "%5q".
        const wchar_t* start = p++;
        if (*p == L'%') {
            out.push_back(L'%');
            ++p;
            continue;
        }
        const Directive directive = parseDirective(p, args);
        const wchar_t conv = *p;
        if (!conv) {  // a lone '%' at the end: print it as it stands
            // Covers an unfinished directive as well: a format that ends in "%-5" prints "%-5".
            out.append(start);
            break;
        }
        ++p;
        // Unknown conversion: print it as it stands, consume nothing.
        if (!appendConversion(out, conv, directive, args)) out.append(start, p);
    }
    va_end(args.ap);
    return out;
}

KxString kxutFormat(const wchar_t* format, ...) {
    va_list ap;
    va_start(ap, format);
    KxString s = kxutVFormat(format, ap);
    va_end(ap);
    return s;
}
