/*
 * Converts text between a drawing's encoding and UTF-8. setEncoding chooses the mode: in UTF-8
 * mode decode only checks the bytes and repairs bad ones, while in code page mode decode and
 * encode run through a pair of iconv descriptors, with \U+XXXX escapes for characters the page
 * lacks. Both return the input itself when nothing needs changing, else a view of the caller's
 * scratch, so the result lasts only as long as the string it points into. The descriptors and the
 * invalid flag are shared by the calls on a codec, so two threads must not use one codec at once.
 */
#include "dxf/KxDxfText.h"

#include <iconv.h>

#include <cstdio>
#include <cstring>

struct KxDxfCodec::Impl {
    // iconv_open returns -1 on failure, so the same value serves for "not open" and a failed open
    // needs no separate flag.
    iconv_t toUtf8 = reinterpret_cast<iconv_t>(-1);
    iconv_t fromUtf8 = reinterpret_cast<iconv_t>(-1);
    ~Impl() { close(); }
    void close() {
        if (toUtf8 != reinterpret_cast<iconv_t>(-1)) iconv_close(toUtf8);
        if (fromUtf8 != reinterpret_cast<iconv_t>(-1)) iconv_close(fromUtf8);
        // Reset so that a second close, from setEncoding or the destructor, does not free a
        // descriptor twice.
        toUtf8 = fromUtf8 = reinterpret_cast<iconv_t>(-1);
    }
};

KxDxfCodec::KxDxfCodec() : m_impl(std::make_unique<Impl>()) {}
// Defined here because destroying m_impl needs the complete Impl, which only this file has.
KxDxfCodec::~KxDxfCodec() = default;

namespace {
// "ANSI_1252" -> "CP1252"; "DOS437" -> "CP437"; unknown names fall back to Windows Latin-1.
std::string iconvName(std::string_view cp) {
    std::string digits;
    for (char c : cp)
        if (c >= '0' && c <= '9') digits += c;
    if (digits.empty()) return "CP1252";
    return "CP" + digits;
}

// ASCII text needs no conversion in either direction, which lets decode and encode return it
// uncopied. The cast matters where char is signed: bytes from 0x80 up would compare as negative.
bool plainAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes \U+XXXX escapes in place of their characters.
void decodeEscapes(std::string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        // An escape is seven characters, the last at i + 6. For "\U+00E9" the digits at i + 3 to i
        // + 6 give 0xE9, written as C3 A9; i += 6 and the loop's own step then pass the whole
        // escape.
        if (in[i] == '\\' && i + 6 < in.size() && (in[i + 1] == 'U' || in[i + 1] == 'u') &&
            in[i + 2] == '+') {
            uint32_t cp = 0;
            bool ok = true;
            for (size_t k = 0; ok && k < 4; ++k) {
                int d = hexDigit(in[i + 3 + k]);
                if (d < 0) ok = false;
                cp = cp * 16 + static_cast<uint32_t>(d < 0 ? 0 : d);
            }
            if (ok) {
                kxdxfAppendUtf8(out, cp);
                i += 6;
                continue;
            }
        }
        // A malformed escape also ends here: its backslash is copied and the rest follows as
        // ordinary text.
        out += in[i];
    }
}
}  // namespace

// Example: 0x20AC takes the three-byte branch and gives E2 82 AC.
void kxdxfAppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void KxDxfCodec::setEncoding(bool utf8, std::string_view codePage) {
    m_utf8 = utf8;
    // The old descriptors belong to the previous code page; in UTF-8 mode both stay closed.
    m_impl->close();
    if (utf8) return;
    std::string name = iconvName(codePage);
    m_impl->toUtf8 = iconv_open("UTF-8", name.c_str());
    // Each direction falls back on its own when iconv does not know the page.
    if (m_impl->toUtf8 == reinterpret_cast<iconv_t>(-1)) m_impl->toUtf8 = iconv_open("UTF-8", "CP1252");
    m_impl->fromUtf8 = iconv_open(name.c_str(), "UTF-8");
    if (m_impl->fromUtf8 == reinterpret_cast<iconv_t>(-1)) m_impl->fromUtf8 = iconv_open("CP1252", "UTF-8");
}

// Length in bytes of the well-formed sequence that starts s, or 0 when s is empty, cut short or
// malformed: E2 82 AC gives 3, E2 82 alone gives 0.
size_t kxdxfUtf8SequenceLength(std::string_view s) {
    if (s.empty()) return 0;
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(0);
    if (c < 0x80) return 1;
    // C0 and C1 could only start overlong forms, and F5 and up lie beyond U+10FFFF, so neither is
    // a lead byte.
    size_t len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (len == 0 || s.size() < len) return 0;
    for (size_t k = 1; k < len; ++k)
        if ((b(k) & 0xC0) != 0x80) return 0;
    // Shortest forms only, no surrogates, nothing above U+10FFFF.
    if (c == 0xE0 && b(1) < 0xA0) return 0;
    if (c == 0xED && b(1) >= 0xA0) return 0;
    if (c == 0xF0 && b(1) < 0x90) return 0;
    if (c == 0xF4 && b(1) >= 0x90) return 0;
    return len;
}

