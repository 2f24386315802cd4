// Drawings as other programs write them: each is read, its repair is one issue of the drawing's
// auditor with its place, and what the file held is kept (nothing invented, nothing doubled).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "DxfTestFiles.h"
#include "db/KxDbAuditor.h"
#include "db/KxDbCurves.h"
#include "db/KxDbSymbolTableRecord.h"
#include "dxf/KxDxfFile.h"

using namespace kxdxftest;

namespace {
// Feeds irregular drawings to the DXF reader and checks what it reports and what it keeps. Most of
// them are rows of one table: repairCases pairs a drawing with the expected audit code and a
// check, and a single test reads each row, looks at the auditor, saves, runs the check and reads
// the saved text again. The remaining tests cover names in place of handles, R12 space blocks, DWG
// input, the auditor's own counting and bytes that are not UTF-8. Lookups by handle go through
// objectOf, which treats an erased object as absent.
KxDbObject* objectOf(const KxDbDatabase& db, uint64_t handle) {
    KxDbObjectId id = db.idFromHandle(KxDbHandle(handle));
    return id.stub() && !id.stub()->erased ? id.stub()->object : nullptr;
}

const KxDbLine* lineOf(const KxDbDatabase& db, uint64_t handle) {
    return KxDbLine::cast(objectOf(db, handle));
}

std::string writeOut(const KxDbDatabase& db) {
    std::string out;
    KxString error;
    EXPECT_TRUE(kxdxfWriteString(db, out, error)) << error.toUtf8();
    return out;
}

// The search moves on by one character, not by the length of the match, because the patterns start
// and end with a line break that neighbours may share. In "\nLINE\nLINE\n" the pattern "\nLINE\n"
// is counted twice.
size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// An entity line with the given groups after its handle, in model space.
std::string lineWith(const std::string& handle, const std::vector<std::pair<int, std::string>>& geometry) {
    // The head is always well formed, up to the AcDbLine marker. The caller's groups follow in the
    // order given, so a case can leave out coordinates or shuffle them without touching the rest.
    std::vector<std::pair<int, std::string>> tags = {{0, "LINE"},         {5, handle}, {330, "1F"},
                                                     {100, "AcDbEntity"}, {8, "0"},    {100, "AcDbLine"}};
    tags.insert(tags.end(), geometry.begin(), geometry.end());
    return groups(tags);
}

// One row of the table. A value-initialized code means that the drawing is unusual but legal and
// must give no issue at all. The check gets the database and also the text saved from it, so it
// can test what was understood as well as what is written.
struct RepairCase {
    const char* name;
    std::string data;
    KxDbAuditCode code;  // the issue the repair is reported as
    std::function<void(const KxDbDatabase&, const std::string& saved)> check;
};

// Changes only the first match. A pattern that is not there fails the test, since otherwise a
// change to the shared drawing would quietly leave a case without its damage.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::vector<RepairCase> repairCases() {
    std::vector<RepairCase> cases;
    // Makes a check that expects a line between two points. The numbers are captured by copy
    // because the check runs after repairCases has returned. Coordinates are compared exactly, so
    // a repair may not shift them.
    auto lineAt = [](uint64_t h, double x0, double y0, double x1, double y1) {
        return [=](const KxDbDatabase& db, const std::string&) {
            const KxDbLine* l = lineOf(db, h);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->startPoint().x, x0);
            EXPECT_EQ(l->startPoint().y, y0);
            EXPECT_EQ(l->endPoint().x, x1);
            EXPECT_EQ(l->endPoint().y, y1);
        };
    };
    // Slips a color of "1.0" in after the layer, where group 62 calls for an integer. It must be
    // read as 1 and saved as "1", so the repair does not carry over to the next file.
    cases.push_back({"integer written as a real", drawing(replaced(line("30"), "8\n0\n", "8\n0\n62\n1.0\n")),
                     KxDbAuditCode::RealForInteger, [](const KxDbDatabase& db, const std::string& saved) {
                         const KxDbLine* l = lineOf(db, 0x30);
                         ASSERT_NE(l, nullptr);
                         EXPECT_EQ(l->colorIndex(), 1);
                         EXPECT_NE(saved.find("\n 62\n1\n"), std::string::npos);
                     }});
    // Group 5 is present here but its value is empty, which counts as a missing handle. The line
    // must survive, so two are saved.
    cases.push_back({"empty handle", drawing(line("30") + line("")), KxDbAuditCode::MissingHandle,
                     [](const KxDbDatabase&, const std::string& saved) {
                         EXPECT_EQ(occurrences(saved, "\nLINE\n"), 2u);
                     }});
    // Both x values come before both y values, and the z groups are missing. Each group is matched
    // by its code and not by its place, giving (1, 2) to (3, 4), and no issue is expected.
    cases.push_back({"points written 10, 11, 20, 21",
                     drawing(lineWith("30", {{10, "1.0"}, {11, "3.0"}, {20, "2.0"}, {21, "4.0"}})),
                     KxDbAuditCode{}, lineAt(0x30, 1, 2, 3, 4)});
    // AC1015 files are expected to carry subclass markers. Without them the groups have to be
    // assigned by code alone, and the line must still get its two ends.
    cases.push_back({"entity without subclass markers",
                     drawing(groups({{0, "LINE"},
                                     {5, "30"},
                                     {330, "1F"},
                                     {8, "WALLS"},
                                     {10, "1.0"},
                                     {20, "2.0"},
                                     {30, "0.0"},
                                     {11, "3.0"},
                                     {21, "4.0"},
                                     {31, "0.0"}}),
                             "", "AC1015"),
                     KxDbAuditCode::MissingSubclassMarkers, lineAt(0x30, 1, 2, 3, 4)});
    // The bad values, inf in 10 and nan in 11, become 0, while their good neighbours 2 and 4 stay.
    // The repair is for each number, not for the whole point.
    cases.push_back({"infinite coordinate",
                     drawing(lineWith("30", {{10, "inf"}, {20, "2.0"}, {30, "0"}, {11, "nan"}, {21, "4.0"}})),
                     KxDbAuditCode::NonFiniteValue, lineAt(0x30, 0, 2, 0, 4)});
    // "1,5" has to become 1.5 and "-4,25" has to become -4.25. A parser that stopped at the comma
    // would give 1 and -4 and lose the fraction without notice.
    cases.push_back({"decimal comma",
                     drawing(lineWith("30", {{10, "1,5"}, {20, "2.0"}, {30, "0"}, {11, "3"}, {21, "-4,25"}})),
                     KxDbAuditCode::DecimalComma, lineAt(0x30, 1.5, 2, 3, -4.25)});
    {
        // Comments anywhere: before the first section, inside the header, inside an entity.
        std::string data = "999\nmade by hand\n" +
                           replaced(drawing(line("30")), "$DWGCODEPAGE\n", "$DWGCODEPAGE\n999\nhi\n");
        data = replaced(data, "2\nHEADER\n", "2\nHEADER\n999\nfirst of the header\n");
        data = replaced(data, "100\nAcDbLine\n", "100\nAcDbLine\n999\ncomment\n");
        cases.push_back(
            {"comments", data, KxDbAuditCode{}, [=](const KxDbDatabase& db, const std::string& saved) {
                 // The shared line runs from (0, 0) to (1, 1). Calling the check made by lineAt
                 // shows that the comment within the entity did not push codes and values out of
                 // step.
                 lineAt(0x30, 0, 0, 1, 1)(db, saved);
                 EXPECT_EQ(saved.find("\n999\n"), std::string::npos) << "a comment is no value";
             }});
    }
    {
        // The header's variables without their SECTION (and the ENDSEC that closed it).
        std::string head = header("AC1015");
        // Cutting at the $ACADVER group drops only the opening of the section. The variables stay,
        // and so does the ENDSEC after them, which now closes nothing.
        std::string vars = head.substr(head.find("9\n$ACADVER"));
        cases.push_back({"header variables before the first section",
                         vars + tables() + blocks() + entities(line("30")) + objects("") + eof(),
                         KxDbAuditCode::StrayGroup, [](const KxDbDatabase& db, const std::string& saved) {
                             // The version must be taken from the stray variable; the text
                             // encoding and the layout of the output both depend on it.
                             EXPECT_EQ(db.dxfVersion(), KxDbDxfVersion::R2000);
                             EXPECT_NE(saved.find("$ACADVER\n  1\nAC1015\n"), std::string::npos);
                             EXPECT_EQ(occurrences(saved, "\nENDSEC\n"), 6u) << "each section ended once";
                         }});
    }
    {
        std::string whole = drawing(line("30"));
        // Only the ENDSEC in front of OBJECTS is removed, so the reader meets a new SECTION while
        // the entities are still open and has to close them itself.
        std::string noEnd = replaced(whole, "0\nENDSEC\n0\nSECTION\n2\nOBJECTS", "0\nSECTION\n2\nOBJECTS");
        cases.push_back({"section ended by the next one", noEnd, KxDbAuditCode::MissingSectionEnd,
                         lineAt(0x30, 0, 0, 1, 1)});
        // Here the file ends inside ENTITIES, and there is no OBJECTS section at all. The line
        // read before the end must not be dropped with the open section.
        std::string byEof =
            header("AC1032") + tables() + blocks() + "0\nSECTION\n2\nENTITIES\n" + line("30") + eof();
        cases.push_back(
            {"section ended by EOF", byEof, KxDbAuditCode::MissingSectionEnd, lineAt(0x30, 0, 0, 1, 1)});
        // Searching from the end finds the closing group even if the same characters occur
        // earlier. The text is cut right before it, so the last thing in the file is a complete
        // section.
        cases.push_back({"no EOF", whole.substr(0, whole.rfind("0\nEOF")), KxDbAuditCode::MissingEof,
                         lineAt(0x30, 0, 0, 1, 1)});
    }
    {
        // Saved with its sections twice: read once, written once.
        std::string data = header("AC1032") + tables() + tables() + blocks() + blocks() +
                           entities(line("30")) + entities(line("30") + line("31")) + objects("") + eof();
        cases.push_back({"sections twice", data, KxDbAuditCode::RepeatedSection,
                         [](const KxDbDatabase& db, const std::string& saved) {
                             EXPECT_NE(lineOf(db, 0x31), nullptr) << "what only the second held is kept";
                             EXPECT_EQ(occurrences(saved, "\nLINE\n"), 2u);
                             EXPECT_EQ(occurrences(saved, "\nWALLS\n"), 1u);
                             // One of the three is the name of the block record; the other two are
                             // groups 2 and 3 of the BLOCK, which both hold its name.
                             EXPECT_EQ(occurrences(saved, "\n*Model_Space\n"), 3u) << "record and BLOCK";
                             EXPECT_EQ(occurrences(saved, "\nENTITIES\n"), 1u);
                             EXPECT_EQ(occurrences(saved, "\nTABLES\n"), 1u);
                         }});
    }
    {
        // Blocks whose BLOCK and ENDBLK name no owner (dxflib, OpenSCAD and others write them so).
        std::string b = blocks();
        // Each owner is listed twice because replaced removes one match per call: the first for
        // the BLOCK, the second for its ENDBLK.
        for (const char* owner : {"330\n1F\n", "330\n1F\n", "330\n1B\n", "330\n1B\n"})
            b = replaced(b, owner, "");
        std::string data = header("AC1032") + tables() + b + entities(line("30")) + objects("") + eof();
        // A BLOCK without an owner still has to be joined to the record that exists. A new record
        // made for it would show up as a fourth BLOCK_RECORD or as a changed handle of one of the
        // spaces.
        cases.push_back(
            {"ownerless blocks", data, KxDbAuditCode{}, [](const KxDbDatabase& db, const std::string& saved) {
                 EXPECT_EQ(db.modelSpaceId().handle().value(), 0x1Fu);
                 EXPECT_EQ(db.paperSpaceId().handle().value(), 0x1Bu);
                 EXPECT_EQ(occurrences(saved, "\nBLOCK_RECORD\n"), 3u) << "the table and two records";
                 for (const char* h : {"\n  5\n20\n", "\n  5\n21\n", "\n  5\n1C\n", "\n  5\n1D\n"})
                     EXPECT_EQ(occurrences(saved, h), 1u) << "each BLOCK and ENDBLK keeps its handle";
             }});
    }
    {
        // dxflib writes the common entity groups after the entity's own marker.
        std::string data = drawing(groups({{0, "LINE"},
                                           {5, "30"},
                                           {330, "1F"},
                                           {100, "AcDbEntity"},
                                           {100, "AcDbLine"},
                                           {8, "WALLS"},
                                           {62, "3"},
                                           {10, "1.0"},
                                           {20, "2.0"},
                                           {30, "0.0"},
                                           {11, "3.0"},
                                           {21, "4.0"},
                                           {31, "0.0"}}));
        // Layer and color stand after AcDbLine, outside the part where they belong. They have to
        // take effect all the same, and the save puts them back under AcDbEntity.
        cases.push_back({"common groups after the entity's marker", data, KxDbAuditCode{},
                         [=](const KxDbDatabase& db, const std::string& saved) {
                             lineAt(0x30, 1, 2, 3, 4)(db, saved);
                             const KxDbLine* l = lineOf(db, 0x30);
                             ASSERT_NE(l, nullptr);
                             EXPECT_EQ(l->layerId().handle().value(), 0x11u);
                             EXPECT_EQ(l->colorIndex(), 3);
                             EXPECT_NE(saved.find("AcDbEntity\n  8\nWALLS\n 62\n3\n100\nAcDbLine\n"),
                                       std::string::npos);
                         }});
    }
    {
        // Entities alone, as R12 writers may leave a drawing: tables, layer 0 and the model space made.
        std::string data = groups({{0, "SECTION"},
                                   {2, "ENTITIES"},
                                   {0, "LINE"},
                                   {8, "0"},
                                   {10, "1.0"},
                                   {20, "2.0"},
                                   {11, "3.0"},
                                   {21, "4.0"},
                                   {0, "LINE"},
                                   {8, "PLAN"},
                                   {10, "0.0"},
                                   {20, "0.0"},
                                   {11, "1.0"},
                                   {21, "1.0"},
                                   {0, "ENDSEC"},
                                   {0, "EOF"}});
        // With nothing but two lines to go on, the reader has to supply the tables, layer 0 and
        // model space, since the entities need a layer and an owner to refer to.
        cases.push_back({"no tables", data, KxDbAuditCode::MissingTables,
                         [](const KxDbDatabase& db, const std::string& saved) {
                             for (KxDbNameTable t :
                                  {KxDbNameTable::Layer, KxDbNameTable::Linetype, KxDbNameTable::TextStyle,
                                   KxDbNameTable::DimStyle, KxDbNameTable::RegApp, KxDbNameTable::View,
                                   KxDbNameTable::Ucs, KxDbNameTable::Viewport, KxDbNameTable::Block})
                                 EXPECT_FALSE(db.tableId(t).isNull()) << static_cast<int>(t);
                             EXPECT_FALSE(db.getRecordId(KxDbNameTable::Layer, L"0").isNull());
                             EXPECT_FALSE(db.modelSpaceId().isNull());
                             // The one match is the group 8 of the second line. A layer record
                             // made up for PLAN would add another, so the name is kept without
                             // inventing a layer the file did not define.
                             EXPECT_EQ(occurrences(saved, "\nPLAN\n"), 1u)
                                 << "a layer the file names but lacks is named once";
                             EXPECT_EQ(occurrences(saved, "\nLINE\n"), 2u);
                             EXPECT_EQ(occurrences(saved, "\nDIMSTYLE\n"), 0u)
                                 << "empty tables made are not saved";
                         }});
    }
    return cases;
}
}  // namespace

