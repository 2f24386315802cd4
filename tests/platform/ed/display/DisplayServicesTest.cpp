// The host's views, zooms, coordinate systems, view variables, layouts, highlighting, extents and
// the pick-first copy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "KxTestDrawing.h"
#include "KxTestSupport.h"
#include "db/KxDbEntities.h"
#include "db/KxDbHostApplicationServices.h"
#include "ed/display/KxEdExtents.h"
#include "ed/display/KxEdHighlight.h"
#include "ed/display/KxEdLayoutManager.h"
#include "ed/display/KxEdPickfirst.h"
#include "ed/display/KxEdView.h"
#include "ed/selection/KxEdSelectionSet.h"

namespace {
// Gives each test a new drawing as the working database. Calls that take no database, such as
// kxedZoomAuto or kxedCurrentView, are expected to act on it. Screen size, zoom log and highlights
// are shared by the process and are set to a known state first.
class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_before = kxdbHostApplicationServices()->workingDatabase();
        db = std::make_unique<KxDbDatabase>();
        kxdbHostApplicationServices()->setWorkingDatabase(db.get());
        // The 1.6 : 1 shape of this screen is behind the view widths and heights expected in the
        // tests.
        kxedSetScreenSize(1600, 1000);
        kxedClearZoomLog();
        KxEdHighlight::clearAll();
    }
    void TearDown() override {
        // Runs while the drawing still exists: db is destroyed only with the fixture, after
        // TearDown has put the former working database back.
        KX_EXPECT_NO_OPEN_OBJECTS(db.get());
        KxEdHighlight::clearAll();
        kxdbHostApplicationServices()->setWorkingDatabase(m_before);
    }
    KxDbObjectId line(double x0, double y0, double x1, double y1, KxDbObjectId block = KxDbObjectId()) {
        return kxtest::DrawingBuilder(db.get()).line(x0, y0, x1, y1, KxDbObjectId(), block);
    }
    std::unique_ptr<KxDbDatabase> db;

  private:
    // Not owned; kept only to be restored.
    KxDbDatabase* m_before = nullptr;
};

// The line spans 32 by 10 around (16, 5). A width of 32 needs a height of 32 / 1.6 = 20, more than
// the 10 of the line itself, so 20 wins. The empty paper layout gets height 10 and width 16. A
// layer's id is no layout block and is refused.
TEST_F(DisplayTest, FirstViewShowsTheLayoutAndAnEmptyOneIsTenHigh) {
    line(0, 0, 32, 10);
    KxEdViewRecord model;
    ASSERT_EQ(kxedGetView(db.get(), db->modelSpaceId(), model), Kxen::eOk);
    EXPECT_EQ(model.center, KxGePoint3d(16, 5, 0));
    EXPECT_DOUBLE_EQ(model.height, 20) << "as high as the width needs at 1.6 : 1";
    KxEdViewRecord paper;
    ASSERT_EQ(kxedGetView(db.get(), db->paperSpaceId(), paper), Kxen::eOk);
    EXPECT_DOUBLE_EQ(paper.height, 10);
    EXPECT_DOUBLE_EQ(paper.width, 16);
    EXPECT_EQ(kxedGetView(db.get(), db->layerZero(), paper), Kxen::eInvalidInput);
}

// One zoom call with its return code and the view expected after it. For a refused call, that is
// the view of the row before.
struct ZoomCase {
    const char* name;
    int mode;
    double x1, y1, x2, y2;
    int rc;
    KxGePoint3d center;
    double height;
};

