// What objects report as their references, by kind.
#include "DbTestDrawing.h"
#include "db/KxDbRawObject.h"

namespace {

KxDbReferenceList refsOf(KxDbObjectId id) {
    KxDbReferenceList refs;
    KxDbObject* o = nullptr;
    if (kxdbOpenObject(o, id, KxDb::kForRead, true) != Kxen::eOk) return refs;
    o->getReferences(refs);
    o->close();
    return refs;
}

TEST(References, EntityPropertiesAreHardPointers) {
    KxDbDatabase db;
    KxDbObjectId layer = kxtest::addRecord<KxDbLayerTable>(db, new KxDbLayerTableRecord, L"Walls");
    KxDbObjectId dashed = kxtest::addRecord<KxDbLinetypeTable>(db, new KxDbLinetypeTableRecord, L"Dashed");
    KxDbObjectId app = kxtest::addRecord<KxDbRegAppTable>(db, new KxDbRegAppTableRecord, L"MYAPP");
    auto* line = new KxDbLine({0, 0, 0}, {1, 0, 0});
    line->setLayer(layer);
    line->setLinetype(dashed);
    line->setXData({KxDbDxfTag(1001, app), KxDbDxfTag(1000, std::string("note"))});
    KxDbObjectId id = kxtest::appendToModel(db, line);

    KxDbReferenceList refs = refsOf(id);
    EXPECT_TRUE(kxtest::hasRef(refs, layer, kHardPointerRef));
    EXPECT_TRUE(kxtest::hasRef(refs, dashed, kHardPointerRef));
    EXPECT_TRUE(kxtest::hasRef(refs, app, kHardPointerRef));  // the extended data's application
    EXPECT_FALSE(kxtest::hasRef(refs, db.modelSpaceId(), kHardPointerRef));

    // A plain entity names its layer ("0") but no linetype or material of its own.
    KxDbObjectId plain = kxtest::appendToModel(db, new KxDbPoint({0, 0, 0}));
    refs = refsOf(plain);
    EXPECT_TRUE(kxtest::hasRef(refs, db.layerZero(), kHardPointerRef));
    EXPECT_FALSE(kxtest::hasRef(refs, db.byLayerLinetype(), kHardPointerRef));

    // Redirecting a reference, as a hard purge does.
    kxtest::modify<KxDbLine>(id,
                             [&](KxDbLine* l) { EXPECT_EQ(l->replaceReference(layer, db.layerZero()), 1); });
    refs = refsOf(id);
    EXPECT_FALSE(kxtest::hasRef(refs, layer, kHardPointerRef));
    EXPECT_TRUE(kxtest::hasRef(refs, db.layerZero(), kHardPointerRef));
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

TEST(References, ContainersOwnTheirMembers) {
    KxDbDatabase db;
    KxDbObjectId line = kxtest::appendToModel(db, new KxDbLine({0, 0, 0}, {1, 0, 0}));
    KxDbReferenceList refs = refsOf(db.modelSpaceId());
    EXPECT_TRUE(kxtest::hasRef(refs, line, kHardOwnershipRef));
    EXPECT_TRUE(kxtest::hasRef(refs, db.layerZero(), kHardOwnershipRef) == false);

    refs = refsOf(db.layerTableId());
    EXPECT_TRUE(kxtest::hasRef(refs, db.layerZero(), kHardOwnershipRef));
    // The dimension-style table lists its records in DXF, but owns them rather than pointing at them.
    refs = refsOf(db.dimStyleTableId());
    EXPECT_TRUE(kxtest::hasRef(refs, db.dimstyle(), kHardOwnershipRef));
    EXPECT_FALSE(kxtest::hasRef(refs, db.dimstyle(), kHardPointerRef));

    // Dictionary entries: soft ownership, hard with the hard-owner flag.
    refs = refsOf(db.namedObjectsDictionaryId());
    EXPECT_TRUE(kxtest::hasRef(refs, db.groupDictionaryId(), kSoftOwnershipRef));
    kxtest::modify<KxDbDictionary>(db.namedObjectsDictionaryId(),
                                   [](KxDbDictionary* d) { d->setTreatElementsAsHard(true); });
    refs = refsOf(db.namedObjectsDictionaryId());
    EXPECT_TRUE(kxtest::hasRef(refs, db.groupDictionaryId(), kHardOwnershipRef));

    // A layer points at its linetype; the plot-style dictionary at its default.
    refs = refsOf(db.layerZero());
    EXPECT_TRUE(kxtest::hasRef(refs, db.continuousLinetype(), kHardPointerRef));
    KxDbDictionaryWithDefault* plot = nullptr;
    ASSERT_EQ(kxdbOpenObject(plot, db.plotStyleNameDictionaryId(), KxDb::kForRead), Kxen::eOk);
    KxDbObjectId normal = plot->defaultId();
    plot->close();
    refs = refsOf(db.plotStyleNameDictionaryId());
    EXPECT_TRUE(kxtest::hasRef(refs, normal, kHardPointerRef));
    EXPECT_TRUE(kxtest::hasRef(refs, normal, kSoftOwnershipRef));
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

TEST(References, GroupsBlocksAndStyles) {
    KxDbDatabase db;
    KxDbObjectId block = kxtest::addRecord<KxDbBlockTable>(db, new KxDbBlockTableRecord, L"Door");
    KxDbObjectId ref = kxtest::appendToModel(db, new KxDbBlockReference({0, 0, 0}, block));
    EXPECT_TRUE(kxtest::hasRef(refsOf(ref), block, kHardPointerRef));

    KxDbObjectId group;
    {
        KxDbDictionary* groups = nullptr;
        ASSERT_EQ(db.getGroupDictionary(groups, KxDb::kForWrite), Kxen::eOk);
        auto* g = new KxDbGroup;
        g->append(ref);
        groups->setAt(L"G1", g, group);
        groups->close();
    }
    EXPECT_TRUE(kxtest::hasRef(refsOf(group), ref, kHardPointerRef));
    kxtest::modify<KxDbEntity>(ref, [](KxDbEntity* e) { e->erase(); });
    KxDbGroup* g = nullptr;
    ASSERT_EQ(kxdbOpenObject(g, group, KxDb::kForRead), Kxen::eOk);
    EXPECT_EQ(g->numEntities(), 0u);  // erased members do not count
    g->close();

    // The dimension style's arrow block and a multiline style's element linetype.
    kxtest::modify<KxDbDimStyleTableRecord>(db.dimstyle(),
                                            [&](KxDbDimStyleTableRecord* d) { d->setDimblk(block); });
    EXPECT_TRUE(kxtest::hasRef(refsOf(db.dimstyle()), block, kHardPointerRef));
    KxDbObjectId dashed = kxtest::addRecord<KxDbLinetypeTable>(db, new KxDbLinetypeTableRecord, L"DASHED");
    kxtest::modify<KxDbMlineStyle>(db.cmlstyleID(),
                                   [](KxDbMlineStyle* m) { m->addElement(0, 256, L"dashed"); });
    EXPECT_TRUE(kxtest::hasRef(refsOf(db.cmlstyleID()), dashed, kHardPointerRef));
    kxtest::modify<KxDbMlineStyle>(db.cmlstyleID(), [&](KxDbMlineStyle* m) {
        EXPECT_EQ(m->replaceReference(dashed, db.continuousLinetype()), 1);
        EXPECT_EQ(m->elements().back().linetype, L"Continuous");
    });
    EXPECT_FALSE(kxtest::hasRef(refsOf(db.cmlstyleID()), dashed, kHardPointerRef));

    // A multileader's style follows its context data, whose own 340 groups are not the style.
    auto* ml = new KxDbMLeader;
    const uint16_t sec = static_cast<uint16_t>(KxDbEntity::classDxf()->sections.size());
    KxDbObjectId textStyle = db.textstyle();
    ml->extra().keptTags = {{sec, 0xFFFF, KxDbDxfTag(300, std::string("CONTEXT_DATA{"))},
                            {sec, 0xFFFF, KxDbDxfTag(340, textStyle)},
                            {sec, 0xFFFF, KxDbDxfTag(301, std::string("}"))},
                            {sec, 0xFFFF, KxDbDxfTag(340, db.mleaderstyle())}};
    EXPECT_EQ(ml->MLeaderStyle(), db.mleaderstyle());
    KxDbObjectId mlId = kxtest::appendToModel(db, ml);
    EXPECT_TRUE(kxtest::hasRef(refsOf(mlId), db.mleaderstyle(), kHardPointerRef));
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

}  // namespace

// A kept object's text that names a record is a use of that record, by the kind of object and
// the group; text in other groups, and names of no record, are not.
namespace {
TEST(References, KeptObjectsNameRecordsByTheirGroups) {
    KxDbDatabase db;
    KxDbObjectId block = kxtest::addRecord<KxDbBlockTable>(db, new KxDbBlockTableRecord, L"*D1");
    KxDbObjectId style = kxtest::addRecord<KxDbDimStyleTable>(db, new KxDbDimStyleTableRecord, L"ArcStyle");
    KxDbObjectId layer = kxtest::addRecord<KxDbLayerTable>(db, new KxDbLayerTableRecord, L"Dims");
    KxDbObjectId text = kxtest::addRecord<KxDbTextStyleTable>(db, new KxDbTextStyleTableRecord, L"Notes");
    KxDbObjectId app = kxtest::addRecord<KxDbRegAppTable>(db, new KxDbRegAppTableRecord, L"MYAPP");
    struct Case {
        const char* type;
        int code;
        const char* name;
        KxDbObjectId expected;  // null: no reference
    };
    const Case cases[] = {
        {"ARC_DIMENSION", 2, "*d1", block},  // names fold case as the tables do
        {"LARGE_RADIAL_DIMENSION", 2, "*D1", block},
        {"ARC_DIMENSION", 3, "ArcStyle", style},
        {"ACAD_TABLE", 2, "*D1", block},
        {"SOMETHING_NEW", 8, "Dims", layer},
        {"SOMETHING_NEW", 7, "Notes", text},
        {"SOMETHING_NEW", 1001, "MYAPP", app},
        {"SOMETHING_NEW", 2, "*D1", KxDbObjectId()},   // group 2 names a block only for some kinds
        {"MTEXT", 3, "ArcStyle", KxDbObjectId()},      // group 3 of a text is text
        {"ARC_DIMENSION", 2, "*D99", KxDbObjectId()},  // no such block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.code) + " " + c.name);
        auto* raw = new KxDbRawEntity(c.type);
        raw->appendString(c.code, c.name);
        KxDbObjectId id = kxtest::appendToModel(db, raw);
        KxDbReferenceList refs = refsOf(id);
        for (KxDbObjectId record : {block, style, layer, text, app})
            EXPECT_EQ(kxtest::hasRef(refs, record, kHardPointerRef), record == c.expected);
    }
    // A hard purge's redirect turns the text into a reference to the new record.
    auto* raw = new KxDbRawEntity("ARC_DIMENSION");
    raw->appendString(2, "*D1");
    KxDbObjectId id = kxtest::appendToModel(db, raw);
    KxDbObjectId other = kxtest::addRecord<KxDbBlockTable>(db, new KxDbBlockTableRecord, L"*D2");
    kxtest::modify<KxDbRawEntity>(id,
                                  [&](KxDbRawEntity* e) { EXPECT_EQ(e->replaceReference(block, other), 1); });
    KxDbReferenceList refs = refsOf(id);
    EXPECT_FALSE(kxtest::hasRef(refs, block, kHardPointerRef));
    EXPECT_TRUE(kxtest::hasRef(refs, other, kHardPointerRef));
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}
}  // namespace