TEST(DxfRepair, EachRepairIsOneIssueAndKeepsWhatTheFileHeld) {
    // The cases share one test, and the trace adds the case's name to a failure. An ASSERT in this
    // body ends the whole loop, while one inside a check returns from that check only.
    for (const RepairCase& c : repairCases()) {
        SCOPED_TRACE(c.name);
        KxDxfReadResult r = kxdxfReadBuffer(c.data, "other.dxf");
        ASSERT_NE(r.database, nullptr) << r.error.toUtf8();
        const KxDbAuditor* auditor = kxdbAuditorIfAny(r.database.get());
        ASSERT_NE(auditor, nullptr);
        // For drawings that need no repair the auditor must exist but hold nothing. The message
        // reads issues()[0] only after a failure, when there is an entry to read.
        if (c.code == KxDbAuditCode{}) {
            EXPECT_TRUE(auditor->empty()) << "nothing to repair: " << auditor->issues()[0].message;
        } else {
            // At least one, because a drawing may hold the same damage twice, as with inf and nan
            // in one line or two decimal commas.
            EXPECT_GE(auditor->count(c.code), 1u);
            const KxDbAuditIssue& first = auditor->issues().front();
            if (c.code != KxDbAuditCode::MissingTables) {  // the whole drawing's: no place
                EXPECT_GT(first.line, 0u) << "an issue says where";
            }
            // A repair must also reach the caller through the read result, so that it is seen
            // without asking for the auditor.
            EXPECT_FALSE(r.warnings.empty());
        }
        // Saving comes before the check, because the checks search the saved text as well as the
        // database.
        std::string saved = writeOut(*r.database);
        c.check(*r.database, saved);
        // What was saved is clean and saves the same again.
        KxDxfReadResult again = kxdxfReadBuffer(saved, "again.dxf");
        ASSERT_NE(again.database, nullptr) << again.error.toUtf8();
        EXPECT_TRUE(again.warnings.empty()) << again.warnings[0].toUtf8();
        // The saved form has to be stable: once repaired, the drawing must not change again when
        // it is read and written.
        EXPECT_EQ(writeOut(*again.database), saved);
    }
}