// The rows share one view and depend on their order. The point row keeps height 10 from the row
// above it, and the refused mode leaves the view that "everything" made. A window is fitted by the
// larger of its height and its width / 1.6: 1 by 10 gives 10, 32 by 1 gives 20.
TEST_F(DisplayTest, AutomaticZoomModes) {
    line(-10, -10, 10, 10);
    const ZoomCase cases[] = {
        {"a window as wide as the screen", 5, 0, 0, 16, 10, RTNORM, {8, 5, 0}, 10},
        {"a tall window", 5, 0, 0, 1, 10, RTNORM, {0.5, 5, 0}, 10},
        {"a wide window", 5, 0, 0, 32, 1, RTNORM, {16, 0.5, 0}, 20},
        {"corners in any order", 5, 16, 10, 0, 0, RTNORM, {8, 5, 0}, 10},
        {"a point recenters only", 5, 3, 4, 3, 4, RTNORM, {3, 4, 0}, 10},
        {"everything", 1, 0, 0, 0, 0, RTNORM, {0, 0, 0}, 20},
        {"another mode", 3, 0, 0, 1, 1, RTERROR, {0, 0, 0}, 20},
    };
    kxedSetCurrentView(KxGePoint3d(), 20);
    for (const ZoomCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        EXPECT_EQ(kxedZoomAuto(tc.mode, tc.x1, tc.y1, tc.x2, tc.y2), tc.rc);
        const KxEdViewRecord v = kxedCurrentView();
        EXPECT_EQ(v.center, tc.center);
        EXPECT_DOUBLE_EQ(v.height, tc.height);
        EXPECT_DOUBLE_EQ(v.width, v.height * 1.6);
    }
    // Seven rows, one of them refused.
    EXPECT_EQ(kxedZoomLog().size(), 6u) << "a refused zoom is not logged";
}

// Sets one view in Model and another in Layout1, then returns to Model and expects the first view
// again. The lookup ignores case but reports the name as the layout spells it, and an unknown name
// leaves the current layout alone.
TEST_F(DisplayTest, EachLayoutKeepsItsOwnView) {
    kxedSetCurrentView(KxGePoint3d(1, 2, 0), 5);
    ASSERT_EQ(kxedLayoutManager()->setCurrentLayout(L"LAYOUT1"), Kxen::eOk);
    EXPECT_EQ(kxedLayoutManager()->findActiveLayout(), L"Layout1");
    EXPECT_EQ(kxedLayoutManager()->getActiveLayoutBTRId(), db->paperSpaceId());
    kxedSetCurrentView(KxGePoint3d(9, 9, 0), 50);
    ASSERT_EQ(kxedLayoutManager()->setCurrentLayout(L"Model"), Kxen::eOk);
    EXPECT_EQ(kxedCurrentView().center, KxGePoint3d(1, 2, 0));
    EXPECT_EQ(kxedLayoutManager()->setCurrentLayout(L"Layout9"), Kxen::eKeyNotFound);
    EXPECT_EQ(kxedLayoutManager()->findActiveLayout(), L"Model");
}

TEST_F(DisplayTest, APaperLayoutSavedCurrentIsCurrentOnOpening) {
    // In DXF a $TILEMODE of 0 means that a paper layout is current. It is set before the layout
    // manager is first asked about this drawing.
    db->setHeaderVar(L"$TILEMODE", {KxDbDxfTag(70, int64_t(0))});
    EXPECT_EQ(kxedLayoutManager()->findActiveLayout(), L"Layout1");
}

TEST_F(DisplayTest, TransformsBetweenWorldUserAndDisplay) {
    // The user system has its origin at world (10, 0, 0), its x axis along world y and its y axis
    // along world -x. The point (10, 5, 1) less the origin is (0, 5, 1), which gives 5 along x, 0
    // along y and 1 along z.
    ASSERT_EQ(kxedSetUcs(db.get(), KxGePoint3d(10, 0, 0), KxGeVector3d(0, 1, 0), KxGeVector3d(-1, 0, 0)),
              Kxen::eOk);
    KxResBuf world, ucs, display, bad;
    world.restype = ucs.restype = display.restype = bad.restype = RTSHORT;
    // A short names the system: 0 is world, 1 user and 2 display; 7 is a code that has to be
    // refused.
    world.resval.rint = 0, ucs.resval.rint = 1, display.resval.rint = 2, bad.resval.rint = 7;
    const double p[3] = {10, 5, 1};
    double out[3];
    ASSERT_EQ(kxedTrans(p, &world, &ucs, 0, out), RTNORM);
    EXPECT_NEAR(out[0], 5, 1e-12);
    EXPECT_NEAR(out[1], 0, 1e-12);
    EXPECT_NEAR(out[2], 1, 1e-12);
    double back[3];
    ASSERT_EQ(kxedTrans(out, &ucs, &world, 0, back), RTNORM);
    EXPECT_NEAR(back[0], 10, 1e-12);
    EXPECT_NEAR(back[1], 5, 1e-12);
    // With the fourth argument at 1 the input is a displacement, so the origin is not subtracted:
    // (10, 5, 1) gives 5 along x and -10 along y.
    ASSERT_EQ(kxedTrans(p, &world, &ucs, 1, out), RTNORM);
    EXPECT_NEAR(out[0], 5, 1e-12) << "a displacement is not moved by the origin";
    EXPECT_NEAR(out[1], -10, 1e-12);
    ASSERT_EQ(kxedTrans(p, &world, &display, 0, out), RTNORM);
    EXPECT_EQ(out[0], 10) << "plan views: display is world";
    EXPECT_EQ(kxedTrans(p, &world, &bad, 0, out), RTERROR);
    EXPECT_EQ(kxedTrans(p, nullptr, &ucs, 0, out), RTERROR);
    // The two axes are parallel and span no plane, so no system can be built from them.
    EXPECT_EQ(kxedSetUcs(db.get(), KxGePoint3d(), KxGeVector3d(1, 0, 0), KxGeVector3d(2, 0, 0)),
              Kxen::eInvalidInput);
    kxedResetUcs(db.get());
}

