/*
 * Matches a name in three stages: the pattern is split into alternatives, each is turned into
 * tokens, and the tokens are run over the name. Literals and set bounds are folded while parsing
 * and name characters while matching, so both sides must go through the same fold. The pattern is
 * parsed anew on every call.
 */
#include "db/purge/KxDbWildcard.h"

#include <cwctype>
#include <vector>

namespace {
// ASCII is folded by hand; only characters from 128 up go through towupper, whose result depends
// on the C locale.
wchar_t fold(wchar_t c) {
    if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - L'a' + L'A');
    if (c < 128) return c;
    return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
}

// One position of a pattern: a star, or a test of exactly one character.
struct Token {
    enum Kind { kStar, kAny, kDigit, kAlpha, kNonAlnum, kLiteral, kSet } kind = kLiteral;
    wchar_t ch = 0;                                   // kLiteral, folded
    std::vector<std::pair<wchar_t, wchar_t>> ranges;  // kSet, folded
    bool negated = false;                             // kSet

    bool matches(wchar_t c) const {
        switch (kind) {
            case kAny:
                return true;
            case kDigit:
                return c >= L'0' && c <= L'9';
            case kAlpha:
                return std::iswalpha(static_cast<wint_t>(c)) != 0;
            case kNonAlnum:
                return std::iswalnum(static_cast<wint_t>(c)) == 0;
            case kLiteral:
                return fold(c) == ch;
            case kSet: {
                wchar_t f = fold(c);
                bool in = false;
                for (const auto& r : ranges)
                    if (f >= r.first && f <= r.second) in = true;
                return in != negated;
            }
            // matchTokens handles a star before it asks for a match, so a star takes no character
            // here.
            case kStar:
                break;
        }
        return false;
    }
};

// Parses "[...]" starting at p[i] == '['; false when there is no closing bracket. A ']' right
// after the opening bracket (or its '~') belongs to the set.
bool parseSet(std::wstring_view p, size_t& i, Token& t) {
    size_t j = i + 1;
    t.kind = Token::kSet;
    if (j < p.size() && p[j] == L'~') {
        t.negated = true;
        ++j;
    }
    auto readChar = [&](wchar_t& c) {
        if (p[j] == L'`' && j + 1 < p.size()) ++j;
        c = p[j++];
    };
    bool first = true;
    while (j < p.size() && (p[j] != L']' || first)) {
        wchar_t lo = 0, hi = 0;
        readChar(lo);
        hi = lo;
        // A '-' just before the closing bracket is no range: "[a-]" holds 'a' and '-'. Reversed
        // bounds are swapped below, so "[z-a]" equals "[a-z]".
        if (j + 1 < p.size() && p[j] == L'-' && p[j + 1] != L']') {
            ++j;
            readChar(hi);
        }
        wchar_t a = fold(lo), b = fold(hi);
        if (a > b) std::swap(a, b);
        t.ranges.emplace_back(a, b);
        first = false;
    }
    if (j >= p.size()) return false;
    // `i` moves only on success, so after a failure the caller can go on from the '['.
    i = j;  // at the ']'
    return true;
}

std::vector<Token> tokenize(std::wstring_view p) {
    std::vector<Token> tokens;
    for (size_t i = 0; i < p.size(); ++i) {
        Token t;
        switch (p[i]) {
            case L'*':
                if (!tokens.empty() && tokens.back().kind == Token::kStar) continue;
                t.kind = Token::kStar;
                break;
            case L'?':
                t.kind = Token::kAny;
                break;
            case L'#':
                t.kind = Token::kDigit;
                break;
            case L'@':
                t.kind = Token::kAlpha;
                break;
            case L'.':
                t.kind = Token::kNonAlnum;
                break;
            case L'[': {
                size_t j = i;
                if (parseSet(p, j, t)) {
                    i = j;
                } else {
                    // The failed parse may have left ranges and a negation in the token, so it is
                    // reset before it becomes a literal.
                    t = Token();
                    t.ch = L'[';
                }
                break;
            }
            case L'`':
                // A backquote at the very end has nothing to escape and stands for itself.
                t.ch = fold(i + 1 < p.size() ? p[++i] : L'`');
                break;
            default:
                t.ch = fold(p[i]);
                break;
        }
        tokens.push_back(std::move(t));
    }
    return tokens;
}

// Greedy match with backtracking to the last star: every other token takes exactly one character.
bool matchTokens(std::wstring_view s, const std::vector<Token>& t) {
    size_t si = 0, ti = 0;
    // Only the latest star is remembered; on a mismatch it takes one more character and the tokens
    // after it start again. For "ABAC" and "*AC", 'B' fails against 'C', the star grows to "AB",
    // and "AC" then matches to the end.
    size_t starTi = SIZE_MAX, starSi = 0;
    while (si < s.size()) {
        if (ti < t.size() && t[ti].kind == Token::kStar) {
            starTi = ti++;
            starSi = si;
        } else if (ti < t.size() && t[ti].matches(s[si])) {
            ++si;
            ++ti;
        } else if (starTi != SIZE_MAX) {
            ti = starTi + 1;
            si = ++starSi;
        } else {
            return false;
        }
    }
    while (ti < t.size() && t[ti].kind == Token::kStar) ++ti;
    return ti == t.size();
}

// Splits at the commas that are not escaped and not inside a bracket set.
std::vector<std::wstring_view> alternatives(std::wstring_view p) {
    std::vector<std::wstring_view> out;
    size_t start = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] == L'`') {
            ++i;
        } else if (p[i] == L'[') {
            Token t;
            size_t j = i;
            // Uses the same parser as tokenize, so both agree on what a set is: "[a,b]" stays
            // whole, while the unclosed "[a,b" splits into "[a" and "b".
            if (parseSet(p, j, t)) i = j;
        } else if (p[i] == L',') {
            out.push_back(p.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(p.substr(start));
    return out;
}
}  // namespace

bool kxdbWildcardMatch(std::wstring_view name, std::wstring_view pattern) {
    for (std::wstring_view alt : alternatives(pattern)) {
        bool negate = !alt.empty() && alt.front() == L'~';
        if (negate) alt.remove_prefix(1);
        // Alternatives are joined by "or", so a negated one does not veto the others: "~A*,AB*"
        // accepts "ABC". An empty alternative matches only an empty name, and a lone "~" every
        // name that is not empty.
        if (matchTokens(name, tokenize(alt)) != negate) return true;
    }
    return false;
}
