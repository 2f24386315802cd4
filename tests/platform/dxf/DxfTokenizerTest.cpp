// The tokenizer's own work: splitting the text into lines wherever the line breaks fall, and reading
// reals exactly as the standard library reads them (the quick path for plain decimals must never
// give another double).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dxf/KxDxfTokenizer.h"

namespace {
// The reference: the whole trimmed text (an optional '+' dropped) through std::from_chars.
bool referenceDouble(std::string_view text, double& out) {
    std::string_view t = kxdxfTrim(text);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return !t.empty() && ec == std::errc() && p == t.data() + t.size();
}

void expectSameDouble(const std::string& text) {
    double want = 0, got = 0;
    bool wantOk = referenceDouble(text, want);
    bool gotOk = kxdxfTryParseDouble(text, got);
    ASSERT_EQ(gotOk, wantOk) << '"' << text << '"';
    if (!wantOk) return;
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << '"' << text << '"';
        return;
    }
    uint64_t a, b;
    std::memcpy(&a, &want, 8);
    std::memcpy(&b, &got, 8);
    EXPECT_EQ(a, b) << '"' << text << "\": " << got << " instead of " << want;
}
}  // namespace

TEST(DxfTokenizerTest, RealsReadAsTheStandardLibraryReadsThem) {
    // Plain decimals at the quick path's limits (2^53, 19 digits, 10^22) and everything it must
    // leave to from_chars: signs, bare points, exponents, too many digits, words.
    const char* const kTexts[] = {
        "0",
        "-0.0",
        "0.0",
        "1.5",
        "  12.25 \r",
        "+3.5",
        "-7",
        "250",
        "0.1",
        "0.3",
        "-1234.5678901234567",
        "9007199254740992",
        "9007199254740993",
        "900719925474099.3",
        "1234567890123456789",
        "12345678901234567890",
        "0.0000000000000000000001",
        "0.00000000000000000000001",
        "1.0000000000000000000001",
        "00000000000000000000001.5",
        "5.",
        ".5",
        "-.5",
        ".",
        "-",
        "",
        "  ",
        "1e3",
        "1.5E-7",
        "--1",
        "1.2.3",
        "1,5",
        "inf",
        "nan",
        "12abc",
        "179769313486231570000000000000000000000000000000000000000000000000000000000000000000"
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000000000000000000000000000000000000000.0"};
    for (const char* t : kTexts) expectSameDouble(t);
    double negZero = 1;
    ASSERT_TRUE(kxdxfTryParseDouble("-0.0", negZero));
    EXPECT_TRUE(std::signbit(negZero));
}

TEST(DxfTokenizerTest, RandomDecimalsReadToTheSameDouble) {
    // Coordinates as writers print them: 0 to 17 decimals, small to large magnitudes, both signs.
    std::mt19937_64 rnd(21);
    std::uniform_int_distribution<int> decimals(0, 17), magnitude(-8, 12);
    std::uniform_real_distribution<double> unit(-1, 1);
    char buf[64];
    for (int n = 0; n < 20000; ++n) {
        double v = unit(rnd) * std::pow(10.0, magnitude(rnd));
        std::snprintf(buf, sizeof buf, "%.*f", decimals(rnd), v);
        expectSameDouble(buf);
    }
}

TEST(DxfTokenizerTest, LinesOfEveryLengthSplitWhereTheirBreaksAre) {
    // Values of 0 to 70 bytes, so that line breaks fall at every place within the bytes read at a
    // time and past the point where the search changes its way; with and without carriage returns,
    // and a last line without its break.
    for (const char* eol : {"\n", "\r\n"}) {
        std::string text;
        std::vector<std::string> values;
        for (size_t len = 0; len <= 70; ++len) {
            std::string v;
            for (size_t k = 0; k < len; ++k) v += static_cast<char>('a' + (k + len) % 26);
            values.push_back(v);
            text += (len % 2 ? " 1" : "  1") + std::string(eol) + v + eol;
        }
        text += "  0" + std::string(eol) + "EOF";  // no break after the last value
        KxDxfTokenizer tok(text);
        KxDxfToken t;
        for (size_t k = 0; k < values.size(); ++k) {
            ASSERT_TRUE(tok.next(t)) << k;
            EXPECT_EQ(t.code, 1);
            EXPECT_EQ(t.text, values[k])
                << "value of " << k << " bytes, line break " << (eol[0] == '\r' ? "CRLF" : "LF");
            EXPECT_EQ(t.pos, 2 * k + 1);
        }
        ASSERT_TRUE(tok.next(t));
        EXPECT_EQ(t.code, 0);
        EXPECT_EQ(t.text, "EOF");
        EXPECT_FALSE(tok.next(t));
    }
}