TEST_F(DisplayTest, ViewVariablesFollowTheView) {
    ASSERT_EQ(kxedSetUcs(db.get(), KxGePoint3d(1, 1, 0), KxGeVector3d(1, 0, 0), KxGeVector3d(0, 1, 0)),
              Kxen::eOk);
    // The center is given in world coordinates. VIEWCTR reports it in the user system, whose
    // origin is (1, 1, 0): (4, 6) becomes (3, 5).
    kxedSetCurrentView(KxGePoint3d(4, 6, 0), 12);
    KxResBuf rb;
    ASSERT_EQ(kxedGetViewVar(L"screensize", &rb), RTNORM);
    EXPECT_EQ(rb.restype, RTPOINT);
    EXPECT_EQ(rb.resval.rpoint[0], 1600);
    EXPECT_EQ(rb.resval.rpoint[1], 1000);
    ASSERT_EQ(kxedGetViewVar(L"VIEWSIZE", &rb), RTNORM);
    EXPECT_EQ(rb.restype, RTREAL);
    EXPECT_EQ(rb.resval.rreal, 12);
    ASSERT_EQ(kxedGetViewVar(L"ViewCtr", &rb), RTNORM);
    EXPECT_EQ(rb.restype, RT3DPOINT);
    EXPECT_EQ(rb.resval.rpoint[0], 3) << "in the user system";
    EXPECT_EQ(rb.resval.rpoint[1], 5);
    // The new drawing answers 4; once the header variable is set, its value is used instead.
    ASSERT_EQ(kxedGetViewVar(L"LUPREC", &rb), RTNORM);
    EXPECT_EQ(rb.resval.rint, 4);
    db->setHeaderVar(L"$LUPREC", {KxDbDxfTag(70, int64_t(2))});
    EXPECT_EQ(kxedGetLuprec(db.get()), 2);
    ASSERT_EQ(kxedGetViewVar(L"PRESELECTIONEFFECT", &rb), RTNORM) << "other names are ordinary variables";
    EXPECT_EQ(rb.restype, RTSHORT);
    EXPECT_EQ(kxedGetViewVar(L"NOSUCHVARIABLE", &rb), RTERROR);
    kxedResetUcs(db.get());
}

