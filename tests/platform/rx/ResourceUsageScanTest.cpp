// Every text number the code loads must be in the tables. The scan reads the sources of the
// module, the shell and the host and collects:
//  - numbers in a call of rcCoreMsg or kxedHostText: core messages;
//  - in the module, numbers given to a call whose name says it loads a text (loadKxPurgeResourceString,
//    tryLoadString, loadString, appendResourceLine, promptYesNo, ...): strings of the module's library;
//  - in the module, any number from 61000 to 62999, wherever it stands (constants, tables): in one of
//    the two tables;
//  - numbers assigned in a header of text ids (*ResIds.h, *Messages.h, *Texts.h, and the module's
//    *TextIds.h): the module's library for module headers, core messages for the host's.
// Comments and string literals are skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KxTestSupport.h"
#include "ResourceTables.h"

namespace {
namespace fs = std::filesystem;

// Says which table has to hold a number: KxPurgeRes, core, or at least one of the two. The last is
// for numbers recognised by their range alone, where the code around them does not tell which
// table is meant.
enum class Need { kModule, kCore, kEither };

struct Use {
    unsigned id;
    Need need;
    int line;
};

// The cast is needed because isalpha is undefined for negative values, and a byte outside ASCII
// can be negative where char is signed.
bool isIdentStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Judges a call by its name alone, looking for the parts with their case as written.
// "appendResourceLine" matches and "print" does not. A plain parenthesis has an empty name and
// never matches.
bool loadsText(const std::string& callee) {
    if (callee.find("file_line") != std::string::npos) return false;
    for (const char* part :
         {"String", "Text", "Msg", "Res", "Line", "Prompt", "prompt", "YesNo", "Label", "Title", "Word"})
        if (callee.find(part) != std::string::npos) return true;
    return false;
}

// Compares the end of the file name only. For code outside the module the last suffix merely
// repeats "Texts.h", so a *TextIds.h header counts as an id header in the module alone.
bool isIdHeader(const std::string& fileName, bool module) {
    // The purge dialog's *TextIds.h number texts of its own table, checked apart below.
    for (const char* suffix : {"ResIds.h", "Messages.h", "Texts.h", module ? "TextIds.h" : "Texts.h"}) {
        const std::string s = suffix;
        // The length is tested first, because the subtraction would wrap around for a name shorter
        // than the suffix.
        if (fileName.size() >= s.size() && fileName.compare(fileName.size() - s.size(), s.size(), s) == 0)
            return true;
    }
    return false;
}

// The text numbers one source file uses. `module` tells whether it is module code.
std::vector<Use> scanSource(const std::string& src, bool module, bool idHeader) {
    std::vector<Use> uses;
    std::vector<std::string> calls;  // names of the open calls, innermost last ("" for a plain paren)
    std::string lastIdent;           // identifier just before the current position, if adjacent
    // True only while the last token was a single '='. Spaces, line ends and comments leave it
    // alone, so a number on the line after the '=' still counts as assigned.
    bool afterAssign = false;
    int line = 1;
    size_t i = 0;
    const size_t n = src.size();
    // Starts on the opening quote and leaves i just behind the closing one. A backslash takes the
    // next character with it, so an escaped quote does not end the literal. Without a closing
    // quote, i runs past the end and the main loop stops.
    auto skipQuoted = [&](char quote) {
        for (++i; i < n && src[i] != quote; ++i) {
            if (src[i] == '\\') ++i;
            if (i < n && src[i] == '\n') ++line;
        }
        ++i;
    };
    while (i < n) {
        const char c = src[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            // lastIdent survives white space, so a call written with a space before its
            // parenthesis keeps its name.
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            while (i < n && src[i] != '\n') ++i;
            // The line end itself is left to the main loop, which counts it.
            continue;
        }
        if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            for (i += 2; i + 1 < n && !(src[i] == '*' && src[i + 1] == '/'); ++i)
                if (src[i] == '\n') ++line;
            i += 2;
            continue;
        }
        if (c == '"' || c == '\'') {
            skipQuoted(c);
            lastIdent.clear();
            afterAssign = false;
            continue;
        }
        if (isIdentStart(c)) {
            size_t b = i;
            while (i < n && isIdentChar(src[i])) ++i;
            std::string ident = src.substr(b, i - b);
            // A raw string has to be recognised by its prefix before the quote is seen.
            // skipQuoted() would stop at the first quote inside it and read the rest as code.
            if (i < n && src[i] == '"' &&
                (ident == "R" || ident == "LR" || ident == "u8R" || ident == "uR" || ident == "UR")) {
                size_t open = src.find('(', i);
                if (open == std::string::npos) break;
                // The text between the quote and the parenthesis is the delimiter. For R"x(...)x"
                // it is "x", so the literal ends at )x" and not at an earlier parenthesis.
                const std::string close = ")" + src.substr(i + 1, open - i - 1) + "\"";
                size_t end = src.find(close, open);
                if (end == std::string::npos) break;
                for (size_t k = i; k < end; ++k)
                    if (src[k] == '\n') ++line;
                i = end + close.size();
                lastIdent.clear();
                continue;
            }
            // Becomes the name of the call if a parenthesis follows. In "KxString::format(" the
            // colons clear "KxString", and "format" is what remains.
            lastIdent = ident;
            afterAssign = false;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            // The token also takes letters, dots and digit separators, so "0x1F40" or "1234.5"
            // stays in one piece and is rejected as a whole by the digit test below.
            size_t b = i;
            while (i < n && (isIdentChar(src[i]) || src[i] == '.' || src[i] == '\'')) ++i;
            std::string tok = src.substr(b, i - b);
            while (!tok.empty() && (tok.back() == 'u' || tok.back() == 'U')) tok.pop_back();
            // Accepts plain decimal numbers from 1000 to 99999, after a suffix such as in "2006u"
            // has been removed. The limit on length also keeps stoul from overflowing.
            if (tok.size() >= 4 && tok.size() <= 5 &&
                tok.find_first_not_of("0123456789") == std::string::npos && tok[0] != '0') {
                const unsigned v = static_cast<unsigned>(std::stoul(tok));
                bool core = false;
                // All open calls are searched, not just the innermost, so a number nested deeper
                // inside the arguments of rcCoreMsg still counts as a core message.
                for (const std::string& callee : calls)
                    if (callee == "rcCoreMsg" || callee == "kxedHostText") core = true;
                // The first rule that fits decides, so the order matters. In
                // format(loadKxPurgeResourceString(62383), rcCoreMsg(62400)) the first number
                // belongs to the module and the second to core, although both lie in the range of
                // the last rule.
                if (core)
                    uses.push_back({v, Need::kCore, line});
                else if (idHeader && afterAssign)
                    uses.push_back({v, module ? Need::kModule : Need::kCore, line});
                else if (module && !calls.empty() && loadsText(calls.back()))
                    uses.push_back({v, Need::kModule, line});
                else if (module && v >= 61000 && v <= 62999)
                    uses.push_back({v, Need::kEither, line});
            }
            lastIdent.clear();
            afterAssign = false;
            continue;
        }
        // Punctuation.
        if (c == '(') {
            // Every parenthesis is pushed, also one without a name, so that each closing one
            // removes its own entry.
            calls.push_back(lastIdent);
        } else if (c == ')') {
            if (!calls.empty()) calls.pop_back();
        } else if (c == ';' || c == '{' || c == '}') {
            // A statement end or a brace forgets the open calls, so unbalanced parentheses cannot
            // affect the code that follows. A number in a braced list inside a call is therefore
            // left to the range rule.
            calls.clear();
        }
        // Accepts a lone '=' only. In "==" the first character is ruled out by its successor and
        // the second by its predecessor; "<=" and "+=" are ruled out by the predecessor too.
        const bool assign = c == '=' && (i + 1 >= n || src[i + 1] != '=') &&
                            (i == 0 || std::string("=!<>+-*/%&|^").find(src[i - 1]) == std::string::npos);
        afterAssign = assign;
        lastIdent.clear();
        ++i;
    }
    return uses;
}

