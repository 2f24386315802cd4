// Reading and writing drawings: handles, references, kept groups, text and numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "DxfTestFiles.h"
#include "KxTestSupport.h"
#include "db/KxDbRawObject.h"
#include "dxf/KxDxfFile.h"

using namespace kxdxftest;

namespace {
// Round-trip tests for DXF: each test builds a drawing in memory, reads it into a database, then
// checks the objects found there, the text written back, or both. Reading goes through readOk and
// writing through writeOk, whose expectations record a failure but do not stop the test. Handles
// tie the two sides together, since a test looks up by number the same object it spelled out as a
// group 5 value. Several tests also read their own output again, because a second write that
// equals the first shows that nothing drifts from one save to the next.
std::unique_ptr<KxDbDatabase> readOk(const std::string& data, std::vector<KxString>* warnings = nullptr) {
    KxDxfReadResult r = kxdxfReadBuffer(data, "test.dxf");
    EXPECT_NE(r.database, nullptr) << r.error.toUtf8();
    if (warnings) *warnings = r.warnings;
    return std::move(r.database);
}

std::string writeOk(const KxDbDatabase& db) {
    std::string out;
    KxString error;
    EXPECT_TRUE(kxdxfWriteString(db, out, error)) << error.toUtf8();
    return out;
}

// An id without a stub gives null instead of a dereference, so a null result tells a test that the
// object is absent.
KxDbObject* objectOf(KxDbDatabase& db, uint64_t handle) {
    KxDbObjectId id = db.idFromHandle(KxDbHandle(handle));
    return id.stub() ? id.stub()->object : nullptr;
}

// Target and kind must match in the same reference. An object that points to the target with
// another kind of link gives false, which lets the tests tell ownership from hard and soft
// pointers.
bool refersTo(const KxDbObject* obj, KxDbObjectId target, KxDbIdRefType type) {
    KxDbReferenceList refs;
    obj->getReferences(refs);
    return std::any_of(refs.begin(), refs.end(),
                       [&](const KxDbReference& r) { return r.id == target && r.type == type; });
}

// The value line after the first group `code` whose value is `after`... kept simple: the line after `key`.
std::string valueAfter(const std::string& text, const std::string& key) {
    // The line breaks on both sides make the key match a whole line, not a part of a longer one. A
    // key on the very first line of the text has no break before it and is not found.
    size_t at = text.find("\n" + key + "\n");
    if (at == std::string::npos) return {};
    // Skips the key and its two line breaks, so the position is at the start of the next group
    // code. With "\n$HANDSEED\n  5\n3A1\n" that is the line "  5"; codeEnd then marks its end and
    // the result is "3A1".
    at += key.size() + 2;
    size_t codeEnd = text.find('\n', at);
    size_t valueEnd = text.find('\n', codeEnd + 1);
    return text.substr(codeEnd + 1, valueEnd - codeEnd - 1);
}
}  // namespace

TEST(DxfReadWrite, WritesBackWhatItReadAndAgainTheSame) {
    // The two 330 groups mean different things: the one between the braces of group 102 is a
    // reactor, the one after them is the owner. The rest mixes text, a real, a pointer, an integer
    // and extended data, so that each kind of value passes through an object type the reader has
    // no class for.
    std::string unknown = groups({{0, "KX_THING"},
                                  {5, "50"},
                                  {102, "{ACAD_REACTORS"},
                                  {330, "D"},
                                  {102, "}"},
                                  {330, "D"},
                                  {100, "KxThing"},
                                  {1, "payload"},
                                  {40, "0.1"},
                                  {340, "11"},
                                  {90, "7"},
                                  {1001, "KXTEST"},
                                  {1000, "x"},
                                  {1070, "3"}});
    std::string data = drawing(line("30", "WALLS"), unknown);
    auto db = readOk(data);
    // The input is not compared with the output, since the writer pads codes and may add groups of
    // its own. The first output is the reference, and reading and writing it once more must give
    // the same bytes.
    std::string first = writeOk(*db);
    auto again = readOk(first);
    EXPECT_EQ(writeOk(*again), first) << "a second round trip changes nothing";
    // Every object is there under its handle.
    for (uint64_t h : {0x1, 0x2, 0x10, 0x11, 0x12, 0x1F, 0x20, 0x30, 0x50, 0xC, 0xD})
        EXPECT_NE(objectOf(*again, h), nullptr) << std::hex << h;
    // Codes are right-aligned to three columns on writing, so 5 becomes "  5" and 40 becomes "
    // 40", while 330 and 1001 stand as they are. The search strings in these tests need that
    // padding to match.
    EXPECT_NE(
        first.find(
            "KX_THING\n  5\n50\n102\n{ACAD_REACTORS\n330\nD\n102\n}\n330\nD\n100\nKxThing\n  1\npayload\n"),
        std::string::npos);
    EXPECT_NE(first.find(" 40\n0.1\n340\n11\n 90\n7\n1001\nKXTEST\n1000\nx\n1070\n3\n"), std::string::npos);
}

