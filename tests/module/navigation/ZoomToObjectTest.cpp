// The navigator: stepping order, zoom policies, fill factors, layers and what destruction restores.
#include <gtest/gtest.h>

#include <string>

#include "NavigationTestDrawing.h"
#include "navigation/KxZoomToObject.h"
#include "navigation/NavigationOps.h"

namespace kxtest {
namespace {
// Drives KxZoomToObject step by step and compares the zoom log, the current view, the highlights
// and the current index. A navigator first needs initialize(), which saves the view, drops objects
// that lie in no layout and sorts the rest; the stepping calls then work on that list. Its
// destructor puts view, layout and highlights back, so tests of that behaviour place it in an
// inner block, while tests that loop over views or zooms turn it off with setRestoreView(false).
// The three lines from SetUp lie 100 apart in X, which fixes their sorted order as a, b, c.
class ZoomToObjectTest : public NavigationTest {
  protected:
    void SetUp() override {
        NavigationTest::SetUp();
        a = line(0, 0, 1, 1);
        b = line(100, 0, 101, 1);
        c = line(200, 0, 201, 1);
        // A wide view that holds all three: each of them is in view and small.
        ASSERT_EQ(kxedSetCurrentView(KxGePoint3d(100, 0, 0), 1000), Kxen::eOk);
    }
    size_t zooms() const { return kxedZoomLog().size(); }
    KxDbObjectId a, b, c;
};

// Steps: F first, L last, N next, P previous, A all (highlighted).
void step(KxZoomToObject& nav, char op) {
    // A letter without a case does nothing, so a new kind of step needs one here before a table
    // can use it.
    switch (op) {
        case 'F':
            nav.zoomToFirst();
            break;
        case 'L':
            nav.zoomToLast();
            break;
        case 'N':
            nav.zoomToNext();
            break;
        case 'P':
            nav.zoomToPrev();
            break;
        case 'A':
            nav.zoomToAll(true);
            break;
    }
}

struct StepCase {
    const char* name;
    // The last letter is the step being measured; those before it only bring the navigator into
    // position.
    const char* ops;
    int index;     // currentIndex after the last step
    size_t zooms;  // zooms made by the last step: 2 with a transition view, 1 without
};

TEST_F(ZoomToObjectTest, StepsWrapAroundAndKnowTheirTransitionPartner) {
    const StepCase cases[] = {
        {"next from the first", "FN", 1, 2},
        {"next on the last wraps to the first", "LN", 0, 2},
        {"previous on the first wraps to the last", "FP", 2, 2},
        {"previous from the last", "LP", 1, 2},
        {"next after all shows the first without a partner",
         "FA"
         "N",
         0, 1},
        {"previous after all shows the last without a partner",
         "FA"
         "P",
         2, 1},
        {"all", "FA", -1, 1},
    };
    for (const StepCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        // The navigator of the previous pass left its own view behind, because restoring is turned
        // off below.
        kxedSetCurrentView(KxGePoint3d(100, 0, 0), 1000);
        // Handed over out of order, so that the index checks depend on the sorting.
        KxZoomToObject nav(ids({c, a, b}), 1.0);
        nav.setRestoreView(false);
        nav.initialize();
        ASSERT_EQ(nav.objects(), ids({a, b, c})) << "sorted by position";
        std::string ops = tc.ops;
        // Stops before the last letter. For "FAN" it runs F and A; then N is measured and gives
        // index 0 with one zoom, as there is no single object to make a transition from.
        for (size_t i = 0; i + 1 < ops.size(); ++i) step(nav, ops[i]);
        size_t before = zooms();
        step(nav, ops.back());
        EXPECT_EQ(nav.currentIndex(), tc.index);
        EXPECT_EQ(zooms() - before, tc.zooms);
    }
}

TEST_F(ZoomToObjectTest, AnEmptyListChangesNothing) {
    KxDbObjectId nested = line(0, 0, 5, 5, KxDbObjectId(), blockDefinition(L"B"));
    KxZoomToObject nav(ids({nested}), 1.0);
    nav.initialize();
    EXPECT_TRUE(nav.objects().isEmpty()) << "an object of a block definition is in no layout";
    const KxEdViewRecord before = kxedCurrentView();
    for (char op : std::string("FLNPA")) step(nav, op);
    EXPECT_EQ(zooms(), 0u);
    EXPECT_TRUE(KxEdHighlight::records().empty());
    // The index stays 0 even after the final 'A', which sets it to -1 when there are objects.
    EXPECT_EQ(nav.currentIndex(), 0);
    EXPECT_EQ(kxedCurrentView().center, before.center);
}

TEST_F(ZoomToObjectTest, ShownObjectIsHighlightedAndSeenOnesKeepALightHighlight) {
    KxZoomToObject nav(ids({a, b}), 1.0);
    nav.initialize();
    nav.zoomToFirst();
    nav.zoomToNext();
    ASSERT_EQ(KxEdHighlight::records().size(), 2u);
    for (const KxEdHighlightRecord& r : KxEdHighlight::records()) {
        EXPECT_EQ(r.style, kKxHighlightDashed);
        EXPECT_EQ(r.rollover, r.entity == a) << "the object seen before is a rollover highlight";
    }
    // Two highlights exist, but highlighted() lists only the object shown now.
    EXPECT_EQ(nav.highlighted(), ids({b}));
    EXPECT_FALSE(KxEdHighlight::rolloverMode()) << "the rollover mode is put back";
}

struct SmartCase {
    const char* name;
    KxGePoint3d viewCenter;
    double viewHeight;
    bool viewChanges;
};

TEST_F(ZoomToObjectTest, SmartZoomLeavesALargeVisibleObjectAsItIs) {
    KxDbObjectId big = line(0, 0, 50, 0);
    // The line is 50 long. A view 100 high is 160 wide and spans -55 to 105, so the line fits and
    // is large enough. At a height of 10000 a fiftieth is already 200, so it counts as small. A
    // view 20 high reaches only from -16 to 16 and cuts the line off.
    const SmartCase cases[] = {
        {"in view and larger than 1/50 of the view", {25, 0, 0}, 100, false},
        {"in view but small", {25, 0, 0}, 10000, true},
        {"partly out of view", {0, 0, 0}, 20, true},
    };
    for (const SmartCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        KxEdHighlight::clearAll();
        kxedSetCurrentView(tc.viewCenter, tc.viewHeight);
        // Cleared after the view is set, so that an entry can only come from the navigator.
        kxedClearZoomLog();
        KxZoomToObject nav(ids({big}), 1.0);
        nav.setRestoreView(false);
        nav.initialize();
        nav.zoomToFirst();
        EXPECT_EQ(!kxedZoomLog().empty(), tc.viewChanges);
        // The highlight must appear in every case, also when the view is left alone.
        EXPECT_TRUE(KxEdHighlight::isHighlighted(big));
        if (tc.viewChanges) {
            // Seven times the object: 350 wide, so 350 / 1.6 high.
            EXPECT_NEAR(kxedCurrentView().width, 350, 1e-9);
            EXPECT_NEAR(kxedCurrentView().center.x, 25, 1e-9);
        }
    }
}

struct FillCase {
    double factor;
    double height;  // of the view after a normal zoom to a 16 x 10 object
};

TEST_F(ZoomToObjectTest, FillFactorSetsTheWindowAroundTheObject) {
    // 16 x 10 has the proportions of the view, so the height follows from the fill factor alone
    // and no side is widened to fit.
    KxDbObjectId box = line(0, 0, 16, 10);
    // The heights match a margin of 1 / factor - 1 object sizes on each side: 0.5 gives 10 + 2 *
    // 10 = 30, and 0.8 gives 10 + 2 * 2.5 = 15. A factor of 0 has no such margin and acts like 1.
    for (const FillCase tc : {FillCase{0, 10}, FillCase{1, 10}, FillCase{0.5, 30}, FillCase{0.8, 15}}) {
        SCOPED_TRACE(tc.factor);
        kxedClearZoomLog();
        KxZoomToObject nav(ids({box}), tc.factor);
        nav.setRestoreView(false);
        // The smart policy could skip the zoom or show seven times the object, which would hide
        // the effect of the factor.
        nav.setZoomPolicy(KxZoomToObject::kNormal);
        nav.initialize();
        nav.zoomToFirst();
        ASSERT_EQ(kxedZoomLog().size(), 1u);
        const KxEdZoomRecord& z = kxedZoomLog().back();
        EXPECT_NEAR(z.view.height, tc.height, 1e-9);
        EXPECT_NEAR(z.view.center.x, 8, 1e-9);
        EXPECT_NEAR(z.view.center.y, 5, 1e-9);
        // The log entry keeps the flag as it was during the zoom, so it can still be checked
        // afterwards.
        EXPECT_EQ(z.viewportFlag, 1) << "the navigation flag is set during the zoom";
        EXPECT_EQ(KxenInternalServices::kxGetCurVP()->navigationZoom, 0) << "and put back after it";
    }
}

TEST_F(ZoomToObjectTest, DestructionRestoresViewLayoutAndHighlighting) {
    KxDbObjectId paperLine = line(0, 0, 3, 3, KxDbObjectId(), db->paperSpaceId());
    // A view unlike the one from SetUp, so that a restored view cannot be mistaken for the
    // starting one.
    kxedSetCurrentView(KxGePoint3d(7, 8, 0), 42);
    {
        KxZoomToObject nav(ids({a, paperLine}), 1.0);
        nav.initialize();
        EXPECT_EQ(nav.savedViewParameter().height, 42);
        EXPECT_EQ(nav.savedViewParameter().width, 42 * 1.6);
        EXPECT_EQ(nav.savedViewParameter().centerX, 7);
        EXPECT_EQ(nav.savedViewParameter().layoutBlockId, db->modelSpaceId());
        nav.zoomToFirst();
        nav.zoomToNext();
        EXPECT_EQ(currentLayout(), L"Layout1") << "the object's layout is made current";
        EXPECT_EQ(doc->lockCount(), 1) << "the navigator holds the document";
    }
    // Both must come back: the saved view belongs to model space, but the last step left Layout1
    // current.
    EXPECT_EQ(currentLayout(), L"Model");
    EXPECT_EQ(kxedCurrentView().center, KxGePoint3d(7, 8, 0));
    EXPECT_NEAR(kxedCurrentView().height, 42, 1e-9);
    EXPECT_TRUE(KxEdHighlight::records().empty());
    EXPECT_EQ(doc->lockCount(), 0);
}

TEST_F(ZoomToObjectTest, WithoutADocumentNothingIsSavedOrRestored) {
    // No current document: the lock fails.
    kxDocManagerPtr()->setCurDocument(nullptr);
    // Only the document is taken away; the drawing stays the working database.
    kxdbHostApplicationServices()->setWorkingDatabase(db);
    const KxEdViewRecord before = kxedCurrentView();
    {
        KxZoomToObject nav(ids({c, a}), 1.0);
        nav.initialize();
        EXPECT_EQ(nav.objects(), ids({c, a})) << "not filtered or sorted";
        // A height of 0 shows that no view was saved, so the destructor has nothing to restore.
        EXPECT_EQ(nav.savedViewParameter().height, 0);
    }
    EXPECT_EQ(kxedCurrentView().center, before.center);
    // Later code of the fixture gets its current document back.
    kxDocManagerPtr()->setCurDocument(doc);
}

TEST_F(ZoomToObjectTest, PositionSortingRoundsXToTheUnitsPrecision) {
    // At two decimals 1.001 and 1.004 both become 1.00, while 1.02 stays apart.
    db->setHeaderVar(L"$LUPREC", {KxDbDxfTag(70, int64_t(2))});
    // p and q share X at two decimals, so Y decides; r lies further right.
    KxDbObjectId p = line(1.001, 5, 1.001, 5);
    KxDbObjectId q = line(1.004, 3, 1.004, 3);
    KxDbObjectId r = line(1.02, 0, 1.02, 0);
    KxZoomToObject nav(ids({r, p, q}), 1.0);
    nav.initialize();
    EXPECT_EQ(nav.objects(), ids({q, p, r}));

    // In a user system turned a quarter to the left, world Y is the user's -X.
    ASSERT_EQ(kxedSetUcs(db, KxGePoint3d(), KxGeVector3d(0, 1, 0), KxGeVector3d(-1, 0, 0)), Kxen::eOk);
    nav.setPositionSortingPolicy(KxZoomToObject::kUcs);
    {
        KxEdOutputCapture out;
        // Picks the sorting question and answers it with Enter, which keeps the policy set above.
        KxEdScriptedInput input({L"PositionSorting", L""});
        nav.options();
    }
    // The user's X is now world Y, so the order follows 0, 3, 5: r, q, p.
    EXPECT_EQ(nav.objects(), ids({r, q, p}));
    kxedResetUcs(db);
}

struct OptionCase {
    std::vector<KxString> answers;
    KxZoomToObject::ZoomPolicy zoom;
    KxZoomToObject::PositionSorting sorting;
};

TEST_F(ZoomToObjectTest, OptionsDialogueSetsThePolicies) {
    // Keywords are accepted in lower case and as short forms. Enter or a cancel at the second
    // question leaves the policy as it was, and Enter at the first one ends the dialogue
    // unchanged.
    const OptionCase cases[] = {
        {{L"ZoomMethod", L"normal"}, KxZoomToObject::kNormal, KxZoomToObject::kDefault},
        {{L"zm", L"n"}, KxZoomToObject::kNormal, KxZoomToObject::kDefault},
        {{L"ZoomMethod", L""}, KxZoomToObject::kSmart, KxZoomToObject::kDefault},
        {{L"PositionSorting", L"ucs"}, KxZoomToObject::kSmart, KxZoomToObject::kUcs},
        {{L"ZoomMethod", L"^C"}, KxZoomToObject::kSmart, KxZoomToObject::kDefault},
        {{L""}, KxZoomToObject::kSmart, KxZoomToObject::kDefault},
    };
    for (const OptionCase& tc : cases) {
        SCOPED_TRACE(tc.answers.front().toUtf8());
        KxZoomToObject nav(ids({a}), 1.0);
        nav.setRestoreView(false);
        KxEdOutputCapture out;
        KxEdScriptedInput input(tc.answers);
        nav.options();
        EXPECT_EQ(input.remaining(), 0u);
        EXPECT_EQ(nav.getZoomPolicy(), tc.zoom);
        EXPECT_EQ(nav.getPositionSortingPolicy(), tc.sorting);
        // The command processor is a single shared instance, so the ended state of this row's
        // input must not reach the next row.
        KxEdCommandProcessor::instance().resetInputEnded();
    }
}

TEST_F(ZoomToObjectTest, LayoutOfAnEntity) {
    KxDbObjectId paperLine = line(0, 0, 3, 3, KxDbObjectId(), db->paperSpaceId());
    KxDbObjectId layoutId;
    // With an empty path the entity passed as first argument is examined.
    ASSERT_EQ(KxZoomToObject::getLayoutIdForEnt(a, KxDbObjectIdArray(), layoutId), Kxen::eOk);
    KxDbObjectPointer<KxDbBlockTableRecord> ms(db->modelSpaceId(), KxDb::kForRead);
    EXPECT_EQ(layoutId, ms->getLayoutId());
    ms.close();
    // The first element of a path is the entity examined.
    ASSERT_EQ(KxZoomToObject::getLayoutIdForEnt(a, ids({paperLine}), layoutId), Kxen::eOk);
    KxDbObjectPointer<KxDbBlockTableRecord> ps(db->paperSpaceId(), KxDb::kForRead);
    EXPECT_EQ(layoutId, ps->getLayoutId());
    ps.close();
    // A layer is no entity and belongs to no layout, so an error is expected.
    EXPECT_NE(KxZoomToObject::getLayoutIdForEnt(db->layerZero(), KxDbObjectIdArray(), layoutId), Kxen::eOk);
    // Layout names are matched without regard to case; the current layout still reports its own
    // spelling.
    EXPECT_EQ(KxZoomToObject::changeCurrentLayout(L"layout1"), Kxen::eOk);
    EXPECT_EQ(currentLayout(), L"Layout1");
    EXPECT_EQ(KxZoomToObject::changeCurrentLayout(L"Nowhere"), Kxen::eKeyNotFound);
    // These static calls run without a navigator, so a lock taken for a layout change must be
    // released again.
    EXPECT_EQ(doc->lockCount(), 0);
}
}  // namespace
}  // namespace kxtest