namespace {
// Windows-1252 for 0x80..0x9F; the five bytes it leaves open keep their own code point.
constexpr uint16_t kCp1252High[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

bool wellFormedUtf8(std::string_view in) {
    for (size_t i = 0; i < in.size();) {
        if (static_cast<unsigned char>(in[i]) < 0x80) {
            ++i;
            continue;
        }
        size_t n = kxdxfUtf8SequenceLength(in.substr(i));
        if (!n) return false;
        i += n;
    }
    return true;
}
}  // namespace

std::string_view KxDxfCodec::decode(std::string_view in, std::string& scratch) const {
    if (m_utf8) {
        if (plainAscii(in) || wellFormedUtf8(in)) return in;
        m_invalid = true;
        scratch.clear();
        scratch.reserve(in.size() + 8);
        for (size_t i = 0; i < in.size();) {
            size_t n = kxdxfUtf8SequenceLength(in.substr(i));
            if (n) {
                scratch.append(in.substr(i, n));
                i += n;
                continue;
            }
            // Only one byte is consumed, so a good sequence right after it is still recognised.
            // Byte 0x80 becomes U+20AC through the table; 0xE9 is its own code point, as
            // Windows-1252 matches Latin-1 from 0xA0 up.
            unsigned char c = static_cast<unsigned char>(in[i++]);
            kxdxfAppendUtf8(scratch, c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c);
        }
        return scratch;
    }
    bool ascii = plainAscii(in);
    bool escapes = in.find("\\U+") != std::string_view::npos || in.find("\\u+") != std::string_view::npos;
    if (ascii && !escapes) return in;
    std::string converted;
    std::string_view src = in;
    if (!ascii && m_impl->toUtf8 != reinterpret_cast<iconv_t>(-1)) {
        converted.resize(in.size() * 4 + 4);
        char* ip = const_cast<char*>(in.data());
        size_t il = in.size();
        char* op = converted.data();
        size_t ol = converted.size();
        // Puts the reused descriptor back into its initial state, so nothing left from an earlier
        // string affects this one.
        iconv(m_impl->toUtf8, nullptr, nullptr, nullptr, nullptr);
        while (il > 0) {
            // On failure iconv leaves the pointers at the offending byte, so the loop replaces
            // that byte and resumes after it. With 0x81 undefined, 41 81 42 becomes 41 EF BF BD
            // 42.
            if (iconv(m_impl->toUtf8, &ip, &il, &op, &ol) != static_cast<size_t>(-1)) break;
            // A byte the code page does not define: keep it as the replacement character.
            if (ol < 3) break;
            std::memcpy(op, "\xEF\xBF\xBD", 3);
            op += 3;
            ol -= 3;
            ++ip;
            --il;
        }
        // ol is the room left over, so this trims the buffer to what was written.
        converted.resize(converted.size() - ol);
        src = converted;
    }
    if (escapes) {
        // Escapes are decoded after the conversion: in some double-byte pages a backslash byte can
        // be the second half of a character.
        decodeEscapes(src, scratch);
    } else {
        // Reached only by non-ASCII text, since ASCII without escapes has returned above.
        scratch = std::move(converted);
    }
    return scratch;
}

std::string_view KxDxfCodec::encode(std::string_view in, std::string& scratch) const {
    if (m_utf8 || plainAscii(in)) return in;
    scratch.clear();
    // Character by character: what the code page lacks is written as \U+XXXX.
    size_t i = 0;
    while (i < in.size()) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // A sequence cut off by the end of the text is shortened, so no byte past it is read.
        if (i + len > in.size()) len = in.size() - i;
        if (len == 1) {
            scratch += in[i++];
            continue;
        }
        char buf[8];
        char* ip = const_cast<char*>(in.data() + i);
        size_t il = len;
        char* op = buf;
        size_t ol = sizeof buf;
        bool ok = m_impl->fromUtf8 != reinterpret_cast<iconv_t>(-1) &&
                  iconv(m_impl->fromUtf8, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && il == 0;
        if (ok) {
            scratch.append(buf, sizeof buf - ol);
        } else {
            // Rebuilds the code point from the lead byte's payload and six bits of each following
            // byte: E4 BD A0 gives 0x4, 0x13D, then 0x4F60, written as \U+4F60.
            uint32_t cp = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
            for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(in[i + k]) & 0x3F);
            char esc[16];
            // The escape has four digits, as decodeEscapes expects, so a character above U+FFFF is
            // written as \U+FFFD and does not survive the round trip.
            std::snprintf(esc, sizeof esc, "\\U+%04X", cp > 0xFFFF ? 0xFFFD : cp);
            scratch += esc;
        }
        i += len;
    }
    return scratch;
}