TEST(DxfReadWrite, PointersInKeptTagsAreReferences) {
    // Each pointer here has its own meaning by group code: 340 is a hard pointer, 360 a hard
    // owner, and 1005 a handle within extended data. Object 51 names 50 as its owner in return, so
    // the ownership is stated from both ends.
    std::string unknown =
        groups({{0, "KX_THING"},
                {5, "50"},
                {330, "D"},
                {100, "KxThing"},
                {340, "11"},
                {360, "51"},
                {1001, "KXTEST"},
                {1005, "30"}}) +
        groups({{0, "XRECORD"}, {5, "51"}, {330, "50"}, {100, "AcDbXrecord"}, {1, "inside"}});
    auto db = readOk(drawing(line("30", "WALLS"), unknown));
    KxDbObject* thing = objectOf(*db, 0x50);
    ASSERT_NE(thing, nullptr);
    KxDbObjectId layer = db->idFromHandle(KxDbHandle(0x11));
    KxDbObjectId xrec = db->idFromHandle(KxDbHandle(0x51));
    // Group 1001 holds the name KXTEST and no handle. The reference exists only if the reader
    // finds the application's record, handle 12, by that name.
    KxDbObjectId app = db->idFromHandle(KxDbHandle(0x12));
    KxDbObjectId lineId = db->idFromHandle(KxDbHandle(0x30));
    EXPECT_TRUE(refersTo(thing, layer, kHardPointerRef));
    EXPECT_TRUE(refersTo(thing, xrec, kHardOwnershipRef));
    EXPECT_TRUE(refersTo(thing, app, kHardPointerRef)) << "the extended data's application";
    EXPECT_TRUE(refersTo(thing, lineId, kSoftPointerRef)) << "1005 in extended data";
    EXPECT_EQ(thing->ownerId(), db->idFromHandle(KxDbHandle(0xD)));
    // The owner comes from a 330 group, a code that elsewhere means a soft pointer. Counting it as
    // a reference would report the link to the owner twice, once as ownerId and once in the list.
    EXPECT_FALSE(refersTo(thing, thing->ownerId(), kSoftPointerRef)) << "the owner link is not a reference";
    EXPECT_EQ(objectOf(*db, 0x51)->ownerId(), thing->objectId());
}

TEST(DxfReadWrite, UnknownEntitiesSitInTheirBlockAndReferToTheirLayer) {
    std::string shape = groups({{0, "KX_SHAPE"},
                                {5, "40"},
                                {330, "1F"},
                                {100, "AcDbEntity"},
                                {8, "WALLS"},
                                {100, "KxShape"},
                                {10, "1"},
                                {20, "2"},
                                {30, "0"},
                                {340, "14"}});
    auto db = readOk(drawing(line("30") + shape));
    // The cast gives null both for a missing object and for one of another class, so the one
    // assertion below covers the two cases.
    auto* raw = dynamic_cast<KxDbRawEntity*>(objectOf(*db, 0x40));
    ASSERT_NE(raw, nullptr);
    KxDbObjectId walls = db->idFromHandle(KxDbHandle(0x11));
    // The file gives the layer by name in group 8. The entity has to hold the id of the record
    // called WALLS, handle 11, although the rest of its data stays as plain tags.
    EXPECT_EQ(raw->layerId(), walls);
    EXPECT_TRUE(refersTo(raw, walls, kHardPointerRef));
    EXPECT_TRUE(refersTo(raw, db->idFromHandle(KxDbHandle(0x14)), kHardPointerRef));
    std::vector<KxDbObjectId> owned;
    // Ownership is checked from the block's side as well: group 330 names 1F, and the record with
    // that handle must list the shape among the objects it owns.
    objectOf(*db, 0x1F)->getOwnedObjects(owned);
    EXPECT_NE(std::find(owned.begin(), owned.end(), raw->objectId()), owned.end());
    std::string out = writeOk(*db);
    // One unbroken string checks the order too: handle, owner, common entity part with the layer
    // as a name again, then the shape's own marker. An extra group written between them would
    // break the match.
    EXPECT_NE(out.find("KX_SHAPE\n  5\n40\n330\n1F\n100\nAcDbEntity\n  8\nWALLS\n100\nKxShape\n"),
              std::string::npos);
}