TEST_F(DisplayTest, HighlightsByPathStyleAndRollover) {
    KxDbObjectId a = line(0, 0, 1, 1), b = line(2, 2, 3, 3);
    // Both entities stay open for reading until the test body ends. The pointers close them there,
    // before TearDown checks for open objects.
    KxDbObjectPointer<KxDbEntity> ea(a, KxDb::kForRead), eb(b, KxDb::kForRead);
    KxDbObjectIdArray pa, pb;
    pa.append(a);
    pb.append(b);
    // The rollover mode is taken over when a highlight is pushed: the first record still has it
    // after the mode is switched off.
    KxEdHighlight::setRolloverMode(true);
    EXPECT_EQ(KxEdHighlight::pushHighlight(ea.object(), KxDbFullSubentPath(pa), kKxHighlightGlow), Kxen::eOk);
    KxEdHighlight::setRolloverMode(false);
    EXPECT_EQ(KxEdHighlight::pushHighlight(eb.object(), KxDbFullSubentPath(), kKxHighlightDashed), Kxen::eOk);
    // Entity and path together identify a highlight, so b now has two records, one with a path and
    // one without. With the one for a that makes three.
    EXPECT_EQ(KxEdHighlight::pushHighlight(eb.object(), KxDbFullSubentPath(pb), kKxHighlightDashed),
              Kxen::eOk);
    EXPECT_EQ(KxEdHighlight::pushHighlight(ea.object(), KxDbFullSubentPath(pb), kKxHighlightDashed),
              Kxen::eInvalidInput)
        << "a path starts at its entity";
    ASSERT_EQ(KxEdHighlight::records().size(), 3u);
    EXPECT_TRUE(KxEdHighlight::records()[0].rollover);
    EXPECT_EQ(KxEdHighlight::records()[0].style, kKxHighlightGlow);
    // Pushing the same path again replaces the highlight.
    EXPECT_EQ(KxEdHighlight::pushHighlight(ea.object(), KxDbFullSubentPath(pa), kKxHighlightDashed),
              Kxen::eOk);
    EXPECT_EQ(KxEdHighlight::records().size(), 3u);
    // Takes away only the record pushed with this path.
    KxEdHighlight::unhighlight(eb.object(), KxDbFullSubentPath(pb));
    EXPECT_TRUE(KxEdHighlight::isHighlighted(b)) << "the highlight without a path stays";
    KxEdHighlight::unhighlight(eb.object());
    EXPECT_FALSE(KxEdHighlight::isHighlighted(b));
    EXPECT_TRUE(KxEdHighlight::isHighlighted(a));
}

// Highlights are found by entity; removing many of them keeps the others in the order they were made.
TEST_F(DisplayTest, ManyHighlightsKeepTheirOrderWhenSomeGo) {
    std::vector<KxDbObjectId> ids;
    for (int i = 0; i < 40; ++i) ids.push_back(line(i, 0, i + 1, 0));
    for (KxDbObjectId id : ids) {
        KxDbObjectPointer<KxDbEntity> e(id, KxDb::kForRead);
        KxEdHighlight::pushHighlight(e.object(), KxDbFullSubentPath(), kKxHighlightDashed);
    }
    // The index i goes from 0 to 39 in steps of 3, which removes 14 lines, and each of the 7 even
    // values also removes the line after it. That is 21 of 40, so 19 stay.
    for (size_t i = 0; i < ids.size(); i += 3) {  // a third, then more than half, go
        KxDbObjectPointer<KxDbEntity> e(ids[i], KxDb::kForRead);
        KxEdHighlight::unhighlight(e.object());
        // Opened even when i is odd, so the index must stay valid: at i = 39 it wraps round to 0.
        KxDbObjectPointer<KxDbEntity> e2(ids[(i + 1) % ids.size()], KxDb::kForRead);
        if (i % 2 == 0) KxEdHighlight::unhighlight(e2.object());
    }
    std::vector<KxDbObjectId> expected;
    for (size_t i = 0; i < ids.size(); ++i) {
        // The same rule seen from the removed line: 1 goes along with 0 and 7 with 6, but 4 stays
        // because 3 is odd.
        bool gone = i % 3 == 0 || (i % 3 == 1 && ((i - 1) % 2 == 0));
        EXPECT_EQ(KxEdHighlight::isHighlighted(ids[i]), !gone) << i;
        if (!gone) expected.push_back(ids[i]);
    }
    std::vector<KxDbObjectId> shown;
    for (const KxEdHighlightRecord& r : KxEdHighlight::records()) shown.push_back(r.entity);
    EXPECT_EQ(shown, expected);
    // This entity lost its highlight in the loop. Pushing it again must not bring back its old
    // first place.
    KxDbObjectPointer<KxDbEntity> again(ids[0], KxDb::kForRead);
    KxEdHighlight::pushHighlight(again.object(), KxDbFullSubentPath(), kKxHighlightGlow);
    EXPECT_EQ(KxEdHighlight::records().back().entity, ids[0]) << "a new highlight comes last";
    EXPECT_TRUE(KxEdHighlight::isHighlighted(ids[0]));
}

