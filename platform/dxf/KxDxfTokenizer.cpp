/*
 * Cuts DXF data into groups of a code and a value, and turns the text of values into numbers and
 * handles. The constructor tells binary from text by the first bytes and sets the start offset;
 * next() then goes to nextAscii or nextBinary, which move m_at (and m_line for text) forward.
 * Token texts are views into the caller's data, which must therefore outlive them; only binary
 * chunks are copied, as hex text in m_chunks. The parse functions need no tokenizer: the "try"
 * forms return false on bad text, the others throw KxDxfError with the position the caller passes
 * in.
 */
#include "dxf/KxDxfTokenizer.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

#include "db/KxDbDxfTag.h"

namespace {
// 18 letters and spaces, CR, LF and 0x1A make 21 bytes; the literal's own closing NUL is the 22nd,
// so comparing kSentinelSize bytes stays inside the array.
constexpr char kSentinel[] = "AutoCAD Binary DXF\r\n\x1a";  // followed by a NUL: 22 bytes
constexpr size_t kSentinelSize = 22;

[[noreturn]] void fail(uint64_t pos, std::string what) {
    throw KxDxfError{pos, std::move(what)};
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
}  // namespace

std::string_view kxdxfTrim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

namespace {
// Plain decimals ("-12.345678", "0.0", "250"), as nearly every writer puts them: the digits as one
// integer of at most 2^53, divided by a power of ten of at most 10^22. Both are exact doubles and the
// division rounds correctly, so the value is the one from_chars gives. False for anything else
// (exponents, more digits, a bare point), which from_chars then reads.
bool quickDecimal(std::string_view t, double& out) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = t.data();
    const char* e = p + t.size();
    // Only a minus is taken here; the caller has already removed a plus sign and the white space.
    const bool minus = p < e && *p == '-';
    if (minus) ++p;
    uint64_t m = 0;
    int digits = 0, decimals = 0;
    const char* intStart = p;
    for (; p < e && *p >= '0' && *p <= '9'; ++p, ++digits) m = m * 10 + static_cast<uint64_t>(*p - '0');
    if (p == intStart) return false;
    if (p < e && *p == '.') {
        const char* fracStart = ++p;
        for (; p < e && *p >= '0' && *p <= '9'; ++p, ++digits) m = m * 10 + static_cast<uint64_t>(*p - '0');
        decimals = static_cast<int>(p - fracStart);
        if (!decimals) return false;
    }
    // Nineteen digits fit in 64 bits (9999999999999999999 is below 2^64); a longer run may have
    // wrapped m, so the digit count has to be tested along with m. Leading zeros count as digits
    // too. "-12.345678" gives m = 12345678 and decimals = 6, so the result is -(12345678 / 10^6).
    if (p != e || digits > 19 || decimals > 22 || m > (uint64_t{1} << 53)) return false;
    double v = static_cast<double>(m) / kPow10[decimals];
    out = minus ? -v : v;
    return true;
}
}  // namespace

// from_chars accepts neither leading white space nor a plus sign, so both are taken off first.
// `out` is written only on success, which lets callers keep a default in it.
bool kxdxfTryParseDouble(std::string_view text, double& out) {
    std::string_view t = kxdxfTrim(text);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (quickDecimal(t, out)) return true;
    double v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The number must reach the end of the text: "12abc" stops at the "a" and is refused, not read
    // as 12.
    if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return false;
    out = v;
    return true;
}

double kxdxfParseDouble(std::string_view text, uint64_t pos, bool* decimalComma) {
    double v = 0;
    if (kxdxfTryParseDouble(text, v)) return v;
    // Some writers follow the locale: "0,5". One comma and no point is a decimal comma.
    if (decimalComma && std::count(text.begin(), text.end(), ',') == 1 &&
        text.find('.') == std::string_view::npos) {
        // "1,234" thus becomes 1.234, not 1234. The flag is only ever set here, not cleared, so a
        // caller can pass the same one for many values and look at it once at the end. Without the
        // flag pointer a comma is an error.
        std::string point(text);
        point[point.find(',')] = '.';
        if (kxdxfTryParseDouble(point, v)) {
            *decimalComma = true;
            return v;
        }
    }
    fail(pos, "the value \"" + std::string(text.substr(0, 40)) + "\" is not a number");
}

