/*
 * Builds small drawings and checks what DbPurgeHelper::collectIdsForPurging offers for a mask of
 * object types and a name pattern. The tests go through collect, which also checks that no object
 * stays open, and namesOf, which turns the ids into names that can be compared as a set. The table
 * index returned beside the ids tells whether anything was found.
 */
#include <gtest/gtest.h>

#include <set>

#include "PurgeTestDrawing.h"
#include "db/purge/DbPurgeHelper.h"
#include "rx/KxRxVariablesDictionary.h"

namespace {
using kxtest::PurgeDrawing;
// TableListsEveryTypeOnce holds this mask equal to the union of the types in the purge table, so a
// type added there has to be added here.
constexpr unsigned int kAll = 0x71DFF | DbPurgeHelper::kRegApps;

// Prefixes keep the kinds apart: a shape file style has its file name listed after "shape:", a
// dictionary member its key after "entry:". Other symbol table records go by their plain name.
std::set<KxString> namesOf(const KxDbObjectIdArray& ids) {
    std::set<KxString> names;
    for (KxDbObjectId id : ids) {
        KxDbObjectPointer<KxDbObject> obj(id, KxDb::kForRead);
        if (auto* rec = KxDbSymbolTableRecord::cast(obj.object())) {
            auto* style = KxDbTextStyleTableRecord::cast(rec);
            names.insert(style && style->isShapeFile() ? KxString(L"shape:" + style->fileName()) : rec->name());
        } else if (obj) {
            // A dictionary member does not carry its name, so the key is looked up in its owner.
            KxDbObjectPointer<KxDbDictionary> dict(obj->ownerId(), KxDb::kForRead);
            KxString key;
            if (dict) dict->nameAt(id, key);
            names.insert(L"entry:" + key);
        }
    }
    return names;
}

KxDbObjectIdArray collect(KxDbDatabase* db, unsigned int mask, const wchar_t* pattern, int& tableIndex) {
    KxDbObjectIdArray ids, none;
    EXPECT_EQ(DbPurgeHelper::collectIdsForPurging(db, mask, none, pattern, ids, tableIndex), Kxen::eOk);
    KX_EXPECT_NO_OPEN_OBJECTS(db);
    return ids;
}

TEST(PurgeHelper, TableListsEveryTypeOnce) {
    unsigned int seen = 0;
    for (int i = 0; i < DbPurgeHelper::purgeTablesNumOfEntries(); ++i) {
        unsigned int bit = DbPurgeHelper::purgeTables()[i].type;
        EXPECT_EQ(seen & bit, 0u) << "type listed twice: " << bit;
        seen |= bit;
    }
    EXPECT_EQ(seen, kAll);
}

TEST(PurgeHelper, NeverOffersWhatMustStay) {
    PurgeDrawing d;
    d.layer(L"L1");
    d.layer(L"DEFPOINTS");
    KxDbObjectId current = d.layer(L"Current");
    ASSERT_EQ(d.db->setClayer(current), Kxen::eOk);
    d.linetype(L"DASHED");
    d.textStyle(L"Notes");
    d.block(L"Door");
    d.regApp(L"MYAPP");

    // Starts at a value other than -1, so the check below proves that the call wrote it.
    int tableIndex = 7;
    std::set<KxString> names = namesOf(collect(d.db.get(), kAll, nullptr, tableIndex));
    EXPECT_EQ(tableIndex, -1);
    for (const wchar_t* offered : {L"L1", L"DASHED", L"Notes", L"Door", L"MYAPP"})
        EXPECT_TRUE(names.count(offered)) << KxString(offered).toUtf8();
    // Current is here because the header uses it; the other names are fixtures of a drawing and
    // stay even when nothing refers to them.
    for (const wchar_t* stays : {L"0", L"DEFPOINTS", L"Current", L"Standard", L"ByLayer", L"ByBlock",
                                 L"Continuous", L"*Model_Space", L"*Paper_Space", L"ACAD"})
        EXPECT_FALSE(names.count(stays)) << KxString(stays).toUtf8();
}

TEST(PurgeHelper, PatternSelectsNamesAndReportsTheFirstTypeWhenNothingMatches) {
    PurgeDrawing d;
    d.layer(L"Wall-1");
    d.layer(L"wall-2");
    d.layer(L"Door");
    int tableIndex = 0;
    std::set<KxString> names = namesOf(collect(d.db.get(), DbPurgeHelper::kLayers, L"WALL*", tableIndex));
    // Matching ignores case, but the names come back in their own spelling.
    EXPECT_EQ(names, (std::set<KxString>{L"Wall-1", L"wall-2"}));

    KxDbObjectIdArray ids =
        collect(d.db.get(), DbPurgeHelper::kLayers | DbPurgeHelper::kLinetypes, L"NOPE", tableIndex);
    EXPECT_TRUE(ids.isEmpty());
    // Stops the test before a negative index could reach the table. With no match the index names
    // the first requested type, layers, and not linetypes.
    ASSERT_GE(tableIndex, 0);
    EXPECT_EQ(DbPurgeHelper::purgeTables()[tableIndex].type, DbPurgeHelper::kLayers);
}

TEST(PurgeHelper, ShapeFilesGoOnlyAsShapes) {
    PurgeDrawing d;
    d.textStyle(L"Notes");
    // The last argument marks the style as a shape file. Such a style is offered under kShapes by
    // its file, and must not show up under kTextStyles.
    d.textStyle(L"ShapeStyle", L"ltypeshp.shx", true);
    int tableIndex = 0;
    EXPECT_EQ(namesOf(collect(d.db.get(), DbPurgeHelper::kTextStyles, nullptr, tableIndex)),
              (std::set<KxString>{L"Notes"}));
    EXPECT_EQ(namesOf(collect(d.db.get(), DbPurgeHelper::kShapes, nullptr, tableIndex)),
              (std::set<KxString>{L"shape:ltypeshp.shx"}));
}

// No object refers to either group; what keeps FULL is the member it holds, so EMPTY alone is
// offered.
TEST(PurgeHelper, GroupsWithMembersStay) {
    PurgeDrawing d;
    KxDbObjectId member = d.line();
    KxDbObjectId fullId = d.dictionaryEntry(KXDB_GROUP_DICTIONARY, L"FULL", new KxDbGroup);
    {
        KxDbObjectPointer<KxDbGroup> g(fullId, KxDb::kForWrite);
        ASSERT_TRUE(g);
        g->append(member);
    }
    d.dictionaryEntry(KXDB_GROUP_DICTIONARY, L"EMPTY", new KxDbGroup);
    int tableIndex = 0;
    EXPECT_EQ(namesOf(collect(d.db.get(), DbPurgeHelper::kGroups, nullptr, tableIndex)),
              (std::set<KxString>{L"entry:EMPTY"}));
}

TEST(PurgeHelper, ExternalReferenceRecordsOnlyWithPurgeXref) {
    PurgeDrawing d;
    KxDbObjectId dep = d.layer(L"SITE|Trees");
    {
        KxDbObjectPointer<KxDbLayerTableRecord> rec(dep, KxDb::kForWrite);
        // Bit 16 marks a record that depends on an external reference; the other flags are kept.
        rec->setFlags(rec->flags() | 16);
    }
    int tableIndex = 0;
    KxRxVariablesDictionary::addInt16(L"PURGEXREF", 0, 0, 1);
    EXPECT_TRUE(collect(d.db.get(), DbPurgeHelper::kLayers, nullptr, tableIndex).isEmpty());
    KxRxVariablesDictionary::setInt16(L"PURGEXREF", 1);
    EXPECT_EQ(namesOf(collect(d.db.get(), DbPurgeHelper::kLayers, nullptr, tableIndex)),
              (std::set<KxString>{L"SITE|Trees"}));
    // The variable does not belong to the drawing, so it is put back for the tests that follow.
    KxRxVariablesDictionary::setInt16(L"PURGEXREF", 0);
}
}  // namespace