TEST(DxfReadWrite, EntitiesAreOwnedByTheirBlockInFileOrder) {
    auto db = readOk(drawing(line("30") + line("31") + line("32")));
    KxDbObject* ms = objectOf(*db, 0x1F);
    ASSERT_NE(ms, nullptr);
    std::vector<KxDbObjectId> owned;
    ms->getOwnedObjects(owned);
    std::vector<uint64_t> handles;
    for (KxDbObjectId id : owned) handles.push_back(id.handle().value());
    // Whatever else the record links (its BLOCK and ENDBLK), the lines come in file order.
    std::vector<uint64_t> lines;
    std::copy_if(handles.begin(), handles.end(), std::back_inserter(lines),
                 [](uint64_t h) { return h >= 0x30; });
    // Comparing vectors checks the order along with the members, so lines listed as 31, 30, 32
    // would fail.
    EXPECT_EQ(lines, (std::vector<uint64_t>{0x30, 0x31, 0x32}));
    EXPECT_EQ(objectOf(*db, 0x31)->ownerId(), ms->objectId());
}

TEST(DxfReadWrite, DuplicateAndMissingHandlesAreRepairedWithOneWarningEach) {
    std::string noHandle = groups({{0, "LINE"},
                                   {330, "1F"},
                                   {100, "AcDbEntity"},
                                   {8, "0"},
                                   {100, "AcDbLine"},
                                   {10, "5"},
                                   {20, "5"},
                                   {30, "0"},
                                   {11, "6"},
                                   {21, "6"},
                                   {31, "0"}});
    std::vector<KxString> warnings;
    auto db = readOk(drawing(line("30") + line("30") + line("30") + noHandle + noHandle), &warnings);
    // Four lines need a new handle, two that repeat 30 and two that have none, yet there are only
    // two warnings. Warnings are grouped by the kind of problem, not given for each entity.
    ASSERT_EQ(warnings.size(), 2u);
    std::vector<KxDbObjectId> owned;
    objectOf(*db, 0x1F)->getOwnedObjects(owned);
    // Handles 20 and 21 are the BLOCK and ENDBLK of model space and are left out. What remains is
    // three lines written with handle 30 plus two without a handle, five in all.
    size_t lines = std::count_if(owned.begin(), owned.end(), [](KxDbObjectId id) {
        return id.isValid() && id.handle().value() != 0x20 && id.handle().value() != 0x21;
    });
    EXPECT_EQ(lines, 5u) << "no line is lost";
    std::string out = writeOk(*db);
    auto again = readOk(out, &warnings);
    // The message is evaluated only when the expectation fails, so warnings[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(warnings.empty()) << "the repaired drawing is clean: " << warnings[0].toUtf8();
}

TEST(DxfReadWrite, HandseedStaysAboveEveryHandle) {
    // The header gives a seed of 5 although the line already uses 3A0. Written back unchanged,
    // that seed would let new objects receive handles that are taken.
    auto db =
        readOk(header("AC1032", "5") + tables() + blocks() + entities(line("3A0")) + objects("") + eof());
    std::string out = writeOk(*db);
    KxDbHandle seed;
    ASSERT_TRUE(KxDbHandle::fromString(kxutUtf8ToWide(valueAfter(out, "$HANDSEED")), seed));
    // The comparison is strict because the seed is the next handle to hand out, so 3A0 itself
    // would already be a duplicate.
    EXPECT_GT(seed.value(), 0x3A0u);
}

