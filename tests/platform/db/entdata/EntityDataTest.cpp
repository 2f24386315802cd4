/*
 * Exercises the calls that reach entities by name rather than by open object: reading an entity as
 * a linked list of result buffers, writing such a list back, walking, deleting and restoring, and
 * extended data. The tests append entities through the fixture, turn an object id into a kx_name,
 * and compare the returned groups with what was put in. Those calls take no database argument, so
 * the fixture makes its own drawing the working one. A returned list belongs to the test, which
 * releases it with kxutRelRb, and an object opened in a test must be closed again before TearDown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KxTestDrawing.h"
#include "KxTestSupport.h"
#include "db/KxDb2dPolyline.h"
#include "db/KxDbCurves.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbEntityData.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbRawObject.h"
#include "db/KxDbSymbolTable.h"
#include "db/KxDbSymbolTableRecord.h"

namespace {
// A default drawing that is the working database for the test.
class EntityDataTest : public ::testing::Test {
  protected:
    // Runs while db is still alive, so an object left open is reported against the test that
    // opened it.
    void TearDown() override { KX_EXPECT_NO_OPEN_OBJECTS(&db); }

    KxDbObjectId append(KxDbObjectId block, KxDbEntity* e) { return build.append(e, block); }
    KxDbObjectId addLine(KxDbObjectId block, double x0, double y0, double x1, double y1) {
        return build.line(x0, y0, x1, y1, KxDbObjectId(), block);
    }
    // Appends a polyline of two vertices, the second with a bulge of 0.5. The ids are read by
    // reopening it after the append; vertices then holds both vertices followed by the sequence
    // end, three ids in this order. If the open fails, the vector stays as it was, which callers
    // notice by its size.
    KxDbObjectId addPolyline(KxDbObjectId block, std::vector<KxDbObjectId>* vertices = nullptr) {
        auto* pl = new KxDb2dPolyline;
        pl->appendVertex(new KxDb2dVertex(KxGePoint3d(0, 0, 0)));
        pl->appendVertex(new KxDb2dVertex(KxGePoint3d(5, 0, 0), 0.5));
        KxDbObjectId id = append(block, pl);
        KxDbVertexPolyline* open = nullptr;
        if (vertices && kxdbOpenObject(open, id, KxDb::kForRead) == Kxen::eOk) {
            *vertices = open->vertexIds();
            vertices->push_back(open->sequenceEndId());
            open->close();
        }
        return id;
    }
    KxDbObjectId addLayer(const wchar_t* name) { return build.layer(name); }

    // Fills the caller's array, since a kx_name passed as a parameter is a pointer. A failed
    // ASSERT leaves only this helper, not the test that called it.
    static void name(kx_name n, KxDbObjectId id) { ASSERT_EQ(kxdbGetAdsName(n, id), Kxen::eOk); }
    static std::vector<int> codes(const KxResBuf* rb) {
        std::vector<int> v;
        for (; rb; rb = rb->rbnext) v.push_back(rb->restype);
        return v;
    }
    // Looks at the first group with this code. A missing group and a null text both give an empty
    // string, so a comparison with a real text fails instead of crashing.
    static std::wstring text(const KxResBuf* list, int code) {
        const KxResBuf* rb = kxutFindRb(list, code);
        return rb && rb->resval.rstring ? rb->resval.rstring : L"";
    }
    // Gives a null id when the list has no such group, so comparing it with a real id fails
    // cleanly.
    static KxDbObjectId idOf(const KxResBuf* list, int code) {
        KxDbObjectId id;
        if (const KxResBuf* rb = kxutFindRb(list, code)) kxdbGetObjectId(id, rb->resval.rlname);
        return id;
    }
    // The ids kxdbEntNext walks from the nil name.
    static std::vector<KxDbObjectId> walk() {
        std::vector<KxDbObjectId> ids;
        kx_name cur = {0, 0}, next;
        // The limit of 100 ends a walk that would circle back on itself; the tests here expect
        // five ids at most.
        while (kxdbEntNext(cur, next) == RTNORM && ids.size() < 100) {
            KxDbObjectId id;
            kxdbGetObjectId(id, next);
            ids.push_back(id);
            kxdbNameSet(next, cur);
        }
        return ids;
    }

    KxDbDatabase db;
    kxtest::DrawingBuilder build{&db};

  private:
    // Declared after db, so it is built later and destroyed earlier, and the scope never outlives
    // the database it points to.
    kxtest::WorkingDatabaseScope m_working{&db};
};
}  // namespace

TEST_F(EntityDataTest, LineListsIdentityThenItsSections) {
    KxDbObjectId layer = addLayer(L"Walls");
    KxDbObjectId line = addLine(db.modelSpaceId(), 1, 2, 4, 6);
    {
        KxDbEntity* e = nullptr;
        ASSERT_EQ(kxdbOpenObject(e, line, KxDb::kForWrite), Kxen::eOk);
        e->setLayer(layer);
        e->setColorIndex(3);
        e->close();
    }
    kx_name n;
    name(n, line);
    KxResBuf* list = kxdbEntGet(n);
    ASSERT_NE(list, nullptr);
    std::vector<int> c = codes(list);
    // Guards the next check, which reads the first five codes through begin() + 5.
    ASSERT_GE(c.size(), 8u);
    // The identity groups come in a fixed order: the entity's name (-1), its type (0), its owner
    // (330) and its handle (5). Only then does the first subclass marker (100) open the sections.
    EXPECT_EQ(std::vector<int>(c.begin(), c.begin() + 5), (std::vector<int>{-1, 0, 330, 5, 100}));
    EXPECT_EQ(idOf(list, -1), line);
    EXPECT_EQ(text(list, 0), L"LINE");
    EXPECT_EQ(idOf(list, 330), db.modelSpaceId());
    EXPECT_EQ(text(list, 5), line.handle().toString());
    EXPECT_EQ(text(list, 8), L"Walls") << "references written by name are names";
    EXPECT_EQ(kxutFindRb(list, 62)->resval.rint, 3);
    EXPECT_EQ(kxutFindRb(list, 370), nullptr) << "a field holding its default is left out";
    const KxResBuf* end = kxutFindRb(list, 11);
    ASSERT_NE(end, nullptr);
    EXPECT_DOUBLE_EQ(end->resval.rpoint[0], 4.0);
    EXPECT_DOUBLE_EQ(end->resval.rpoint[1], 6.0);
    EXPECT_EQ(kxutFindRb(list, 66), nullptr);
    int markers = 0;
    for (const KxResBuf* rb = list; rb; rb = rb->rbnext)
        if (rb->restype == 100) ++markers;
    // One marker opens the section common to entities and one the line's own.
    EXPECT_EQ(markers, 2);
    EXPECT_EQ(kxutRelRb(list), RTNORM);

    // Shifting the first number gives a name that fits no object in this drawing, and the answer
    // is null rather than an empty list.
    kx_name bad = {n[0] + 100000, n[1]};
    EXPECT_EQ(kxdbEntGet(bad), nullptr);
}

TEST_F(EntityDataTest, PolylineSubEntitiesFollowItAndEndWithTheirOwner) {
    std::vector<KxDbObjectId> subs;
    KxDbObjectId pl = addPolyline(db.modelSpaceId(), &subs);
    ASSERT_EQ(subs.size(), 3u) << "two vertices and the sequence end";
    // Added after the polyline to show that the walk returns to the block's next entity once the
    // sequence end is passed.
    KxDbObjectId after = addLine(db.modelSpaceId(), 0, 0, 1, 1);

    kx_name n;
    name(n, pl);
    KxResBuf* list = kxdbEntGet(n);
    ASSERT_NE(list, nullptr);
    const KxResBuf* flag = kxutFindRb(list, 66);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->resval.rint, 1);
    // The flag comes right after the polyline's own subclass marker.
    const KxResBuf* marker = nullptr;
    // Stops at the flag, so marker ends up as the last 100 before it; the check on rbnext then
    // proves that nothing stands between the two.
    for (const KxResBuf* rb = list; rb && rb != flag; rb = rb->rbnext)
        if (rb->restype == 100) marker = rb;
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->rbnext, flag);
    EXPECT_STREQ(marker->resval.rstring, L"AcDb2dPolyline");
    kxutRelRb(list);

    // The walk: polyline, its vertices, the sequence end (whose -2 names the polyline), the next line.
    std::vector<KxDbObjectId> expected = {pl};
    expected.insert(expected.end(), subs.begin(), subs.end());
    expected.push_back(after);
    EXPECT_EQ(walk(), expected);

    name(n, subs.back());
    list = kxdbEntGet(n);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(text(list, 0), L"SEQEND");
    // Goes to the very last buffer, because the -2 group must close the list and not merely occur
    // in it.
    const KxResBuf* last = list;
    while (last->rbnext) last = last->rbnext;
    EXPECT_EQ(last->restype, -2);
    EXPECT_EQ(idOf(last, -2), pl);
    kxutRelRb(list);

    // The second vertex is the one made with the bulge, which is listed as group 42.
    name(n, subs[1]);
    list = kxdbEntGet(n);
    EXPECT_EQ(text(list, 0), L"VERTEX");
    EXPECT_DOUBLE_EQ(kxutFindRb(list, 42)->resval.rreal, 0.5);
    kxutRelRb(list);
}

TEST_F(EntityDataTest, EntNextWalksModelThenPaperSpaceSkippingErased) {
    KxDbObjectId a = addLine(db.modelSpaceId(), 0, 0, 1, 0);
    KxDbObjectId b = addLine(db.modelSpaceId(), 0, 0, 2, 0);
    KxDbObjectId c = addLine(db.modelSpaceId(), 0, 0, 3, 0);
    // Appended last and also expected last; the walk passes from the end of model space into paper
    // space without a new start.
    KxDbObjectId p = addLine(db.paperSpaceId(), 0, 0, 4, 0);
    EXPECT_EQ(walk(), (std::vector<KxDbObjectId>{a, b, c, p}));

    kx_name n;
    name(n, b);
    ASSERT_EQ(kxdbEntDel(n), RTNORM);
    EXPECT_EQ(walk(), (std::vector<KxDbObjectId>{a, c, p}));

    // Inside a block definition the walk stays in the block.
    const KxDbObjectId blockId = build.block(L"B");
    ASSERT_FALSE(blockId.isNull());
    KxDbObjectId inBlock = addLine(blockId, 0, 0, 5, 0);
    kx_name next;
    name(n, inBlock);
    // The line is the only entity of block B, so there is no next one. The call fails and clears
    // next to the nil name instead of going on into model space.
    EXPECT_EQ(kxdbEntNext(n, next), RTERROR);
    EXPECT_TRUE(kxdbNameNil(next));
}

TEST_F(EntityDataTest, EntDelErasesAndRestores) {
    std::vector<KxDbObjectId> subs;
    KxDbObjectId pl = addPolyline(db.modelSpaceId(), &subs);
    kx_name n;
    name(n, pl);
    // The call toggles: on a live entity it erases, and the same name passed again below brings
    // the entity back.
    ASSERT_EQ(kxdbEntDel(n), RTNORM);
    EXPECT_TRUE(pl.isErased());
    EXPECT_EQ(walk(), std::vector<KxDbObjectId>{}) << "nor are its vertices walked";
    KxResBuf* list = kxdbEntGet(n);
    EXPECT_NE(list, nullptr) << "a deleted entity can still be looked at";
    kxutRelRb(list);
    ASSERT_EQ(kxdbEntDel(n), RTNORM);
    EXPECT_FALSE(pl.isErased());
    // The polyline, two vertices and the sequence end: restoring the owner makes its sub-entities
    // walkable again.
    EXPECT_EQ(walk().size(), 4u);

    kx_name vertex;
    name(vertex, subs.front());
    EXPECT_EQ(kxdbEntDel(vertex), RTERROR) << "sub-entities go only with their entity";
    EXPECT_FALSE(subs.front().isErased());
    kx_name table;
    name(table, db.layerTableId());
    EXPECT_EQ(kxdbEntDel(table), RTERROR) << "only entities";
    kx_name nil = {0, 0};
    EXPECT_EQ(kxdbEntDel(nil), RTERROR);
}

TEST_F(EntityDataTest, EntModWritesFieldsBackOrNothing) {
    KxDbObjectId layer = addLayer(L"Doors");
    KxDbObjectId line = addLine(db.modelSpaceId(), 0, 0, 1, 0);
    kx_name n;
    name(n, line);
    KxResBuf* list = kxdbEntGet(n);
    ASSERT_NE(list, nullptr);
    // The list is edited in place, and the cast is needed because kxutFindRb returns a pointer to
    // const. end points into the list, so the list may be released only after the last use of end.
    KxResBuf* end = const_cast<KxResBuf*>(kxutFindRb(list, 11));
    end->resval.rpoint[0] = 9;
    // The layer is called "Doors"; the lower-case name must still find it.
    kxutRbSetString(const_cast<KxResBuf*>(kxutFindRb(list, 8)), L"doors");
    ASSERT_EQ(kxdbEntMod(list), RTNORM);
    {
        KxDbLine* l = nullptr;
        ASSERT_EQ(kxdbOpenObject(l, line, KxDb::kForRead), Kxen::eOk);
        EXPECT_DOUBLE_EQ(l->endPoint().x, 9.0);
        EXPECT_EQ(l->layerId(), layer);
        l->close();
    }
    // An unknown layer name changes nothing, not even the point before it.
    end->resval.rpoint[0] = 20;
    kxutRbSetString(const_cast<KxResBuf*>(kxutFindRb(list, 8)), L"NoSuchLayer");
    EXPECT_EQ(kxdbEntMod(list), RTERROR);
    {
        KxDbLine* l = nullptr;
        ASSERT_EQ(kxdbOpenObject(l, line, KxDb::kForRead), Kxen::eOk);
        // Still 9 from the first call, not 20: the names are resolved before any change is kept,
        // so a failed call leaves the line whole.
        EXPECT_DOUBLE_EQ(l->endPoint().x, 9.0);
        EXPECT_EQ(l->layerId(), layer);
        l->close();
    }
    kxutRelRb(list);
}

TEST_F(EntityDataTest, ExtendedDataOnRequest) {
    const KxDbObjectId appId = build.regApp(L"MYAPP");
    ASSERT_FALSE(appId.isNull());
    KxDbObjectId line = addLine(db.modelSpaceId(), 0, 0, 1, 0);
    KxDbObjectId other = addLine(db.modelSpaceId(), 0, 0, 2, 0);
    {
        KxDbObject* o = nullptr;
        ASSERT_EQ(kxdbOpenObject(o, line, KxDb::kForWrite), Kxen::eOk);
        // Six tags go in, but the last three are the x, y and z of one point and come back as a
        // single 1010 buffer.
        o->setXData({KxDbDxfTag(1001, appId), KxDbDxfTag(1070, int64_t{1}), KxDbDxfTag(1005, other),
                     KxDbDxfTag(1010, 1.0), KxDbDxfTag(1020, 2.0), KxDbDxfTag(1030, 3.0)});
        o->close();
    }
    kx_name n;
    name(n, line);
    KxResBuf* plain = kxdbEntGet(n);
    EXPECT_EQ(kxutFindRb(plain, -3), nullptr);
    kxutRelRb(plain);

    // The list of wanted applications holds plain strings, matched without regard to case.
    KxResBuf* wanted = kxutBuildList({KxResBufItem::str(RTSTR, L"myapp")});
    KxResBuf* list = kxdbEntGetX(n, wanted);
    const KxResBuf* x = kxutFindRb(list, -3);
    ASSERT_NE(x, nullptr);
    // Takes in everything behind the -3 group, so it also proves that the extended data ends the
    // list.
    EXPECT_EQ(codes(x->rbnext), (std::vector<int>{1001, 1070, 1005, 1010}));
    EXPECT_EQ(text(x, 1001), L"MYAPP");
    EXPECT_EQ(text(x, 1005), other.handle().toString()) << "1005 is handle text";
    EXPECT_DOUBLE_EQ(kxutFindRb(x, 1010)->resval.rpoint[2], 3.0);
    kxutRelRb(list);
    kxutRelRb(wanted);

    KxDbObject* o = nullptr;
    ASSERT_EQ(kxdbOpenObject(o, line, KxDb::kForRead), Kxen::eOk);
    KxResBuf* xd = kxdbGetXData(o, L"MYAPP");
    EXPECT_NE(xd, nullptr);
    kxutRelRb(xd);
    // The line carries no data for this application, which gives null and so nothing to release.
    EXPECT_EQ(kxdbGetXData(o, L"OTHER"), nullptr);
    o->close();
}

TEST_F(EntityDataTest, AnEntityKeptAsTagsListsItsGroups) {
    KxDbObjectId layer = addLayer(L"Kept");
    auto* raw = new KxDbRawEntity("ACAD_PROXY_THING");
    raw->appendString(100, "AcDbEntity");
    raw->appendNameRef(8, layer, KxDbNameTable::Layer);
    raw->appendString(100, "AcDbThing");
    raw->appendDouble(10, 1.0);
    raw->appendDouble(20, 2.0);
    raw->appendDouble(30, 3.0);
    raw->appendInt(70, 4);
    KxDbObjectId id = append(db.modelSpaceId(), raw);
    kx_name n;
    name(n, id);
    KxResBuf* list = kxdbEntGet(n);
    ASSERT_NE(list, nullptr);
    // Seven tags become five groups, as 10, 20 and 30 merge into one point. The four identity
    // groups are put in front of them, which makes nine.
    EXPECT_EQ(codes(list), (std::vector<int>{-1, 0, 330, 5, 100, 8, 100, 10, 70}));
    EXPECT_EQ(text(list, 0), L"ACAD_PROXY_THING");
    // Stored as a reference to the layer record, but listed by the record's name.
    EXPECT_EQ(text(list, 8), L"Kept");
    EXPECT_DOUBLE_EQ(kxutFindRb(list, 10)->resval.rpoint[1], 2.0);
    EXPECT_EQ(kxutFindRb(list, 70)->resval.rint, 4);
    kxutRelRb(list);
}