TEST(DxfRepair, ANameWhereAHandleBelongsIsTheRecordOfThatName) {
    // A dimension style whose text style group holds the style's name, as libdxfrw writes it.
    std::string styles = groups({{0, "TABLE"},
                                 {2, "STYLE"},
                                 {5, "6"},
                                 {330, "0"},
                                 {100, "AcDbSymbolTable"},
                                 {70, "1"},
                                 {0, "STYLE"},
                                 {5, "40"},
                                 {330, "6"},
                                 {100, "AcDbSymbolTableRecord"},
                                 {100, "AcDbTextStyleTableRecord"},
                                 {2, "Standard"},
                                 {70, "0"},
                                 {40, "0.0"},
                                 {41, "1.0"},
                                 {50, "0.0"},
                                 {71, "0"},
                                 {42, "2.5"},
                                 {3, "txt"},
                                 {0, "ENDTAB"},
                                 {0, "TABLE"},
                                 {2, "DIMSTYLE"},
                                 {5, "7"},
                                 {330, "0"},
                                 {100, "AcDbSymbolTable"},
                                 {70, "1"},
                                 {0, "DIMSTYLE"},
                                 {105, "41"},
                                 {330, "7"},
                                 {100, "AcDbSymbolTableRecord"},
                                 {100, "AcDbDimStyleTableRecord"},
                                 {2, "Standard"},
                                 {70, "0"},
                                 {340, "Standard"},
                                 {0, "ENDTAB"}});
    std::string t = tables();
    // The two tables go in right before the BLOCK_RECORD table, between complete tables. If that
    // table were not found, insert would throw, so the test cannot go on with an unchanged
    // drawing.
    t.insert(t.find("0\nTABLE\n2\nBLOCK_RECORD"), styles);
    std::string data = header("AC1015") + t + blocks() + entities("") + objects("") + eof();
    KxDxfReadResult r = kxdxfReadBuffer(data, "libdxfrw.dxf");
    ASSERT_NE(r.database, nullptr) << r.error.toUtf8();
    // A dimension style carries its handle in group 105, not 5, so finding it under 41 already
    // shows that this code was read as the handle.
    const auto* dimstyle = KxDbDimStyleTableRecord::cast(objectOf(*r.database, 0x41));
    ASSERT_NE(dimstyle, nullptr);
    // Both the text style and the dimension style are called Standard. The name must be looked up
    // among the text styles, which gives 40; a search in the wrong table would give 41.
    EXPECT_EQ(dimstyle->dimtxsty().handle().value(), 0x40u);
    EXPECT_EQ(kxdbAuditorIfAny(r.database.get())->count(KxDbAuditCode::NameForPointer), 1u);
    std::string saved = writeOut(*r.database);
    EXPECT_NE(saved.find("\n340\n40\n"), std::string::npos) << "written as the handle it stands for";

    // A name of no record is kept as it stood, not replaced by none.
    std::string unknown = data;
    // The 12 characters replaced are the code 340, its line break and the eight letters of
    // Standard. Only the pointer changes, and the records of that name stay.
    unknown.replace(unknown.find("340\nStandard"), 12, "340\nNoSuchStyle");
    KxDxfReadResult u = kxdxfReadBuffer(unknown, "libdxfrw.dxf");
    ASSERT_NE(u.database, nullptr) << u.error.toUtf8();
    const KxDbAuditor* auditor = kxdbAuditorIfAny(u.database.get());
    ASSERT_EQ(auditor->count(KxDbAuditCode::UnresolvedPointer), 1u);
    // The issue must be marked as not repaired, because no record was found and the pointer has no
    // target. The text is still written back, so the user's data is not lost by a save.
    EXPECT_FALSE(auditor->issues().front().fixed);
    EXPECT_NE(writeOut(*u.database).find("\n340\nNoSuchStyle\n"), std::string::npos);
}

