// What every object carries besides its fields: extension dictionary, extended data, copies,
// and the database's kept header variables.
#include "DbTestDrawing.h"

namespace {

// The dictionary hangs on the line in both directions: the line reports a hard ownership reference
// to it, and the dictionary names the line as its owner. A clone takes the geometry, layer, color
// and extended data, but not the dictionary.
TEST(ObjectData, ExtensionDictionaryIsOwnedAndCopiesLeaveItBehind) {
    KxDbDatabase db;
    KxDbObjectId app = kxtest::addRecord<KxDbRegAppTable>(db, new KxDbRegAppTableRecord, L"MYAPP");
    KxDbObjectId walls = kxtest::addRecord<KxDbLayerTable>(db, new KxDbLayerTableRecord, L"Walls");
    auto* line = new KxDbLine({0, 0, 0}, {3, 4, 0});
    line->setLayer(walls);
    line->setColorIndex(1);
    // Group 1001 holds the id of the application's record rather than its name, so that record has
    // to be in the database before this call.
    line->setXData({KxDbDxfTag(1001, app), KxDbDxfTag(1070, int64_t(5))});
    KxDbObjectId id = kxtest::appendToModel(db, line);

    KxDbObjectId xdict;
    kxtest::modify<KxDbLine>(id, [&](KxDbLine* l) {
        EXPECT_EQ(l->createExtensionDictionary(), Kxen::eOk);
        // A second request is refused, and the id read afterwards must still lead to a dictionary
        // owned by this line.
        EXPECT_EQ(l->createExtensionDictionary(), Kxen::eAlreadyInDb);
        xdict = l->extensionDictionary();
    });
    ASSERT_FALSE(xdict.isNull());
    KxDbDictionary* d = nullptr;
    ASSERT_EQ(kxdbOpenObject(d, xdict, KxDb::kForRead), Kxen::eOk);
    EXPECT_EQ(d->ownerId(), id);
    d->close();
    EXPECT_NE(db.namedObjectsDictionaryId(), xdict);

    KxDbLine* l = nullptr;
    ASSERT_EQ(kxdbOpenObject(l, id, KxDb::kForRead), Kxen::eOk);
    KxDbReferenceList refs;
    l->getReferences(refs);
    EXPECT_TRUE(kxtest::hasRef(refs, xdict, kHardOwnershipRef));
    // The clone is taken while the line is open for read. It belongs to no database and has no
    // owner, so the unique_ptr is what frees it.
    std::unique_ptr<KxDbObject> copy(l->clone());
    l->close();
    auto* c = KxDbLine::cast(copy.get());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->database(), nullptr);
    EXPECT_TRUE(c->ownerId().isNull());
    EXPECT_EQ(c->endPoint(), KxGePoint3d(3, 4, 0));
    EXPECT_EQ(c->layerId(), walls);
    EXPECT_EQ(c->colorIndex(), 1);
    ASSERT_NE(c->xData(), nullptr);
    // Compares the tags themselves, not the pointers, with those of the source line.
    EXPECT_EQ(*c->xData(), *line->xData());
    EXPECT_TRUE(c->extensionDictionary().isNull());
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

TEST(ObjectData, KeptHeaderVariablesAndTheirReferences) {
    KxDbDatabase db;
    KxDbObjectId style = kxtest::addRecord<KxDbTextStyleTable>(db, new KxDbTextStyleTableRecord, L"Notes");
    db.setHeaderVar(L"$INSUNITS", {KxDbDxfTag(70, int64_t(4))});
    db.setHeaderVar(L"$SOMEPOINTER", {KxDbDxfTag(340, style)});
    // This replaces the value 4 stored under the upper-case name instead of adding a third
    // variable, so the count stays at 2 and the lookup below gives 6.
    db.setHeaderVar(L"$insunits", {KxDbDxfTag(70, int64_t(6))});  // names compare without case
    ASSERT_EQ(db.headerVars().size(), 2u);
    ASSERT_NE(db.headerVar(L"$INSUNITS"), nullptr);
    EXPECT_EQ(db.headerVar(L"$INSUNITS")->front().asInt(), 6);
    KxDbReferenceList refs;
    db.getHeaderReferences(refs);
    // The style is referenced only through the 340 tag of a kept variable, and it must still be
    // reported, as a hard pointer.
    EXPECT_TRUE(kxtest::hasRef(refs, style, kHardPointerRef));
    EXPECT_TRUE(db.removeHeaderVar(L"$SOMEPOINTER"));
    // Removing a name that is no longer there returns false and is otherwise harmless.
    EXPECT_FALSE(db.removeHeaderVar(L"$SOMEPOINTER"));
    EXPECT_EQ(db.headerVar(L"$SOMEPOINTER"), nullptr);

    // The header variables that name current objects, with the codes DXF writes them with.
    bool sawLayer = false;
    for (const KxDbHeaderObjectVar& v : KxDbDatabase::headerObjectVars()) {
        if (std::wstring_view(v.name) != L"$CLAYER") continue;
        sawLayer = true;
        EXPECT_EQ(v.code, 8);
        EXPECT_EQ(v.table, KxDbNameTable::Layer);
        // The table entry holds a pointer to a member function, called here on db; it must give
        // the same id as the direct getter.
        EXPECT_EQ((db.*v.get)(), db.clayer());
    }
    // Without this flag the test would pass even if the table had no $CLAYER entry, since the loop
    // would skip everything.
    EXPECT_TRUE(sawLayer);
}

}  // namespace