TEST(DxfReadWrite, TextEncodings) {
    // R2000: bytes in the code page, \U+ escapes for the rest; R2018: UTF-8.
    std::string latin =
        "Gr\xF6\xDF"
        "e \\U+03B1";
    // In the code page F6 and DF are the single bytes for ö and ß, while the Greek alpha has no
    // byte there and comes as an escape. The literals are split after \xDF because the letter e is
    // a hex digit and would otherwise be read as part of the escape.
    std::string text2000 = groups({{0, "TEXT"},
                                   {5, "30"},
                                   {330, "1F"},
                                   {100, "AcDbEntity"},
                                   {8, "0"},
                                   {100, "AcDbText"},
                                   {10, "0"},
                                   {20, "0"},
                                   {30, "0"},
                                   {40, "1"},
                                   {1, latin}});
    auto db = readOk(drawing(text2000, "", "AC1015"));
    KxDbObject* t = objectOf(*db, 0x30);
    ASSERT_NE(t, nullptr);
    // The tags can be inspected only if the TEXT was kept as a raw object. The check of the
    // written text further down applies in either case.
    if (auto* raw = dynamic_cast<KxDbRawObject*>(t)) {
        bool found = false;
        for (const KxDbDxfTag& tag : raw->tags())
            if (tag.code == 1)
                found = tag.asString() ==
                        "Gr\xC3\xB6\xC3\x9F"
                        "e \xCE\xB1";
        EXPECT_TRUE(found) << "decoded to UTF-8";
    }
    std::string out = writeOk(*db);
    // The way back has to split the characters again: those the code page holds become one byte
    // each, and the alpha returns to its \U+ form.
    EXPECT_NE(out.find("\nGr\xF6\xDF"
                       "e \\U+03B1\n"),
              std::string::npos)
        << "written in the code page again";

    // This text adds U+2713, the three bytes E2 9C 93. In a UTF-8 drawing it must come out byte
    // for byte, with no escape.
    std::string utf8 =
        "Gr\xC3\xB6\xC3\x9F"
        "e \xCE\xB1 \xE2\x9C\x93";
    std::string text2018 = groups({{0, "TEXT"},
                                   {5, "30"},
                                   {330, "1F"},
                                   {100, "AcDbEntity"},
                                   {8, "0"},
                                   {100, "AcDbText"},
                                   {10, "0"},
                                   {20, "0"},
                                   {30, "0"},
                                   {40, "1"},
                                   {1, utf8}});
    auto db18 = readOk(drawing(text2018));
    EXPECT_NE(writeOk(*db18).find("\n" + utf8 + "\n"), std::string::npos);
}

TEST(DxfReadWrite, NumbersRoundTripExactly) {
    const char* values[] = {
        "0.1", "1e-300", "123456789.12345679", "-2.5", "3.141592653589793", "1e+22", "0.30000000000000004"};
    std::string body;
    int h = 0x30;
    for (const char* v : values) {
        char handle[8];
        // Seven values give the handles 30 to 36. They are distinct, so no point is renumbered as
        // a duplicate on reading.
        std::snprintf(handle, sizeof handle, "%X", h++);
        body += groups({{0, "POINT"},
                        {5, handle},
                        {330, "1F"},
                        {100, "AcDbEntity"},
                        {8, "0"},
                        {100, "AcDbPoint"},
                        {10, v},
                        {20, "0"},
                        {30, "0"}});
    }
    auto db = readOk(drawing(body));
    std::string out = writeOk(*db);
    auto again = readOk(out);
    EXPECT_EQ(writeOk(*again), out);
    for (const char* v : values) {
        // Both sides are parsed to a double and compared exactly, so the spelling may differ but
        // not the value. Written with 16 digits, 0.30000000000000004 would come back as 0.3 and
        // fail here.
        double expect = std::strtod(v, nullptr);
        bool found = false;
        size_t at = 0;
        // Walks through the 10 groups of the whole output, block base points included, until the
        // text ends. Adding 4 moves past " 10\n" to the value, and strtod stops at the line break
        // after it.
        while ((at = out.find(" 10\n", at)) != std::string::npos) {
            at += 4;
            double got = std::strtod(out.c_str() + at, nullptr);
            if (got == expect) found = true;
        }
        EXPECT_TRUE(found) << v;
    }
}