int64_t kxdxfParseInt(std::string_view text, uint64_t pos, bool* wasReal) {
    std::string_view t = kxdxfTrim(text);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    int64_t v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (!t.empty() && ec == std::errc() && p == t.data() + t.size()) return v;
    // Some writers put an integer as a real ("1.0"): taken as its whole part, as other readers do.
    double d = 0;
    auto [q, ecd] = std::from_chars(t.data(), t.data() + t.size(), d);
    // The limit of 9.0e18 lies below 2^63 (about 9.22e18), so the cast to int64_t cannot overflow.
    // The cast cuts toward zero: "-2.7" gives -2. An integer too large for 64 bits also gets here,
    // as from_chars refused it above, and fails on this limit.
    if (wasReal && !t.empty() && ecd == std::errc() && q == t.data() + t.size() && std::isfinite(d) &&
        std::fabs(d) < 9.0e18) {
        *wasReal = true;
        return static_cast<int64_t>(d);
    }
    fail(pos, "the value \"" + std::string(text.substr(0, 40)) + "\" is not an integer");
}

// Upper and lower case digits are both read. A sign or a "0x" prefix is refused, and so is a value
// of more than 64 bits.
bool kxdxfTryParseHandle(std::string_view text, uint64_t& out) {
    std::string_view t = kxdxfTrim(text);
    uint64_t v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v, 16);
    if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return false;
    out = v;
    return true;
}