TEST_F(DisplayTest, HighlightsGoWithTheirDrawing) {
    {
        // The inner scope ends the life of this second drawing, and its highlight records have to
        // disappear with it.
        KxDbDatabase other;
        KxDbObjectPointer<KxDbBlockTableRecord> ms(other.modelSpaceId(), KxDb::kForWrite);
        auto* l = new KxDbLine(KxGePoint3d(0, 0, 0), KxGePoint3d(1, 1, 0));
        KxDbObjectId id;
        ASSERT_EQ(ms->appendKxDbEntity(id, l), Kxen::eOk);
        KxEdHighlight::pushHighlight(l, KxDbFullSubentPath(), kKxHighlightDashed);
        // Once appended, the line belongs to the drawing, so it is closed and not deleted.
        l->close();
        ms.close();
        EXPECT_EQ(KxEdHighlight::records().size(), 1u);
    }
    EXPECT_TRUE(KxEdHighlight::records().empty());
}

TEST_F(DisplayTest, ExtentsOfEntities) {
    KxDbObjectIdArray ids;
    ids.append(line(0, 0, 1, 1));
    ids.append(line(-5, 2, 3, 9));
    // A layer is no entity. Asked for by itself it gives an error, but in a list it is passed
    // over.
    ids.append(db->layerZero());
    KxDbExtents ext;
    EXPECT_EQ(getEntityExtents(db->layerZero(), ext), Kxen::eNotAnEntity);
    EXPECT_EQ(getEntityExtents(KxDbObjectId(), ext), Kxen::eNullObjectId);
    ASSERT_EQ(getEntitiesExtents(ids, ext), Kxen::eOk);
    // The smallest and largest coordinates of the two lines: x from -5 to 3 and y from 0 to 9.
    EXPECT_EQ(ext.minPoint(), KxGePoint3d(-5, 0, 0));
    EXPECT_EQ(ext.maxPoint(), KxGePoint3d(3, 9, 0));
    // With no entity in the list there is no box to report, so this is an error and not an empty
    // result.
    KxDbObjectIdArray none;
    none.append(db->layerZero());
    EXPECT_EQ(getEntitiesExtents(none, ext), Kxen::eNotApplicable);
}

TEST_F(DisplayTest, PickfirstIsACopyTheCallerMayFree) {
    // Compared with the count at the end, so that sets still alive from elsewhere do not matter.
    const int sets = kxedSSLiveCount();
    KxDbObjectId a = line(0, 0, 1, 1);
    kx_name ss = {0, 0};
    ASSERT_EQ(kxedSSAdd(nullptr, nullptr, ss), RTNORM);
    kxedSSAddId(ss, a);
    KxResBuf rb;
    rb.restype = RTPICKS;
    // A set's name is a pair of values, and both have to go into the buffer.
    rb.resval.rlname[0] = ss[0];
    rb.resval.rlname[1] = ss[1];
    ASSERT_EQ(kxedSSSetFirstCopy(&rb, nullptr), RTNORM);
    // Freed before the pick-first ids are read, which shows that they do not depend on the
    // caller's set.
    kxedSSFree(ss);
    EXPECT_EQ(kxedPickfirstIds(), std::vector<KxDbObjectId>{a});
    ASSERT_EQ(kxedSSSetFirstCopy(&rb, nullptr), RTERROR) << "the freed set names nothing";
    // Still works after the refused call above, so that call left the earlier copy in place. The
    // line from (0, 0) to (1, 1) puts the center at (0.5, 0.5).
    ASSERT_EQ(zoomax_objects_usepickfirst(1, 1), RTNORM);
    EXPECT_EQ(kxedCurrentView().center, KxGePoint3d(0.5, 0.5, 0));
    // A null buffer clears the pick-first set. After that there is nothing to zoom to, and the
    // live count is back where it started.
    kxedSSSetFirstCopy(nullptr, nullptr);
    EXPECT_TRUE(kxedPickfirstIds().empty());
    EXPECT_EQ(kxedSSLiveCount(), sets);
    EXPECT_EQ(zoomax_objects_usepickfirst(1, 1), RTERROR);
}
}  // namespace