TEST(DxfRepair, R12SpaceBlocksNamedWithADollarAreTheSpaces) {
    // R12 writers may call the space blocks $MODEL_SPACE and $PAPER_SPACE.
    auto block = [](const char* name) {
        // The block has no handles and gives its name in groups 2 and 3, as an R12 BLOCK does. The
        // name is all that tells the reader which space is meant.
        return groups({{0, "BLOCK"},
                       {8, "0"},
                       {2, name},
                       {70, "0"},
                       {10, "0.0"},
                       {20, "0.0"},
                       {30, "0.0"},
                       {3, name},
                       {1, ""},
                       {0, "ENDBLK"},
                       {8, "0"}});
    };
    std::string data =
        header("AC1009") + groups({{0, "SECTION"}, {2, "BLOCKS"}}) + block("$MODEL_SPACE") +
        block("$PAPER_SPACE") + groups({{0, "ENDSEC"}}) +
        entities(groups({{0, "LINE"}, {8, "0"}, {10, "1.0"}, {20, "2.0"}, {11, "3.0"}, {21, "4.0"}})) + eof();
    KxDxfReadResult r = kxdxfReadBuffer(data, "r12.dxf");
    ASSERT_NE(r.database, nullptr) << r.error.toUtf8();
    const KxDbDatabase& db = *r.database;
    ASSERT_FALSE(db.modelSpaceId().isNull());
    ASSERT_FALSE(db.paperSpaceId().isNull());
    std::vector<KxDbObjectId> owned;
    db.modelSpaceId().stub()->object->getOwnedObjects(owned);
    // Looks for a line among the objects owned, since model space may also list others. The object
    // is tested for null before the cast.
    EXPECT_TRUE(std::any_of(owned.begin(), owned.end(), [](KxDbObjectId id) {
        return id.stub()->object && KxDbLine::cast(id.stub()->object);
    })) << "the line is in model space";
    std::string saved = writeOut(db);
    // The two matches are groups 2 and 3 of the one BLOCK; R12 has no block record to add a third.
    EXPECT_EQ(occurrences(saved, "\n$MODEL_SPACE\n"), 2u) << "the BLOCK keeps the file's name";
    EXPECT_EQ(occurrences(saved, "\n$PAPER_SPACE\n"), 2u);
    // The search is case-sensitive, so it does not hit $MODEL_SPACE. It would find *Model_Space,
    // which a reader that made its own space beside the file's would leave in the output.
    EXPECT_EQ(occurrences(saved, "Model_Space"), 0u);
}