uint64_t kxdxfParseHandle(std::string_view text, uint64_t pos) {
    uint64_t v = 0;
    if (kxdxfTryParseHandle(text, v)) return v;
    std::string_view t = kxdxfTrim(text);
    // The text has already failed to parse, so if it is hex digits throughout, only its length can
    // be the cause, such as 17 digits without a leading zero. This merely picks the right message;
    // both ways throw.
    bool hex = !t.empty() && std::all_of(t.begin(), t.end(),
                                         [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (hex) fail(pos, "the handle \"" + std::string(text.substr(0, 40)) + "\" is longer than 64 bits");
    fail(pos, "the handle \"" + std::string(text.substr(0, 40)) + "\" is not hexadecimal");
}

bool KxDxfTokenizer::isBinary(std::string_view data) {
    return data.size() >= kSentinelSize && std::memcmp(data.data(), kSentinel, kSentinelSize) == 0;
}

KxDxfTokenizer::KxDxfTokenizer(std::string_view data) : m_data(data) {
    m_binary = isBinary(data);
    if (m_binary) {
        // The first group's code is 0. With two-byte codes it is 00 00; with one-byte codes the 00
        // is followed at once by the "S" of SECTION, so a second byte other than zero decides it.
        // Data that end here count as two-byte.
        m_at = kSentinelSize;
        // R12 writes one-byte codes: then the first group (0 SECTION) has its text right after the code.
        m_twoByteCodes =
            !(data.size() > kSentinelSize + 1 && data[kSentinelSize] == 0 && data[kSentinelSize + 1] != 0);
    } else if (data.size() >= 3 && std::memcmp(data.data(), "\xEF\xBB\xBF", 3) == 0) {
        m_at = 3;  // byte order mark
    }
}

bool KxDxfTokenizer::next(KxDxfToken& t) {
    // Taken before any comment groups are skipped, so pushBack() goes back in front of them and
    // the next call skips them again. Only one group can be pushed back, since just one position
    // is kept.
    m_lastAt = m_at;
    m_lastLine = m_line;
    // Comments (999) may stand anywhere, also inside sections and header variables: they are no data.
    bool ok;
    do {
        ok = m_binary ? nextBinary(t) : nextAscii(t);
    } while (ok && t.code == 999);
    return ok;
}

namespace {
// The end of the line that starts at `b`: most DXF lines are a few bytes long, where a plain loop
// beats a library call.
const char* lineEnd(const char* b, const char* end) {
    const char* p = b;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at a time: a zero byte of w ^ "\n\n..." marks a line break; the lowest marked
        // byte is always a true one.
        constexpr uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
        // At most four rounds, that is 32 bytes; a longer line goes on to the loop or memchr
        // below.
        for (int round = 0; round < 4 && end - p >= 8; ++round, p += 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            uint64_t x = w ^ (kOnes * '\n');
            // The subtraction borrows upward only, so a false mark can appear just above a true
            // one, never below it. On a little-endian machine the lowest byte is the first in
            // memory, so counting trailing zeros finds the first line break: bit 23 shifted right
            // by 3 is byte 2.
            uint64_t hit = (x - kOnes) & ~x & kHigh;
            if (hit) return p + (std::countr_zero(hit) >> 3);
        }
    } else {
        for (; p < end && p < b + 16; ++p)
            if (*p == '\n') return p;
    }
    if (end - p <= 16) {
        for (; p < end; ++p)
            if (*p == '\n') return p;
        return end;
    }
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    return nl ? nl : end;
}

// A group code of plain digits (and an optional minus), as nearly every file writes them; false
// sends anything else to the careful parse.
bool quickCode(std::string_view line, int& code) {
    const char* p = line.data();
    const char* e = p + line.size();
    while (p < e && *p == ' ') ++p;
    while (e > p && (e[-1] == '\r' || e[-1] == ' ')) --e;
    const bool minus = p < e && *p == '-';
    if (minus) ++p;
    // Four digits are enough for 1071, the highest code allowed. The range itself is checked by
    // nextAscii, for codes read either way.
    if (p == e || e - p > 4) return false;
    int v = 0;
    for (; p < e; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
    }
    code = minus ? -v : v;
    return true;
}
}  // namespace

bool KxDxfTokenizer::nextAscii(KxDxfToken& t) {
    // Takes one line without its LF and without one CR before it. An empty line still counts as a
    // line; false means that no bytes are left. The last line may lack its LF, and then m_at stops
    // at the end of the data.
    auto readLine = [&](std::string_view& line) {
        if (m_at >= m_data.size()) return false;
        const char* b = m_data.data() + m_at;
        const char* end = m_data.data() + m_data.size();
        const char* nl = lineEnd(b, end);
        size_t len = static_cast<size_t>(nl - b);
        m_at += len + (nl < end ? 1 : 0);
        if (len && b[len - 1] == '\r') --len;
        line = std::string_view(b, len);
        ++m_line;
        return true;
    };
    std::string_view codeLine;
    int code = 0;
    // Blank lines after the last group (an editor's trailing newline) end the data quietly.
    for (;;) {
        if (!readLine(codeLine)) return false;
        if (quickCode(codeLine, code)) break;
        if (!kxdxfTrim(codeLine).empty()) {
            std::string_view c = kxdxfTrim(codeLine);
            auto [p, ec] = std::from_chars(c.data(), c.data() + c.size(), code);
            if (ec != std::errc() || p != c.data() + c.size())
                fail(m_line, "\"" + std::string(codeLine.substr(0, 40)) + "\" is not a group code");
            break;
        }
        // An empty code line is accepted only if nothing but white space follows to the end.
        // Anything else there means that codes and values have got out of step, so reading on
        // would take values for codes.
        size_t rest = m_at;
        while (rest < m_data.size() && isSpace(m_data[rest])) ++rest;
        if (rest >= m_data.size()) return false;
        fail(m_line, "empty line where a group code was expected");
    }
    // Taken before the value line is read, which moves m_line on: a message about the group then
    // names the line of its code.
    t.pos = m_line;
    if (code < -5 || code > 1071)
        fail(m_line, "\"" + std::string(codeLine.substr(0, 40)) + "\" is not a group code");
    t.code = code;
    t.typed = false;
    // The value keeps its leading and trailing spaces; the number and handle parsers trim for
    // themselves.
    if (!readLine(t.text)) fail(t.pos, "group code " + std::to_string(code) + " has no value");
    return true;
}

bool KxDxfTokenizer::nextBinary(KxDxfToken& t) {
    if (m_at >= m_data.size()) return false;
    const size_t start = m_at;
    t.pos = start;
    auto need = [&](size_t n) {
        // The test comes before each read and each advance of m_at, so m_at stays within the data
        // and the subtraction cannot wrap around.
        if (m_data.size() - m_at < n) fail(start, "the file ends inside a group");
    };
    int code;
    if (m_twoByteCodes) {
        need(2);
        // Going through int16_t keeps negative codes: the bytes FB FF are -5, not 65531.
        code = static_cast<int16_t>(static_cast<uint8_t>(m_data[m_at]) |
                                    (static_cast<uint8_t>(m_data[m_at + 1]) << 8));
        m_at += 2;
    } else {
        need(1);
        code = static_cast<uint8_t>(m_data[m_at++]);
        // In the one-byte form 255 announces a two-byte code, which is how larger codes fit in: FF
        // 2F 04 is 1071.
        if (code == 255) {
            need(2);
            code = static_cast<int16_t>(static_cast<uint8_t>(m_data[m_at]) |
                                        (static_cast<uint8_t>(m_data[m_at + 1]) << 8));
            m_at += 2;
        }
    }
    if (code < -5 || code > 1071) fail(start, "invalid group code " + std::to_string(code));
    t.code = code;
    t.typed = false;
    t.text = {};
    if (m_at >= m_data.size()) fail(start, "group code " + std::to_string(code) + " has no value");
    // Reads n bytes, lowest first, by shifting, so the result does not depend on the byte order or
    // alignment rules of the machine.
    auto le = [&](size_t n) {
        need(n);
        uint64_t v = 0;
        for (size_t k = 0; k < n; ++k)
            v |= static_cast<uint64_t>(static_cast<uint8_t>(m_data[m_at + k])) << (8 * k);
        m_at += n;
        return v;
    };
    switch (kxdbDxfCodeKind(code)) {
        case KxDbDxfCodeKind::Double: {
            uint64_t bits = le(8);
            std::memcpy(&t.d, &bits, 8);
            t.typed = true;
            return true;
        }
        case KxDbDxfCodeKind::Bool:
            t.i = static_cast<int64_t>(le(1));
            t.typed = true;
            return true;
        case KxDbDxfCodeKind::Int: {
            // The width depends on the code range and must match the file exactly, as a wrong one
            // would shift all later groups. Each width is cast through its signed type, so FF FF
            // in a two-byte value is -1.
            size_t n = 2;
            if ((code >= 90 && code <= 99) || (code >= 420 && code <= 429) || (code >= 440 && code <= 459) ||
                code == 1071)
                n = 4;
            else if (code >= 160 && code <= 169)
                n = 8;
            uint64_t v = le(n);
            if (n == 2)
                t.i = static_cast<int16_t>(v);
            else if (n == 4)
                t.i = static_cast<int32_t>(v);
            else
                t.i = static_cast<int64_t>(v);
            t.typed = true;
            return true;
        }
        case KxDbDxfCodeKind::Binary: {
            size_t n = static_cast<size_t>(le(1));
            need(n);
            static const char hex[] = "0123456789ABCDEF";
            // A deque does not move its strings when one is added at the end, so the views given
            // out earlier stay valid. The length is one byte, hence at most 255 bytes or 510 hex
            // digits. A chunk read again after pushBack() is stored a second time.
            std::string& chunk = m_chunks.emplace_back(n * 2, '0');
            for (size_t k = 0; k < n; ++k) {
                uint8_t b = static_cast<uint8_t>(m_data[m_at + k]);
                chunk[2 * k] = hex[b >> 4];
                chunk[2 * k + 1] = hex[b & 15];
            }
            m_at += n;
            t.text = chunk;
            return true;
        }
        // All other kinds, handles included, are text ended by a NUL. The view leaves the NUL out,
        // and m_at steps over it.
        default: {
            const char* b = m_data.data() + m_at;
            const char* z = static_cast<const char*>(std::memchr(b, 0, m_data.size() - m_at));
            if (!z) fail(start, "the file ends inside the text of group code " + std::to_string(code));
            t.text = std::string_view(b, static_cast<size_t>(z - b));
            m_at += t.text.size() + 1;
            return true;
        }
    }
}
