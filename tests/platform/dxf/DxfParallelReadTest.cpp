// A large ENTITIES section is read on several threads: the drawing, its repairs and its errors must
// be those of a single reader, whatever the file throws at the helpers (records they must leave to
// the reader, pieces that start inside a sequence, comments, CR LF, a broken group far in).
#include <gtest/gtest.h>

#include "DxfMixedEntities.h"
#include "DxfTestFiles.h"
#include "dxf/KxDxfFile.h"

using namespace kxdxftest;

namespace {

struct ReadOutcome {
    std::string error, warnings, saved;
    std::string objects;  // every object's handle and class, in the order the database made them
};

ReadOutcome readWith(const std::string& text, unsigned threads) {
    kxdxfSetThreads(threads);
    KxDxfReadResult r = kxdxfReadBuffer(text, "big.dxf");
    ReadOutcome out;
    out.error = r.error.toUtf8();
    for (const KxString& w : r.warnings) out.warnings += w.toUtf8() + "\n";
    kxdxfSetThreads(1);
    KxString error;
    if (r.database) {
        r.database->forEachId([&](KxDbObjectId id) {
            out.objects +=
                id.handle().toString().toUtf8() + " " + id.stub()->object->isA()->name().toUtf8() + "\n";
        });
        EXPECT_TRUE(kxdxfWriteString(*r.database, out.saved, error)) << error.toUtf8();
    }
    kxdxfSetThreads(0);
    return out;
}

// Records a helper cannot make alone, each between two long runs of ordinary entities.
const std::string kAttributes =
    groups({{0, "INSERT"},
            {5, "9000"},
            {330, "1F"},
            {100, "AcDbEntity"},
            {8, "0"},
            {100, "AcDbBlockReference"},
            {66, "1"},
            {2, "NO_SUCH_BLOCK"},
            {10, "1.0"},
            {20, "2.0"},
            {30, "0.0"}}) +
    groups({{0, "ATTRIB"},
            {5, "9001"},
            {330, "9000"},
            {100, "AcDbEntity"},
            {8, "0"},
            {100, "AcDbText"},
            {10, "1.0"},
            {20, "2.0"},
            {30, "0.0"},
            {40, "2.5"},
            {1, "VALUE"},
            {100, "AcDbAttribute"},
            {2, "TAG"},
            {70, "0"}}) +
    groups({{0, "SEQEND"}, {5, "9002"}, {330, "9000"}, {100, "AcDbEntity"}, {8, "0"}});
// A polyface mesh is kept as its groups, and so are its vertices: enough of them that a piece of
// the section starts among them.
std::string mesh(int handle) {
    const std::string owner = hex(handle);
    std::string text = groups({{0, "POLYLINE"},
                               {5, owner},
                               {330, "1F"},
                               {100, "AcDbEntity"},
                               {8, "0"},
                               {100, "AcDbPolyFaceMesh"},
                               {66, "1"},
                               {10, "0.0"},
                               {20, "0.0"},
                               {30, "0.0"},
                               {70, "64"}});
    for (int v = 1; v <= 5000; ++v)
        text += groups({{0, "VERTEX"},
                        {5, hex(handle + v)},
                        {330, owner},
                        {100, "AcDbEntity"},
                        {8, "0"},
                        {100, "AcDbVertex"},
                        {100, "AcDbPolyFaceMeshVertex"},
                        {10, std::to_string(v)},
                        {20, "1.0"},
                        {30, "0.0"},
                        {70, "192"}});
    return text +
           groups({{0, "SEQEND"}, {5, hex(handle + 5001)}, {330, owner}, {100, "AcDbEntity"}, {8, "0"}});
}

// A line's own groups after its common ones, with `x1` as the end's x.
std::string lineGeometry(const std::string& x1 = "1.0") {
    return groups(
        {{100, "AcDbLine"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {11, x1}, {21, "1.0"}, {31, "0.0"}});
}

// An extension dictionary and a reactor read after the entity that names them.
const std::string kForward = groups({{0, "LINE"},
                                     {5, "9020"},
                                     {102, "{ACAD_XDICTIONARY"},
                                     {360, "9030"},
                                     {102, "}"},
                                     {102, "{ACAD_REACTORS"},
                                     {330, "9021"},
                                     {102, "}"},
                                     {330, "1F"},
                                     {100, "AcDbEntity"},
                                     {8, "0"}}) +
                             lineGeometry() + line("9021");
const std::string kForwardObjects =
    groups({{0, "DICTIONARY"}, {5, "9030"}, {330, "9020"}, {100, "AcDbDictionary"}, {281, "1"}});
// Repairs: a line without a handle, a handle taken twice, a decimal comma, a stray byte in UTF-8 text.
const std::string kRepairs = groups({{0, "LINE"}, {330, "1F"}, {100, "AcDbEntity"}, {8, "0"}}) +
                             lineGeometry("1,5") + line("1005") +
                             groups({{0, "TEXT"},
                                     {5, "9040"},
                                     {330, "1F"},
                                     {100, "AcDbEntity"},
                                     {8, "0"},
                                     {100, "AcDbText"},
                                     {10, "0.0"},
                                     {20, "0.0"},
                                     {30, "0.0"},
                                     {40, "1.0"},
                                     {1, "caf\xE9"},
                                     {100, "AcDbText"}});

std::string withFragment(const std::string& fragment, const std::string& objects = "") {
    return drawing(mixedEntities(4000) + fragment + mixedEntities(4000, 0x20000) + fragment +
                       mixedEntities(2000, 0x40000),
                   objects);
}

std::string withCrLf(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string withComments(const std::string& text) {
    // A comment before every hundredth entity.
    std::string out;
    size_t count = 0, from = 0;
    for (size_t at = text.find("\n0\nLINE\n"); at != std::string::npos;
         at = text.find("\n0\nLINE\n", at + 1)) {
        if (++count % 100) continue;
        out.append(text, from, at + 1 - from);
        out += "999\nwritten by hand\n";
        from = at + 1;
    }
    return out + text.substr(from);
}

TEST(DxfParallelRead, TheDrawingDoesNotDependOnTheThreads) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"plain entities", drawing(mixedEntities(10000))},
        {"attributes of a block reference the helpers leave", withFragment(kAttributes)},
        {"vertices of a polyface mesh",
         drawing(mixedEntities(3000) + mesh(0x60000) + mixedEntities(3000, 0x20000))},
        {"pointers to objects read later", withFragment(kForward, kForwardObjects)},
        {"repairs to report", withFragment(kRepairs)},
        {"CR LF line ends", withCrLf(drawing(mixedEntities(10000)))},
        {"comments between entities", withComments(drawing(mixedEntities(10000)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadOutcome one = readWith(c.text, 1);
        ASSERT_EQ(one.error, "");
        const uint64_t before = kxdxfEntitiesMadeAhead();
        const ReadOutcome many = readWith(c.text, 4);
        EXPECT_GT(kxdxfEntitiesMadeAhead() - before, 5000u);
        EXPECT_EQ(many.error, "");
        EXPECT_EQ(many.warnings, one.warnings);
        EXPECT_TRUE(many.objects == one.objects);
        ASSERT_EQ(many.saved.size(), one.saved.size());
        EXPECT_TRUE(many.saved == one.saved)
            << "first difference at byte "
            << std::mismatch(one.saved.begin(), one.saved.end(), many.saved.begin()).first -
                   one.saved.begin();
    }
}

TEST(DxfParallelRead, ABrokenFileIsReportedAsByOneReader) {
    // Late in the section, where a helper meets it first: a group code that is no number.
    std::string badGroup = drawing(mixedEntities(10000));
    const size_t at = badGroup.find("\n0\nLINE\n", badGroup.size() * 3 / 4);
    ASSERT_NE(at, std::string::npos);
    badGroup.insert(at + 1, "x7\n");
    // Two dictionaries, each the owner of the other, after enough objects that owners are checked
    // on several threads.
    const std::string loop = drawing(mixedEntities(20000), groups({{0, "DICTIONARY"},
                                                                   {5, "90040"},
                                                                   {330, "90041"},
                                                                   {100, "AcDbDictionary"},
                                                                   {0, "DICTIONARY"},
                                                                   {5, "90041"},
                                                                   {330, "90040"},
                                                                   {100, "AcDbDictionary"}}));
    // Cut off inside a record, with no end to the section.
    const std::string cut = drawing(mixedEntities(10000)).substr(0, badGroup.size() * 4 / 5);
    for (const std::string* text : {static_cast<const std::string*>(&badGroup), &loop, &cut}) {
        const ReadOutcome one = readWith(*text, 1);
        ASSERT_NE(one.error, "");
        EXPECT_EQ(readWith(*text, 4).error, one.error);
    }
}
}  // namespace
