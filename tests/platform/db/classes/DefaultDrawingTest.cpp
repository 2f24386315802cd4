// What a new drawing holds.
#include "DbTestDrawing.h"

namespace {

// Looks a key up in a dictionary and gives a null id when the dictionary cannot be opened, so
// callers need only test the result for null. The dictionary is closed before returning, which the
// tests rely on when they check that nothing stays open.
KxDbObjectId entry(KxDbObjectId dictId, const wchar_t* key) {
    KxDbDictionary* d = nullptr;
    if (kxdbOpenObject(d, dictId, KxDb::kForRead) != Kxen::eOk) return {};
    KxDbObjectId id = d->getAt(key);
    d->close();
    return id;
}

TEST(DefaultDrawing, HasTheStandardTablesAndRecords) {
    KxDbDatabase db;
    struct Case {
        KxDbNameTable table;
        const wchar_t* name;
    };
    // Looked up in another case than stored: names compare without regard to case.
    for (const Case& c :
         {Case{KxDbNameTable::Layer, L"0"}, Case{KxDbNameTable::Linetype, L"BYBLOCK"},
          Case{KxDbNameTable::Linetype, L"bylayer"}, Case{KxDbNameTable::Linetype, L"CONTINUOUS"},
          Case{KxDbNameTable::TextStyle, L"STANDARD"}, Case{KxDbNameTable::DimStyle, L"STANDARD"},
          Case{KxDbNameTable::RegApp, L"acad"}, Case{KxDbNameTable::Viewport, L"*ACTIVE"},
          Case{KxDbNameTable::Block, L"*MODEL_SPACE"}, Case{KxDbNameTable::Block, L"*paper_space"}}) {
        // The table itself is checked first, so a missing table can be told from a missing record.
        EXPECT_FALSE(db.tableId(c.table).isNull());
        EXPECT_FALSE(db.getRecordId(c.table, c.name).isNull())
            << kxdbTableName(c.table) << " " << KxString(c.name).toUtf8();
    }
    // Walks every kind the library lists, which also covers tables without a row above.
    for (KxDbNameTable k : kxdbTableKinds()) EXPECT_FALSE(db.tableId(k).isNull()) << kxdbTableName(k);

    KxDbTextStyleTableRecord* style = nullptr;
    ASSERT_EQ(kxdbOpenObject(style, db.textstyle(), KxDb::kForRead), Kxen::eOk);
    EXPECT_EQ(style->getName(), L"Standard");  // spelled as drawings spell it
    style->close();

    // Model and paper space open and close like any block, and know their layouts.
    for (KxDbObjectId blockId : {db.modelSpaceId(), db.paperSpaceId()}) {
        KxDbBlockTableRecord* btr = nullptr;
        ASSERT_EQ(kxdbOpenObject(btr, blockId, KxDb::kForRead), Kxen::eOk);
        EXPECT_TRUE(btr->isLayout());
        // The names begin with an asterisk, yet these two blocks must not count as anonymous.
        EXPECT_FALSE(btr->isAnonymous());
        EXPECT_FALSE(btr->blockBeginId().isNull());
        EXPECT_FALSE(btr->blockEndId().isNull());
        // The begin and end objects checked just above exist, but they do not count as contents.
        EXPECT_TRUE(btr->isEmpty());
        KxDbLayout* layout = nullptr;
        ASSERT_EQ(kxdbOpenObject(layout, btr->getLayoutId(), KxDb::kForRead), Kxen::eOk);
        // The link is followed both ways: from the block to its layout and from the layout back to
        // the same block.
        EXPECT_EQ(layout->getBlockTableRecordId(), blockId);
        EXPECT_EQ(layout->getName(), blockId == db.modelSpaceId() ? L"Model" : L"Layout1");
        // Both objects are closed within the round, the layout before the block that led to it;
        // otherwise the check after the loop would find them open.
        layout->close();
        btr->close();
    }
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

TEST(DefaultDrawing, HasTheStandardDictionaries) {
    KxDbDatabase db;
    ASSERT_FALSE(db.namedObjectsDictionaryId().isNull());
    EXPECT_FALSE(db.groupDictionaryId().isNull());
    EXPECT_FALSE(entry(db.mLStyleDictionaryId(), L"Standard").isNull());
    EXPECT_FALSE(entry(db.tableStyleDictionaryId(), L"Standard").isNull());
    // The multileader styles are keyed under the host's own dictionary name.
    EXPECT_EQ(db.mleaderStyleDictionaryId(), entry(db.namedObjectsDictionaryId(), L"KXEN_MLEADERSTYLE"));
    EXPECT_FALSE(entry(db.mleaderStyleDictionaryId(), L"Standard").isNull());
    for (const wchar_t* m : {L"ByBlock", L"ByLayer", L"Global"})
        EXPECT_FALSE(entry(db.materialDictionaryId(), m).isNull()) << KxString(m).toUtf8();
    // The three shortcuts must give the same objects as a lookup by name, not merely objects of
    // the right kind.
    EXPECT_EQ(db.byLayerMaterial(), entry(db.materialDictionaryId(), L"ByLayer"));
    EXPECT_EQ(db.byBlockMaterial(), entry(db.materialDictionaryId(), L"ByBlock"));
    EXPECT_EQ(db.globalMaterial(), entry(db.materialDictionaryId(), L"Global"));
    for (const wchar_t* vs : {L"2dWireframe", L"Conceptual", L"Hidden", L"Realistic", L"Shaded"})
        EXPECT_FALSE(entry(db.visualStyleDictionaryId(), vs).isNull()) << KxString(vs).toUtf8();
    EXPECT_FALSE(entry(db.layoutDictionaryId(), L"Model").isNull());
    EXPECT_FALSE(entry(db.layoutDictionaryId(), L"Layout1").isNull());
    EXPECT_FALSE(db.detailViewStyleDictionaryId().isNull());
    EXPECT_FALSE(db.sectionViewStyleDictionaryId().isNull());

    KxDbDictionaryWithDefault* plot = nullptr;
    ASSERT_EQ(kxdbOpenObject(plot, db.plotStyleNameDictionaryId(), KxDb::kForRead), Kxen::eOk);
    // The default has to be the entry stored under Normal itself. Its class is then read from the
    // id, without opening the object.
    EXPECT_EQ(plot->defaultId(), plot->getAt(L"Normal"));
    EXPECT_EQ(plot->defaultId().objectClass(), KxDbPlaceHolder::desc());
    plot->close();
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

TEST(DefaultDrawing, CurrentObjectsAreTheStandardOnes) {
    KxDbDatabase db;
    EXPECT_EQ(db.clayer(), db.layerZero());
    EXPECT_EQ(db.celtype(), db.byLayerLinetype());
    EXPECT_EQ(db.textstyle(), db.getRecordId(KxDbNameTable::TextStyle, L"Standard"));
    EXPECT_EQ(db.dimstyle(), db.getRecordId(KxDbNameTable::DimStyle, L"Standard"));
    // The current multiline style has no table record behind it; it is compared with a dictionary
    // entry, as are the multileader and table styles below.
    EXPECT_EQ(db.cmlstyleID(), entry(db.mLStyleDictionaryId(), L"Standard"));
    EXPECT_EQ(db.cmaterial(), db.byLayerMaterial());
    EXPECT_EQ(db.mleaderstyle(), entry(db.mleaderStyleDictionaryId(), L"Standard"));
    EXPECT_EQ(db.tablestyle(), entry(db.tableStyleDictionaryId(), L"Standard"));
    EXPECT_FALSE(db.detailViewStyle().isNull());
    EXPECT_FALSE(db.sectionViewStyle().isNull());
    // A null id is the right answer here: a new drawing names no arrow block for its dimensions.
    EXPECT_TRUE(db.dimblk().isNull());
    EXPECT_EQ(db.dxfVersion(), KxDbDxfVersion::R2018);
    EXPECT_FALSE(db.isPartiallyOpened());

    KxDbReferenceList refs;
    // The header's references are gathered once, and each current object must appear among them as
    // a hard pointer. An id left out here would go unnoticed by code that finds out through this
    // list what is still in use.
    db.getHeaderReferences(refs);
    for (KxDbObjectId id : {db.clayer(), db.celtype(), db.textstyle(), db.dimstyle(), db.cmlstyleID(),
                            db.cmaterial(), db.mleaderstyle(), db.tablestyle()})
        EXPECT_TRUE(kxtest::hasRef(refs, id, kHardPointerRef));

    // A current object must belong to the database and be alive.
    KxDbDatabase other;
    // Layer 0 of another drawing is a valid id, so the refusal comes from its database alone.
    EXPECT_EQ(db.setClayer(other.layerZero()), Kxen::eWrongDatabase);
    KxDbObjectId layer = kxtest::addRecord<KxDbLayerTable>(db, new KxDbLayerTableRecord, L"Walls");
    EXPECT_EQ(db.setClayer(layer), Kxen::eOk);
    EXPECT_EQ(db.clayer(), layer);
    // The return value counts the header entries changed. Only the current layer pointed to Walls,
    // so it is 1, and layer 0 is current again afterwards.
    EXPECT_EQ(db.replaceHeaderReference(layer, db.layerZero()), 1);
    EXPECT_EQ(db.clayer(), db.layerZero());
}

TEST(DefaultDrawing, ClassesAreFoundByTheirDxfNames) {
    struct Case {
        const wchar_t* dxfName;
        KxRxClass* cls;
    };
    // The last row is a name no class has. For it the lookup must give null, and the creation step
    // is skipped.
    for (const Case& c :
         {Case{L"LINE", KxDbLine::desc()}, Case{L"LWPOLYLINE", KxDbPolyline::desc()},
          Case{L"BLOCK_RECORD", KxDbBlockTableRecord::desc()}, Case{L"INSERT", KxDbBlockReference::desc()},
          Case{L"DICTIONARY", KxDbDictionary::desc()},
          Case{L"ACDBDICTIONARYWDFLT", KxDbDictionaryWithDefault::desc()},
          Case{L"ACDBDETAILVIEWSTYLE", KxDbDetailViewStyle::desc()},
          Case{L"MULTILEADER", KxDbMLeader::desc()}, Case{L"NOT_A_CLASS", nullptr}}) {
        EXPECT_EQ(kxdbClassForDxf(c.dxfName), c.cls) << KxString(c.dxfName).toUtf8();
        if (c.cls) {
            // A lookup is of use to a reader only if the class can make an object, so one is
            // created from each class found. The unique_ptr deletes it again, since it joins no
            // database.
            std::unique_ptr<KxRxObject> made(c.cls->create());
            EXPECT_NE(made, nullptr) << KxString(c.dxfName).toUtf8();
        }
    }
    // Types that stand for several classes are told apart by their groups.
    KxDbDxfTags flags3d{KxDbDxfTag(70, int64_t(8))}, vertex3d{KxDbDxfTag(70, int64_t(32))},
        layerTable{KxDbDxfTag(2, std::string("LAYER"))};
    // Without groups to look at, POLYLINE falls back to the 2d class.
    EXPECT_EQ(kxdbClassForDxf(L"POLYLINE"), KxDb2dPolyline::desc());
    // The value 8 in group 70 marks a 3d polyline, as 32 marks a vertex of one. The groups are
    // passed by pointer, so a caller that has none can leave them out.
    EXPECT_EQ(kxdbClassForDxf(L"POLYLINE", &flags3d), KxDb3dPolyline::desc());
    EXPECT_EQ(kxdbClassForDxf(L"VERTEX", &vertex3d), KxDb3dPolylineVertex::desc());
    // TABLE says nothing about the kind of table; the name in group 2 decides.
    EXPECT_EQ(kxdbClassForDxf(L"TABLE", &layerTable), KxDbLayerTable::desc());
    // The class keeps its own name, which differs from the DXF name ACDBDETAILVIEWSTYLE it was
    // found by above.
    EXPECT_EQ(KxDbDetailViewStyle::desc()->name(), L"KxDbDetailViewStyle");
    EXPECT_EQ(KxDbSectionViewStyle::desc()->name(), L"KxDbSectionViewStyle");
}

}  // namespace