TEST(ResourceUsageScan, FindsTheNumbersTheCodeLoads) {
    const std::string src = R"CODE(
// loadKxPurgeResourceString(11111) in a comment is no use
/* rcCoreMsg(22222, L"") neither */
void f() {
    auto a = loadKxPurgeResourceString(62379);
    appendResourceLine(R, 2006);
    KxString s = KxString::format(loadKxPurgeResourceString(62383).c_str(), n, rcCoreMsg(62400 + 1, L""));
    const wchar_t* t = L"loadString(33333)";
    auto raw = R"x(tryLoadString(44444))x";
    if (size >= 1000) print(L"%d", 2000);
    promptYesNo(62330, flag);
    static const unsigned kRows[] = {62450, 62451};
    bool b = count == 62999;
}
)CODE";
    std::vector<std::pair<unsigned, Need>> got;
    for (const Use& u : scanSource(src, true, false)) got.emplace_back(u.id, u.need);
    // The numbers are expected in source order. 11111 to 44444 stand in comments or literals, 1000
    // and 2000 stand in calls whose names load no text, and the 1 of "62400 + 1" is too short.
    const std::vector<std::pair<unsigned, Need>> want = {
        {62379, Need::kModule}, {2006, Need::kModule},  {62383, Need::kModule}, {62400, Need::kCore},
        {62330, Need::kModule}, {62450, Need::kEither}, {62451, Need::kEither}, {62999, Need::kEither}};
    EXPECT_EQ(got, want);

    const std::string header =
        "enum Ids : unsigned { kA = 70001, kB = 70002 };\nconstexpr unsigned kC = 60100;\n";
    got.clear();
    // Scanned as an id header outside the module, where the '=' alone makes each number a core
    // message, without any call around it.
    for (const Use& u : scanSource(header, false, true)) got.emplace_back(u.id, u.need);
    EXPECT_EQ(got, (std::vector<std::pair<unsigned, Need>>{
                       {70001, Need::kCore}, {70002, Need::kCore}, {60100, Need::kCore}}));
}

