// Broken drawings: each gets one message naming the file and the line (or byte offset), and no
// database.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "DxfTestFiles.h"
#include "KxTestSupport.h"
#include "dxf/KxDxfFile.h"

using namespace kxdxftest;

namespace {
// 1-based line of the first line that reads `value`.
int lineOf(const std::string& text, const std::string& value) {
    // The newline put in front lets the first line match too, and makes `at` the index in `text`
    // where the matching line starts. Counting the newlines before it gives the lines above: for
    // LINE in "0\nLINE\n5\n", `at` is 2, one newline precedes it, and the result is 2. The value
    // must fill a whole line that ends in a newline.
    size_t at = ("\n" + text).find("\n" + value + "\n");
    if (at == std::string::npos) return -1;
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// `where` and `mentions` are looked for as substrings of the message, so a case can leave its
// place as loose as the bare word "line".
struct BrokenCase {
    const char* name;
    std::string data;
    std::string where;     // "line 7" or "byte offset 40"
    std::string mentions;  // a word of the message
};

std::vector<BrokenCase> brokenCases() {
    std::vector<BrokenCase> cases;
    cases.push_back({"not DXF", "Hello, this is a letter.\nNot a drawing.\n", "line 1", "not a DXF file"});
    cases.push_back({"empty", "", "line 0", "empty"});
    {
        // The searched text is ten characters long, so the cut falls right after a complete line.
        // The number of newlines is then the number of the last line.
        std::string whole = drawing(line("30"));
        std::string cut = whole.substr(0, whole.find("\nAcDbLine\n") + 10);
        int lines = static_cast<int>(std::count(cut.begin(), cut.end(), '\n'));
        cases.push_back({"truncated", cut, "line " + std::to_string(lines), "truncated"});
    }
    {
        // The data stops after the group code 5, so the last line is the code itself and the
        // newline count is its number.
        std::string data = header("AC1032") + "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  5\n";
        int l = static_cast<int>(std::count(data.begin(), data.end(), '\n'));
        cases.push_back({"group code without value", data, "line " + std::to_string(l), "has no value"});
    }
    {
        // The value starts like a number, so a reader that stops at the first bad character would
        // wrongly accept 1.5.
        std::string body = groups({{0, "LINE"},
                                   {5, "30"},
                                   {330, "1F"},
                                   {100, "AcDbEntity"},
                                   {8, "0"},
                                   {100, "AcDbLine"},
                                   {10, "1.5x"},
                                   {20, "0"},
                                   {30, "0"}});
        std::string data = drawing(body);
        // lineOf finds the value's line; the message is expected to name the group code's line,
        // one above it.
        cases.push_back(
            {"value not a number", data, "line " + std::to_string(lineOf(data, "1.5x") - 1), "1.5x"});
    }
    {
        // G is just past the hexadecimal digits. As above, the place is the line of the group
        // code.
        std::string body = groups({{0, "LINE"}, {5, "3G"}, {330, "1F"}, {100, "AcDbEntity"}, {8, "0"}});
        std::string data = drawing(body);
        cases.push_back(
            {"handle not hexadecimal", data, "line " + std::to_string(lineOf(data, "3G") - 1), "3G"});
    }
    {
        // Two dictionaries, each the owner of the other.
        std::string loop = groups({{0, "DICTIONARY"},
                                   {5, "40"},
                                   {330, "41"},
                                   {100, "AcDbDictionary"},
                                   {0, "DICTIONARY"},
                                   {5, "41"},
                                   {330, "40"},
                                   {100, "AcDbDictionary"}});
        std::string data = drawing("", loop);
        cases.push_back({"owner loop", data, "line", "loop"});
    }
    {
        // Explicit lengths keep the NUL bytes, at which a plain C string would end. The signature
        // takes 22 bytes and the first group 10 (a two-byte code, SECTION and its NUL), so the
        // group that breaks off starts at offset 32. Its value HEAD has no closing NUL.
        std::string data =
            std::string("AutoCAD Binary DXF\r\n\x1a", 22) + std::string("\0\0SECTION\0\x02\0HEAD", 16);
        cases.push_back({"binary truncated", data, "byte offset 32", "ends inside"});
    }
    return cases;
}
}  // namespace

TEST(DxfReadErrors, EachBrokenFileGetsOneMessageWithItsPlace) {
    for (const BrokenCase& c : brokenCases()) {
        SCOPED_TRACE(c.name);
        KxDxfReadResult r = kxdxfReadBuffer(c.data, "broken.dxf");
        EXPECT_EQ(r.database, nullptr);
        std::string msg = r.error.toUtf8();
        // rfind with position 0 tests only the start of the message, which must be the name given
        // to the reader.
        EXPECT_EQ(msg.rfind("broken.dxf: ", 0), 0u) << msg;
        EXPECT_NE(msg.find(c.where), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.mentions), std::string::npos) << msg;
        EXPECT_EQ(msg.find('\n'), std::string::npos) << "one line: " << msg;
    }
}

TEST(DxfReadErrors, FileMessagesNameThePath) {
    std::string dir = kxtest::makeTempDir();
    std::string path = dir + "/cut.dxf";
    {
        // The inner block closes the stream, so the text is on disk before the file is read.
        // Binary mode keeps the line ends as they are.
        std::ofstream f(path, std::ios::binary);
        std::string whole = drawing(line("30"));
        // Half the size can fall anywhere in a record, so the check below asks for the path and a
        // line, but not for which line.
        f << whole.substr(0, whole.size() / 2);
    }
    KxDxfReadResult r = kxdxfReadFile(path);
    EXPECT_EQ(r.database, nullptr);
    EXPECT_EQ(r.error.toUtf8().rfind(path + ": line ", 0), 0u) << r.error.toUtf8();

    // A file that cannot be opened has no line to report, so only its name is required.
    KxDxfReadResult missing = kxdxfReadFile(dir + "/nothing-here.dxf");
    EXPECT_EQ(missing.database, nullptr);
    EXPECT_NE(missing.error.toUtf8().find("nothing-here.dxf"), std::string::npos);
}
