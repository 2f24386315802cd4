// A table's name lookups follow erasing, bringing back and adding records of the same name.
#include <clocale>
#include <string>

#include "DbTestDrawing.h"

namespace {

KxDbObjectId lookup(KxDbDatabase& db, const wchar_t* name, bool getErased = false) {
    KxDbLayerTable* layers = nullptr;
    EXPECT_EQ(db.getSymbolTable(layers, KxDb::kForRead), Kxen::eOk);
    KxDbObjectId id;
    layers->getAt(name, id, getErased);
    layers->close();
    return id;
}

void setErased(KxDbObjectId id, bool erased) {
    kxtest::modify<KxDbObject>(id, [&](KxDbObject* o) { EXPECT_EQ(o->erase(erased), Kxen::eOk); });
}

TEST(SymbolTableIndex, LookupsFollowErasingBringingBackAndAddingAgain) {
    KxDbDatabase db;
    const KxDbObjectId first = kxtest::addRecord<KxDbLayerTable>(db, new KxDbLayerTableRecord, L"Walls");
    EXPECT_EQ(lookup(db, L"WALLS"), first);  // the index is built here

    setErased(first, true);
    EXPECT_TRUE(lookup(db, L"Walls").isNull());
    EXPECT_EQ(lookup(db, L"Walls", true), first);
    setErased(first, false);
    EXPECT_EQ(lookup(db, L"walls"), first);  // brought back: found without a rename

    setErased(first, true);
    const KxDbObjectId second = kxtest::addRecord<KxDbLayerTable>(db, new KxDbLayerTableRecord, L"wALLS");
    EXPECT_EQ(lookup(db, L"Walls"), second);
    EXPECT_EQ(lookup(db, L"Walls", true), second);  // a live record wins over an erased one
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

TEST(SymbolTableIndex, NamesBeyondAsciiMatchWithoutRegardToCase) {
    // Letters beyond ASCII fold by the character type of the locale, which the shell sets to UTF-8.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
    KxDbDatabase db;
    const KxDbObjectId id = kxtest::addRecord<KxDbLayerTable>(db, new KxDbLayerTableRecord, L"Ärger-Öl");
    EXPECT_EQ(lookup(db, L"ärger-öl"), id);
    EXPECT_EQ(lookup(db, L"ÄRGER-ÖL"), id);
    EXPECT_TRUE(lookup(db, L"Arger-Ol").isNull());
    std::setlocale(LC_CTYPE, previous.c_str());
}

TEST(SymbolTableIndex, ManyRecordsAddedOneByOneAreEachFound) {
    KxDbDatabase db;
    std::vector<KxDbObjectId> ids;
    for (int i = 0; i < 2000; ++i)
        ids.push_back(kxtest::addRecord<KxDbLayerTable>(db, new KxDbLayerTableRecord,
                                                        (L"L" + std::to_wstring(i)).c_str()));
    for (int i = 0; i < 2000; i += 97) EXPECT_EQ(lookup(db, (L"l" + std::to_wstring(i)).c_str()), ids[i]);
    EXPECT_TRUE(lookup(db, L"L2000").isNull());
}

}  // namespace

// The first lookup after a rename reads the table; the second builds the index: both answer alike.
TEST(SymbolTableIndex, LookupsBeforeAndAfterIndexingAgree) {
    for (bool getErased : {false, true}) {
        KxDbDatabase db;
        const KxDbObjectId a = kxtest::addRecord<KxDbLayerTable>(db, new KxDbLayerTableRecord, L"Walls");
        setErased(a, true);
        const KxDbObjectId b = kxtest::addRecord<KxDbLayerTable>(db, new KxDbLayerTableRecord, L"wALLS");
        const KxDbObjectId c = kxtest::addRecord<KxDbLayerTable>(db, new KxDbLayerTableRecord, L"Doors");
        auto rename = [&](const wchar_t* name) {
            kxtest::modify<KxDbLayerTableRecord>(c, [&](KxDbLayerTableRecord* r) { r->setName(name); });
        };
        rename(L"Windows");
        for (int asked = 0; asked < 2; ++asked) EXPECT_EQ(lookup(db, L"WALLS", getErased), b) << asked;
        setErased(b, true);
        rename(L"Gates");
        const KxDbObjectId expected = getErased ? a : KxDbObjectId();  // the first erased in table order
        for (int asked = 0; asked < 2; ++asked) EXPECT_EQ(lookup(db, L"walls", getErased), expected) << asked;
        for (int asked = 0; asked < 2; ++asked) EXPECT_EQ(lookup(db, L"gates", getErased), c) << asked;
        KX_EXPECT_NO_OPEN_OBJECTS(&db);
    }
}