TEST(ResourceUsageScan, EveryNumberTheCodeLoadsIsInTheTables) {
    kxtest::Table purge, core;
    // English is enough here, because ResourceTablesTest.cpp requires the same numbers in every
    // language.
    ASSERT_TRUE(kxtest::loadTable("en", "KxPurgeRes", purge));
    ASSERT_TRUE(kxtest::loadTable("en", "core", core));
    const fs::path root = kxtest::sourceDir();
    size_t found = 0;
    for (const char* room : {"crxapps", "apps", "platform"}) {
        // A source folder that does not exist is skipped. The count checked at the end keeps the
        // test from passing when nothing was scanned at all.
        if (!fs::exists(root / room)) continue;
        const bool module = std::string(room) == "crxapps";
        for (const auto& entry : fs::recursive_directory_iterator(root / room)) {
            const fs::path& p = entry.path();
            const std::string ext = p.extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc"))
                continue;
            std::ifstream in(p, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            for (const Use& u : scanSource(ss.str(), module, isIdHeader(p.filename().string(), module))) {
                ++found;
                const bool inPurge = purge.count(u.id) != 0, inCore = core.count(u.id) != 0;
                // Numbers of unclear origin pass if either table has them. When both lack one, the
                // message below names KxPurgeRes.json.
                const bool ok = u.need == Need::kModule ? inPurge
                                : u.need == Need::kCore ? inCore
                                                        : inPurge || inCore;
                EXPECT_TRUE(ok) << fs::relative(p, root).string() << ":" << u.line << " loads " << u.id
                                << ", which " << (u.need == Need::kCore ? "core.json" : "KxPurgeRes.json")
                                << " lacks";
            }
        }
    }
    EXPECT_GT(found, 0u) << "the scan found no text numbers at all";
}

// The purge dialog keeps its text numbers in headers named *TextIds.h; each must be in its own table.
TEST(ResourceUsageScan, EveryNumberOfThePurgeDialogIsInItsTable) {
    kxtest::Table dialog;
    ASSERT_TRUE(kxtest::loadTable("en", "KxPurgeDlgRes", dialog));
    const fs::path folder = fs::path(kxtest::sourceDir()) / "apps" / "KxPurgeDialog";
    size_t found = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // 9 is the length of "TextIds.h". The size is compared first, so the subtraction cannot
        // wrap around for shorter names.
        if (!entry.is_regular_file() || name.size() < 9 || name.compare(name.size() - 9, 9, "TextIds.h") != 0)
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // Its numbers are small, so they are read here from each "= number" of the header.
        const std::string src = ss.str();
        int line = 1;
        for (size_t i = 0; i < src.size(); ++i) {
            if (src[i] == '\n') ++line;
            if (src[i] == '/' && i + 1 < src.size() && src[i + 1] == '/') {
                while (i < src.size() && src[i] != '\n') ++i;
                // The inner loop stops on the line end and the step of the for loop then jumps
                // over it, so it has to be counted here.
                ++line;
                continue;
            }
            if (src[i] != '=') continue;
            // For "= 307," j ends on the '3' and k behind the '7', which gives 307. If no digit
            // follows the '=', k stays equal to j and the place is skipped.
            size_t j = i + 1;
            while (j < src.size() && src[j] == ' ') ++j;
            size_t k = j;
            while (k < src.size() && std::isdigit(static_cast<unsigned char>(src[k]))) ++k;
            if (k == j) continue;
            const unsigned id = static_cast<unsigned>(std::stoul(src.substr(j, k - j)));
            ++found;
            EXPECT_TRUE(dialog.count(id)) << fs::relative(entry.path(), folder).string() << ":" << line
                                          << " names " << id << ", which KxPurgeDlgRes.json lacks";
        }
    }
    // Without this check the test would pass without testing anything if the headers were renamed
    // or wrote their numbers in another form.
    EXPECT_GT(found, 0u) << "no text numbers found in the dialog's headers";
}
}  // namespace
