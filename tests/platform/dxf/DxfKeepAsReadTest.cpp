// Saving writes back what was read and not changed: groups where they stood, defaults the file wrote,
// nothing the file lacked that its version does not need.
#include <gtest/gtest.h>

#include "DxfTestFiles.h"
#include "dxf/KxDxfFile.h"

using namespace kxdxftest;

namespace {
// Reads the text and saves it again. A failed read is reported and gives an empty string, so the
// caller goes on with the next case; the searches for kept text then fail too.
std::string roundTrip(const std::string& data) {
    KxDxfReadResult r = kxdxfReadBuffer(data, "keep.dxf");
    EXPECT_NE(r.database, nullptr) << r.error.toUtf8();
    if (!r.database) return {};
    std::string out;
    KxString error;
    EXPECT_TRUE(kxdxfWriteString(*r.database, out, error)) << error.toUtf8();
    return out;
}

// Groups as the writer writes them: codes right-aligned in three columns.
std::string written(const std::vector<std::pair<int, std::string>>& tags) {
    std::string out;
    for (const auto& [code, value] : tags) {
        std::string c = std::to_string(code);
        // Code 8 becomes "  8" and 40 becomes " 40". Longer codes get no padding, and the test of
        // the size keeps the unsigned subtraction from wrapping for a code such as 1001.
        out += std::string(c.size() < 3 ? 3 - c.size() : 0, ' ') + c + "\n" + value + "\n";
    }
    return out;
}

std::string headerWith(const std::string& acadVer, const std::vector<std::pair<int, std::string>>& vars) {
    std::string h = header(acadVer);
    // Cuts the header before its closing ENDSEC, puts the variables in and closes the section
    // again. The search runs from the end, so the last ENDSEC is the one found.
    return h.substr(0, h.rfind("0\nENDSEC\n")) + groups(vars) + "0\nENDSEC\n";
}

// A kept entry made from several groups must appear as one unbroken run, so it checks their order
// and that nothing was put between them. Kept texts go through written() because they are compared
// with the writer's padded output.
struct KeepCase {
    const char* name;
    std::string data;
    std::vector<std::string> kept;    // each appears in the saved text
    std::vector<std::string> absent;  // none does
};

std::vector<KeepCase> keepCases() {
    std::vector<KeepCase> cases;
    // The standard header at the start of the drawing is swapped for one with these variables.
    // BYLAYER must keep its capitals, and ArchTick and handle 96 must stay although they name
    // nothing in the file. The empty $DIMBLK1 must stay empty: the absent text would appear if a
    // variable before $DIMBLK2 were saved as *Model_Space.
    cases.push_back({"header variables naming what the file lacks or spells otherwise",
                     drawing("").replace(0, header("AC1032").size(),
                                         headerWith("AC1032", {{9, "$CELTYPE"},
                                                               {6, "BYLAYER"},
                                                               {9, "$DIMBLK"},
                                                               {1, "ArchTick"},
                                                               {9, "$DIMBLK1"},
                                                               {1, ""},
                                                               {9, "$CMATERIAL"},
                                                               {347, "96"}})),
                     {written({{9, "$CELTYPE"}, {6, "BYLAYER"}}), written({{9, "$DIMBLK"}, {1, "ArchTick"}}),
                      written({{9, "$CMATERIAL"}, {347, "96"}}), written({{9, "$DIMBLK1"}, {1, ""}})},
                     {"*Model_Space\n  9\n$DIMBLK2"}});
    // The header does not mention these variables, so saving must not add them with default
    // values.
    cases.push_back({"no variable the file lacks", drawing(""), {}, {"$CMATERIAL", "$CELTYPE"}});
    // The kept run crosses from one subclass to the next. The style name must remain the last
    // group of AcDbDimension, directly before the following marker, even though it cannot be
    // resolved to a style.
    cases.push_back({"a dimension style the file lacks, before the groups of a subclass kept as read",
                     drawing(groups({{0, "DIMENSION"},
                                     {5, "30"},
                                     {330, "1F"},
                                     {100, "AcDbEntity"},
                                     {8, "0"},
                                     {100, "AcDbDimension"},
                                     {10, "0.0"},
                                     {20, "0.0"},
                                     {30, "0.0"},
                                     {11, "1.0"},
                                     {21, "0.0"},
                                     {31, "0.0"},
                                     {70, "1"},
                                     {3, "NOSUCHSTYLE"},
                                     {100, "AcDbAlignedDimension"},
                                     {13, "0.0"},
                                     {23, "0.0"},
                                     {33, "0.0"}})),
                     {written({{3, "NOSUCHSTYLE"}, {100, "AcDbAlignedDimension"}, {13, "0.0"}})},
                     {}});
    // Group 340 normally holds a hexadecimal handle. This text is not one, so it has to be carried
    // through as text and not turned into a null handle or dropped.
    cases.push_back(
        {"a name in a pointer group of an unknown object",
         drawing("", groups({{0, "KX_NOTE"}, {5, "40"}, {330, "C"}, {100, "KxNote"}, {340, "NoSuchThing"}})),
         {written({{100, "KxNote"}, {340, "NoSuchThing"}})},
         {}});
    // Thickness 0 and the normal 0, 0, 1 are the DXF defaults, which a writer may leave out. As
    // the file states them, they are written again.
    cases.push_back({"default values the file wrote",
                     drawing(groups({{0, "LINE"},
                                     {5, "30"},
                                     {330, "1F"},
                                     {100, "AcDbEntity"},
                                     {8, "0"},
                                     {100, "AcDbLine"},
                                     {39, "0.0"},
                                     {10, "0.0"},
                                     {20, "0.0"},
                                     {30, "0.0"},
                                     {11, "1.0"},
                                     {21, "1.0"},
                                     {31, "0.0"},
                                     {210, "0.0"},
                                     {220, "0.0"},
                                     {230, "1.0"}})),
                     {written({{39, "0.0"}}), written({{210, "0.0"}, {220, "0.0"}, {230, "1.0"}})},
                     {}});
    // DXF gives arc angles in degrees. Converting 30 to radians and back can end in 29.99 and more
    // digits, so the absent texts catch a value that lost its exact form on the way.
    cases.push_back({"an angle in degrees",
                     drawing(groups({{0, "ARC"},
                                     {5, "30"},
                                     {330, "1F"},
                                     {100, "AcDbEntity"},
                                     {8, "0"},
                                     {100, "AcDbCircle"},
                                     {10, "0.0"},
                                     {20, "0.0"},
                                     {30, "0.0"},
                                     {40, "1.0"},
                                     {100, "AcDbArc"},
                                     {50, "30.0"},
                                     {51, "15.0"}})),
                     {written({{50, "30.0"}, {51, "15.0"}})},
                     {"29.99", "14.99"}});
    // The 15 characters replaced are the name group itself: "2", a line break, the 12 letters of
    // *Paper_Space and another break. The new text repeats them and adds an application group. It
    // must stay behind the name; the absent text shows it moved up before the owner handle 330.
    // The codes there have three digits, so that text needs no padding.
    cases.push_back({"an application group inside a subclass",
                     drawing("").replace(drawing("").find("2\n*Paper_Space\n"), 15,
                                         "2\n*Paper_Space\n102\n{BLKREFS\n331\n1C\n102\n}\n"),
                     {written({{2, "*Paper_Space"}, {102, "{BLKREFS"}, {331, "1C"}, {102, "}"}})},
                     {"{BLKREFS\n331\n1C\n102\n}\n330\n"}});
    // Group 101 opens the embedded object, and the 70 and the second 10, 20, 30 belong to it. Read
    // as groups of the MTEXT, the point 1, 0, 0 would replace the insertion point 0, 0, 0.
    cases.push_back({"an embedded object after the text of an MTEXT",
                     drawing(groups({{0, "MTEXT"},
                                     {5, "30"},
                                     {330, "1F"},
                                     {100, "AcDbEntity"},
                                     {8, "0"},
                                     {100, "AcDbMText"},
                                     {10, "0.0"},
                                     {20, "0.0"},
                                     {30, "0.0"},
                                     {40, "2.5"},
                                     {71, "1"},
                                     {1, "Hello"},
                                     {73, "1"},
                                     {101, "Embedded Object"},
                                     {70, "1"},
                                     {10, "1.0"},
                                     {20, "0.0"},
                                     {30, "0.0"}})),
                     {written({{1, "Hello"}, {73, "1"}, {101, "Embedded Object"}, {70, "1"}})},
                     {}});
    // In an XRECORD a 280 can be the cloning flag, and a 102 elsewhere opens an application group.
    // Here both follow the 340 as plain data, so neither may be taken out, moved or interpreted.
    cases.push_back({"XRECORD data of an R14 file, with 280 and an application group among it",
                     drawing("",
                             groups({{0, "XRECORD"},
                                     {5, "40"},
                                     {330, "C"},
                                     {100, "AcDbXrecord"},
                                     {340, "0"},
                                     {280, "7"},
                                     {102, "{ATTRRECORD"},
                                     {1, "value"},
                                     {102, "}"},
                                     {90, "3"}}),
                             "AC1014"),
                     {written({{100, "AcDbXrecord"},
                               {340, "0"},
                               {280, "7"},
                               {102, "{ATTRRECORD"},
                               {1, "value"},
                               {102, "}"},
                               {90, "3"}})},
                     {}});
    // No object has the handle 7F, yet the key and its handle must come back as a pair.
    cases.push_back({"a dictionary entry that names an object the file lacks",
                     drawing("", groups({{0, "DICTIONARY"},
                                         {5, "40"},
                                         {330, "C"},
                                         {100, "AcDbDictionary"},
                                         {281, "1"},
                                         {3, "Standard"},
                                         {350, "7F"}})),
                     {written({{3, "Standard"}, {350, "7F"}})},
                     {}});
    // R13 uses the marker AcDbZombieObject where later versions have AcDbProxyObject. The old
    // marker must be kept, directly after the owner, and not be modernized on saving.
    cases.push_back({"an R13 proxy object",
                     drawing("",
                             groups({{0, "ACAD_PROXY_OBJECT"},
                                     {5, "40"},
                                     {330, "C"},
                                     {100, "AcDbZombieObject"},
                                     {90, "499"},
                                     {91, "500"}}),
                             "AC1012"),
                     {written({{330, "C"}, {100, "AcDbZombieObject"}, {90, "499"}})},
                     {"AcDbProxyObject"}});
    // Group 66 announces attributes, but SEQEND follows at once. Deriving the flag from the
    // attributes present would lose both it and the SEQEND with its handle 31. The insert names
    // *Paper_Space because that block exists in the drawing.
    cases.push_back({"an INSERT whose SEQEND closes no attributes",
                     drawing(groups({{0, "INSERT"},
                                     {5, "30"},
                                     {330, "1F"},
                                     {100, "AcDbEntity"},
                                     {8, "0"},
                                     {100, "AcDbBlockReference"},
                                     {66, "1"},
                                     {2, "*Paper_Space"},
                                     {10, "1.0"},
                                     {20, "2.0"},
                                     {30, "0.0"},
                                     {0, "SEQEND"},
                                     {5, "31"},
                                     {330, "30"},
                                     {100, "AcDbEntity"},
                                     {8, "0"}})),
                     {written({{100, "AcDbBlockReference"}, {66, "1"}}), written({{0, "SEQEND"}, {5, "31"}})},
                     {}});
    // The kept run has each 20 followed directly by the next 10. A 30 written for a vertex, even
    // with the value 0.0, would break it.
    cases.push_back({"LEADER vertices written without z",
                     drawing(groups({{0, "LEADER"},
                                     {5, "30"},
                                     {330, "1F"},
                                     {100, "AcDbEntity"},
                                     {8, "0"},
                                     {100, "AcDbLeader"},
                                     {3, "Standard"},
                                     {76, "2"},
                                     {10, "0.0"},
                                     {20, "0.0"},
                                     {10, "5.0"},
                                     {20, "5.0"}})),
                     {written({{10, "0.0"}, {20, "0.0"}, {10, "5.0"}, {20, "5.0"}})},
                     {}});
    // The wrong marker stays, and AcDbLine is not added beside it. The coordinates are still
    // understood as those of a line: the file gives no z, and the saved text has 30 with 0.0
    // between 20 and 11, unlike the vertices of the LEADER above.
    cases.push_back({"a subclass marker of another class in the place of the object's own",
                     drawing(groups({{0, "LINE"},
                                     {5, "30"},
                                     {330, "1F"},
                                     {100, "AcDbEntity"},
                                     {8, "0"},
                                     {100, "AcDbPolyline"},
                                     {10, "1.0"},
                                     {20, "2.0"},
                                     {11, "3.0"},
                                     {21, "4.0"}})),
                     {written({{100, "AcDbPolyline"}, {10, "1.0"}, {20, "2.0"}, {30, "0.0"}, {11, "3.0"}})},
                     {"AcDbLine\n"}});
    {
        // An R10 file with an entity R12 lacks: its subclass markers stay, no reader takes it without.
        std::string data = groups({{0, "SECTION"},
                                   {2, "HEADER"},
                                   {9, "$ACADVER"},
                                   {1, "AC1006"},
                                   {0, "ENDSEC"},
                                   {0, "SECTION"},
                                   {2, "ENTITIES"},
                                   {0, "LWPOLYLINE"},
                                   {100, "AcDbEntity"},
                                   {8, "0"},
                                   {100, "AcDbPolyline"},
                                   {90, "2"},
                                   {70, "0"},
                                   {10, "0.0"},
                                   {20, "0.0"},
                                   {10, "1.0"},
                                   {20, "1.0"},
                                   {0, "ENDSEC"},
                                   {0, "EOF"}});
        // The data is put together by hand, with nothing but a header and an entities section, and
        // the entity has no handle or owner.
        cases.push_back({"LWPOLYLINE in an R10 file",
                         data,
                         {written({{0, "LWPOLYLINE"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbPolyline"}})},
                         {}});
    }
    return cases;
}
}  // namespace

TEST(DxfKeepAsRead, SavingWritesBackWhatWasRead) {
    for (const KeepCase& c : keepCases()) {
        SCOPED_TRACE(c.name);
        // The checks below do not stop the loop, so one run reports the failures of every case,
        // each under its name.
        std::string out = roundTrip(c.data);
        for (const std::string& k : c.kept) EXPECT_NE(out.find(k), std::string::npos) << "kept:\n" << k;
        for (const std::string& a : c.absent)
            EXPECT_EQ(out.find(a), std::string::npos) << "not added:\n" << a;
        // The first save may reformat the input, so the test compares the saved text with a save
        // of itself. A value that drifted a little on each pass would show here.
        EXPECT_EQ(roundTrip(out), out) << "a second save changes nothing";
    }
}