TEST(DxfRepair, DwgIsRefusedAsDwg) {
    // The length is given because the data holds zero bytes, at which a plain literal would end.
    // Six characters of version, five zeros and a 5 make 12.
    KxDxfReadResult r = kxdxfReadBuffer(std::string("AC1032\0\0\0\0\0\x05", 12), "plan.dwg");
    EXPECT_EQ(r.database, nullptr);
    EXPECT_NE(r.error.toUtf8().find("DWG"), std::string::npos) << r.error.toUtf8();
}

TEST(DxfRepair, TheAuditorKeepsTheFirstOfEachKindAndCountsTheRest) {
    KxDbAuditor a;
    for (int k = 0; k < 30; ++k)
        a.report(KxDbAuditCode::MissingHandle, KxDbHandle(k + 1), 10 + k, "no handle");
    // The last report differs in each respect that matters: another kind, no handle, and not
    // repaired.
    a.report(KxDbAuditCode::UnresolvedPointer, KxDbHandle(), 99, "group 340", false);
    EXPECT_EQ(a.total(), 31u);
    EXPECT_EQ(a.count(KxDbAuditCode::MissingHandle), 30u);
    // The limit holds for each kind by itself. The thirty of the first kind leave kDetailed
    // entries, and the single one of the second is kept although the first is already full.
    EXPECT_EQ(a.issues().size(), KxDbAuditor::kDetailed + 1);
    std::vector<std::string> lines;
    a.forEachLine([&](const std::string& l) { lines.push_back(l); });
    // One line for each kept issue, plus one that sums up what was cut from the first kind.
    ASSERT_EQ(lines.size(), KxDbAuditor::kDetailed + 2);
    EXPECT_EQ(lines.front(), "MissingHandle at line 10, handle 1: no handle");
    // A null handle is left out of the text, and the words at the end appear because the issue was
    // reported with false.
    EXPECT_EQ(lines[KxDbAuditor::kDetailed], "UnresolvedPointer at line 99: group 340 (not fixed)");
    // Thirty reports with ten left over mean that 20 are kept in detail, so this text has to
    // change along with kDetailed.
    EXPECT_EQ(lines.back(), "MissingHandle: 10 more of the same");
}