TEST(DxfReadWrite, DictionaryKeysUseTheSystemsNames) {
    std::string styles =
        groups({{0, "DICTIONARY"}, {5, "60"}, {330, "C"}, {100, "AcDbDictionary"}, {281, "1"}});
    // The dictionary with handle C names entry 60 before object 60 has appeared in the file, so
    // the link can be made only once the later object is known.
    std::string data = header("AC1032") + tables() + blocks() + entities("") +
                       groups({{0, "SECTION"},
                               {2, "OBJECTS"},
                               {0, "DICTIONARY"},
                               {5, "C"},
                               {330, "0"},
                               {100, "AcDbDictionary"},
                               {281, "1"},
                               {3, "ACAD_MLEADERSTYLE"},
                               {350, "60"}}) +
                       styles + groups({{0, "ENDSEC"}}) + eof();
    auto db = readOk(data);
    EXPECT_EQ(db->mleaderStyleDictionaryId(), db->idFromHandle(KxDbHandle(0x60)))
        << "the named-objects dictionary holds it under the system's name";
    std::string out = writeOk(*db);
    EXPECT_NE(out.find("\n  3\nACAD_MLEADERSTYLE\n"), std::string::npos);
    // Whatever key the database uses for the entry, a name with the prefix KXEN_ must not get into
    // the file.
    EXPECT_EQ(out.find("KXEN_"), std::string::npos);
}

TEST(DxfReadWrite, KeepsUnknownSectionsAndThumbnail) {
    std::string thumb =
        groups({{0, "SECTION"}, {2, "THUMBNAILIMAGE"}, {90, "4"}, {310, "DEADBEEF"}, {0, "ENDSEC"}});
    std::string other = groups({{0, "SECTION"}, {2, "ACDSDATA"}, {70, "2"}, {1, "anything"}, {0, "ENDSEC"}});
    // The two sections stand after OBJECTS, first ACDSDATA and then the thumbnail. The order check
    // at the end of the test relies on this arrangement.
    std::string data =
        header("AC1032") + tables() + blocks() + entities("") + objects("") + other + thumb + eof();
    auto db = readOk(data);
    std::string out = writeOk(*db);
    // Only the codes are laid out anew, as in " 70" and "  1"; the values and their order within
    // the section stay as read.
    EXPECT_NE(out.find("ACDSDATA\n 70\n2\n  1\nanything\n  0\nENDSEC\n"), std::string::npos);
    EXPECT_NE(out.find("THUMBNAILIMAGE\n 90\n4\n310\nDEADBEEF\n  0\nENDSEC\n"), std::string::npos);
    EXPECT_LT(out.find("ACDSDATA"), out.find("THUMBNAILIMAGE")) << "in their place";
}

