// What the new entity classes refer to, and what their entity data shows: an associative hatch
// names its boundary objects (and lets the hard purge redirect them), a multiline its style, a
// leader its dimension style and annotation; repeated groups are listed in file order.
#include "EntityFixture.h"
#include "db/KxDbEntityData.h"
#include "db/KxDbStyles.h"

namespace {
using namespace kxtest;

// One boundary path, given as a closed polyline of three vertices without bulges. Group 97
// announces one source object and 330 names it by its handle, 3A1; 98 announces one seed point, at
// (1, 1). The counts must match the groups that follow them, or the path cannot be read.
const Groups kAssociativeHatch =
    Groups{{100, "AcDbHatch"}} + point(10, 0, 0) + point(210, 0, 0, 1) +
    Groups{{2, "SOLID"}, {70, "1"},    {71, "1"}, {91, "1"}, {92, "7"}, {72, "0"}, {73, "1"},
           {93, "3"},    {10, "0"},    {20, "0"}, {10, "5"}, {20, "0"}, {10, "5"}, {20, "5"},
           {97, "1"},    {330, "3A1"}, {75, "1"}, {76, "1"}, {98, "1"}, {10, "1"}, {20, "1"}};
// The same triangle as the path in the hatch, so the boundary object and the stored path agree.
const Groups kOutline = Groups{{100, "AcDbPolyline"},
                               {90, "3"},
                               {70, "1"},
                               {10, "0"},
                               {20, "0"},
                               {10, "5"},
                               {20, "0"},
                               {10, "5"},
                               {20, "5"}};

TEST(EntityClassReferences, AnAssociativeHatchNamesItsBoundaryAndTheNameCanBeRedirected) {
    auto db = drawingWith({{"LWPOLYLINE", "3A1", kOutline}, {"HATCH", "3A0", kAssociativeHatch}});
    ASSERT_NE(db, nullptr);
    auto* hatch = KxDbHatch::cast(entityOf(*db));
    KxDbEntity* outline = entityOf(*db, 0x3A1);
    ASSERT_TRUE(hatch && outline);
    EXPECT_TRUE(hatch->associative());
    // The handle 3A1 of the file has become the object id of the polyline.
    EXPECT_EQ(hatch->sourceBoundaryIds(), std::vector<KxDbObjectId>{outline->objectId()});
    // The lambda fills a fresh list so that the whole check is one expression. The reference is a
    // soft pointer: the hatch names its boundary but does not keep it alive.
    EXPECT_TRUE(hasRef(
        [&] {
            KxDbReferenceList refs;
            hatch->getReferences(refs);
            return refs;
        }(),
        outline->objectId(), kSoftPointerRef));
    EXPECT_EQ(hatch->numLoops(), 1);
    // Stops the test if the count is wrong, because the next line reads element 0.
    ASSERT_EQ(hatch->seedPoints().size(), 1u);
    EXPECT_EQ(hatch->seedPoints()[0], KxGePoint3d(1, 1, 0));

    // The hard purge redirects what refers to an erased object: here to nothing.
    EXPECT_EQ(hatch->replaceReference(outline->objectId(), KxDbObjectId()), 1);
    EXPECT_TRUE(hatch->sourceBoundaryIds().empty());
    std::string text;
    KxString error;
    ASSERT_TRUE(kxdxfWriteString(*db, text, error)) << error.toUtf8();
    // Group 330 is still written, now with handle 0, right before group 75. Were it dropped, the
    // count 1 in group 97 would announce a handle that is not there.
    EXPECT_NE(text.find("330\n0\n 75\n"), std::string::npos) << "the boundary keeps its place and count";
}

TEST(EntityClassReferences, MultilinesAndLeadersReferToTheirStylesAndAnnotations) {
    auto db = drawingWith(
        {{"MTEXT", "3A1", Groups{{100, "AcDbMText"}} + point(10, 4, 2) + Groups{{40, "1"}, {1, "note"}}},
         {"LEADER", "3A0",
          Groups{{100, "AcDbLeader"}, {3, "Standard"}, {73, "0"}, {76, "2"}} + point(10, 0, 0) +
              point(10, 4, 2) + Groups{{340, "3A1"}}},
         {"MLINE", "3A2", mlineHead(1, 0) + point(11, 0, 0) + point(12, 1, 0) + point(13, 0, 1)}});
    ASSERT_NE(db, nullptr);
    auto* leader = KxDbLeader::cast(entityOf(*db));
    KxDbEntity* text = entityOf(*db, 0x3A1);
    ASSERT_TRUE(leader && text);
    // The leader's group 340 holds handle 3A1, which is the text's.
    EXPECT_EQ(leader->annotationObjId(), text->objectId());
    KxDbReferenceList refs;
    leader->getReferences(refs);
    // Unlike the hatch and its boundary, the leader holds its annotation by a hard pointer.
    EXPECT_TRUE(hasRef(refs, text->objectId(), kHardPointerRef));

    auto* mline = KxDbMline::cast(entityOf(*db, 0x3A2));
    ASSERT_NE(mline, nullptr);
    KxDbMlineStyle* style = new KxDbMlineStyle;
    style->initMlineStyle();
    KxDbObjectId styleId;
    ASSERT_EQ(db->addKxDbObject(styleId, style), Kxen::eOk);
    // Adding the style gives it an id but leaves it open, so it is closed before the multiline
    // refers to it.
    style->close();
    ASSERT_EQ(mline->setStyle(styleId), Kxen::eOk);
    // Emptied first, so that what is found next comes from the multiline and not from the leader.
    refs.clear();
    mline->getReferences(refs);
    EXPECT_TRUE(hasRef(refs, styleId, kHardPointerRef));
    EXPECT_EQ(mline->vertices(), std::vector<KxGePoint3d>{KxGePoint3d(0, 0, 0)});
}

TEST(EntityClassReferences, EntityDataListsRepeatedGroupsInFileOrder) {
    // Each row pairs an entity with the group codes expected from its own section, in order. A
    // point is one item in the result, so its 20 and 30 do not appear: two control points give 10,
    // 10.
    struct Case {
        const char* what;
        FixtureEntity ent;
        std::vector<int> codesAfterMarker;  // of the class's own section
    } cases[] = {
        {"spline",
         {"SPLINE", "3A0",
          Groups{{100, "AcDbSpline"},
                 {70, "8"},
                 {71, "1"},
                 {72, "4"},
                 {73, "2"},
                 {74, "0"},
                 {40, "0"},
                 {40, "0"},
                 {40, "1"},
                 {40, "1"}} +
              point(10, 0, 0) + point(10, 3, 1)},
         {70, 71, 72, 73, 74, 40, 40, 40, 40, 10, 10}},
        {"hatch",
         {"HATCH", "3A0", kAssociativeHatch},
         {10, 210, 2, 70, 71, 91, 92, 72, 73, 93, 10, 10, 10, 97, 330, 75, 76, 98, 10}},
        {"leader",
         {"LEADER", "3A0",
          Groups{{100, "AcDbLeader"}, {3, "Standard"}, {73, "3"}, {76, "2"}} + point(10, 0, 0) +
              point(10, 1, 1)},
         // The fixture has no dimension styles: the style's name is kept as it stood, not a field.
         {73, 76, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto db = drawingWith({c.ent});
        ASSERT_NE(db, nullptr);
        KxDbEntity* ent = entityOf(*db);
        ASSERT_NE(ent, nullptr);
        kx_name name;
        // The entity data is asked for by name, so the object id is turned into one first.
        ASSERT_EQ(kxdbGetAdsName(name, ent->objectId()), Kxen::eOk);
        KxResBuf* data = kxdbEntGet(name);
        ASSERT_NE(data, nullptr);
        std::vector<int> codes;
        // Turns true at the first subclass marker other than AcDbEntity, so the entity's type,
        // handle and common properties are left out.
        bool own = false;
        for (const KxResBuf* rb = data; rb; rb = rb->rbnext) {
            if (rb->restype == 100) {
                own = rb->resval.rstring && std::wstring(rb->resval.rstring) != L"AcDbEntity";
                // The marker itself is not collected; it only switches the section.
                continue;
            }
            if (own) codes.push_back(rb->restype);
        }
        // The chain belongs to the caller. The codes have been copied out of it, so it can go
        // before the comparison.
        kxutRelRb(data);
        // Whole lists are compared, so a lost repeat or a changed order fails as well as a missing
        // group.
        EXPECT_EQ(codes, c.codesAfterMarker);
    }
}

}  // namespace