TEST(DxfRepair, BytesThatAreNoUtf8KeepNamesApart) {
    // Two layers whose names differ only in a byte that is no UTF-8, and one with an overlong "/".
    std::string t = tables();
    // Cuts the record of layer WALLS, handle 11, out of the table, up to the ENDTAB. The copies
    // made from it differ only in handle and name.
    std::string walls = t.substr(t.find("0\nLAYER\n5\n11\n"));
    walls = walls.substr(0, walls.find("0\nENDTAB\n"));
    std::string second = replaced(replaced(walls, "5\n11\n", "5\n15\n"), "2\nWALLS\n", "2\nL\xfe\n");
    // C0 AF is the overlong two-byte form of "/", which UTF-8 forbids. The literal is split
    // because B is a hex digit and would be taken into the escape before it.
    std::string third = replaced(replaced(walls, "5\n11\n", "5\n16\n"), "2\nWALLS\n",
                                 "2\nA\xC0\xAF"
                                 "B\n");
    // The original becomes L with byte FF and keeps handle 11, followed by the copy with FE as 15
    // and the overlong name as 16.
    t = replaced(t, walls, replaced(walls, "2\nWALLS\n", "2\nL\xff\n") + second + third);
    std::string data = header("AC1032") + t + blocks() + entities(line("30", "L\xfe") + line("31", "L\xff")) +
                       objects("") + eof();
    KxDxfReadResult r = kxdxfReadBuffer(data, "bytes.dxf");
    ASSERT_NE(r.database, nullptr) << r.error.toUtf8();
    const KxDbDatabase& db = *r.database;
    EXPECT_GE(kxdbAuditorIfAny(&db)->count(KxDbAuditCode::InvalidText), 1u);
    const KxDbEntity* a = KxDbEntity::cast(objectOf(db, 0x30));
    const KxDbEntity* b = KxDbEntity::cast(objectOf(db, 0x31));
    ASSERT_TRUE(a && b);
    // Replacing each bad byte with one common substitute would make the two names equal and put
    // both lines on the same layer. The handles 15 and 11 show that the names stayed apart, in the
    // records and in the entities alike.
    EXPECT_EQ(a->layerId().handle().value(), 0x15u);
    EXPECT_EQ(b->layerId().handle().value(), 0x11u);
    std::string saved = writeOut(db);
    EXPECT_NE(saved.find("\nL\xC3\xBF\n"), std::string::npos)
        << "0xFF as the character it is in Windows-1252";
    // FE becomes þ, written in UTF-8 as C3 BE, next to ÿ as C3 BF for FF.
    EXPECT_NE(saved.find("\nL\xC3\xBE\n"), std::string::npos);
    EXPECT_EQ(saved.find("A/B"), std::string::npos) << "an overlong form is no slash";
    // The two bytes are converted one at a time: C0 becomes À, written C3 80, and AF becomes the
    // macron, written C2 AF.
    EXPECT_NE(saved.find("\nA\xC3\x80\xC2\xAF"
                         "B\n"),
              std::string::npos);
}