TEST(DxfReadWrite, R12WithoutHandlesOrBlockRecords) {
    // An R12 drawing in its barest form: no handles, no owners, no subclass markers, no
    // BLOCK_RECORD table and no OBJECTS section. The INSERT can find its block only by the name
    // PART.
    std::string data = groups(
        {{0, "SECTION"}, {2, "HEADER"},  {9, "$ACADVER"},   {1, "AC1009"}, {0, "ENDSEC"}, {0, "SECTION"},
         {2, "TABLES"},  {0, "TABLE"},   {2, "LAYER"},      {70, "1"},     {0, "LAYER"},  {2, "0"},
         {70, "0"},      {62, "7"},      {6, "CONTINUOUS"}, {0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"},
         {2, "BLOCKS"},  {0, "BLOCK"},   {8, "0"},          {2, "PART"},   {70, "0"},     {10, "0"},
         {20, "0"},      {30, "0"},      {0, "LINE"},       {8, "0"},      {10, "0"},     {20, "0"},
         {30, "0"},      {11, "1"},      {21, "1"},         {31, "0"},     {0, "ENDBLK"}, {8, "0"},
         {0, "ENDSEC"},  {0, "SECTION"}, {2, "ENTITIES"},   {0, "INSERT"}, {8, "0"},      {2, "PART"},
         {10, "1"},      {20, "2"},      {30, "0"},         {0, "ENDSEC"}, {0, "EOF"}});
    std::vector<KxString> warnings;
    auto db = readOk(data, &warnings);
    // The same lack of handles brings a warning in the test of repairs above. Here it must not,
    // because handles are optional in AC1009.
    EXPECT_TRUE(warnings.empty()) << "R12 files need no handles";
    std::string out = writeOk(*db);
    EXPECT_EQ(out.find("AcDb"), std::string::npos) << "no subclass markers in R12";
    EXPECT_EQ(out.find("BLOCK_RECORD"), std::string::npos);
    EXPECT_EQ(out.find("OBJECTS"), std::string::npos);
    auto again = readOk(out);
    EXPECT_EQ(writeOk(*again), out);
}

TEST(DxfReadWrite, BinaryFilesReadLikeAscii) {
    // A binary file with the same content as a small ASCII one.
    auto bin = [](std::initializer_list<std::pair<int, std::string>> tags) {
        // Builds the binary form of each group: the code as two bytes, low byte first, then a
        // value whose layout depends on the code. Group 62 with value 3 becomes 3E 00 03 00.
        std::string out;
        for (const auto& [code, v] : tags) {
            out += static_cast<char>(code & 0xFF);
            out += static_cast<char>((code >> 8) & 0xFF);
            KxDbDxfCodeKind kind = kxdbDxfCodeKind(code);
            if (kind == KxDbDxfCodeKind::Double) {
                // The eight bytes are copied as they lie in memory, which is the order the format
                // wants on a little-endian machine.
                double d = std::stod(v);
                out.append(reinterpret_cast<const char*>(&d), 8);
            } else if (kind == KxDbDxfCodeKind::Int && code >= 60 && code <= 79) {
                int16_t i = static_cast<int16_t>(std::stoi(v));
                out.append(reinterpret_cast<const char*>(&i), 2);
            } else {
                // Other values, handles among them, are text closed by a zero byte. The zero has
                // to be written, as the text carries no length.
                out += v;
                out += '\0';
            }
        }
        return out;
    };
    // The signature has 22 bytes: 18 for the words, two for the line break, 1A, and a final zero.
    // The explicit length takes in the zero that ends the literal, which the string would
    // otherwise lose.
    std::string data =
        std::string("AutoCAD Binary DXF\r\n\x1a", 22) +
        bin({{0, "SECTION"}, {2, "HEADER"},       {9, "$ACADVER"}, {1, "AC1032"},   {9, "$HANDSEED"},
             {5, "100"},     {0, "ENDSEC"},       {0, "SECTION"},  {2, "ENTITIES"}, {0, "LINE"},
             {5, "30"},      {100, "AcDbEntity"}, {8, "0"},        {62, "3"},       {100, "AcDbLine"},
             {10, "0.25"},   {20, "0"},           {30, "0"},       {11, "1e10"},    {21, "1"},
             {31, "0"},      {0, "ENDSEC"},       {0, "EOF"}});
    auto db = readOk(data);
    std::string out = writeOk(*db);
    EXPECT_NE(out.find(" 10\n0.25\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" 11\n1e+10\n"), std::string::npos);
    EXPECT_NE(out.find(" 62\n3\n"), std::string::npos);
}

TEST(DxfReadWrite, SavingReplacesTheFileOrLeavesItAlone) {
    std::string dir = kxtest::makeTempDir();
    auto db = readOk(drawing(line("30")));
    KxString error;
    std::string path = dir + "/out.dxf";
    {
        // The enclosing block ends the stream's life, so the old content is on disk before the
        // save has to replace it.
        std::ofstream old(path);
        old << "old content";
    }
    ASSERT_TRUE(kxdxfWriteFile(*db, path, error)) << error.toUtf8();
    std::ifstream in(path);
    std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Equality with the text written to memory shows that nothing of the old content remains and
    // that both ways of writing agree.
    EXPECT_EQ(saved, writeOk(*db));

    std::string bad = dir + "/no-such-folder/out.dxf";
    EXPECT_FALSE(kxdxfWriteFile(*db, bad, error));
    // The error has to name the path that could not be written, so that a user can tell which save
    // failed.
    EXPECT_NE(error.toUtf8().find("no-such-folder/out.dxf"), std::string::npos) << error.toUtf8();
    EXPECT_FALSE(std::filesystem::exists(bad));
    // Nothing but the saved file is left in the folder.
    size_t files = 0;
    // Counts each entry of the folder. A temporary file left behind by the good save or the failed
    // one would raise the count above one.
    for (auto& e : std::filesystem::directory_iterator(dir)) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1u);
}
