// Selecting every referencing object at once, and the navigator's selection with layer questions.
#include <gtest/gtest.h>

#include "NavigationTestDrawing.h"
#include "navigation/KxZoomToObject.h"
#include "navigation/NavigationOps.h"
#include "navigation/SelectRefObjects.h"

namespace kxtest {
namespace {
using IdList = std::vector<KxDbObjectId>;

// Exercises selecting many objects at once by two routes: the free functions selectAllRefObjects
// and selectRefObjects, and KxZoomToObject::selectObjects. The tests put lines, viewports or
// attributes into a drawing, run one route and then read global records such as the zoom log, the
// pickfirst selection, the highlights and the layer states. Answers to layer questions are
// prepared beforehand, either as scripted dialog input or in layerPromptLog() for testLayerPrompt.
// Since those records outlive a loop pass, looping tests use new layer names and reset the
// counters or logs they compare. Navigator tests also check what its destructor undoes, so scope
// ends matter.
class SelectRefObjectsTest : public NavigationTest {
  protected:
    // Runs selectAllRefObjects with the test prompt; returns what it printed.
    KxString selectAll(const KxDbObjectIdArray& list, int (*prompt)(bool) = &testLayerPrompt) {
        KxEdOutputCapture out;
        selectAllRefObjects(list, prompt);
        return out.text();
    }
    // Runs selectRefObjects with the host's dialog answering from `answers`.
    KxString selectWithDialog(KxDbObjectIdArray& list, std::vector<KxString> answers) {
        // Capture and scripted input must both exist before the call, because the answers are read
        // and the text is printed during it. The check on remaining() fails a test whose command
        // asked fewer questions than expected.
        KxEdOutputCapture out;
        KxEdScriptedInput input(std::move(answers));
        selectRefObjects(list);
        EXPECT_EQ(input.remaining(), 0u);
        return out.text();
    }
};

TEST_F(SelectRefObjectsTest, NothingInALayoutSelectsNothingAndSaysSo) {
    KxDbObjectId nested = line(0, 0, 5, 5, KxDbObjectId(), blockDefinition(L"B"));
    // Comparing the number of switches also catches a switch away and back, which the name of the
    // current layout would not show.
    const int switches = kxedLayoutManager()->layoutSwitchCount();
    KxString out = selectAll(ids({nested}));
    EXPECT_NE(out.find(L"Objects selected: 0"), KxString::npos) << out.toUtf8();
    EXPECT_TRUE(kxedZoomLog().empty());
    EXPECT_EQ(kxedLayoutManager()->layoutSwitchCount(), switches);
    EXPECT_TRUE(kxedPickfirstIds().empty());
}

TEST_F(SelectRefObjectsTest, ZoomsToAllAndMakesThemThePickfirstSelection) {
    KxDbObjectId p = line(0, 0, 8, 5);
    KxDbObjectId q = line(8, 5, 16, 10);
    KxDbObjectId nested = line(0, 0, 5, 5, KxDbObjectId(), blockDefinition(L"B"));
    kxedLayoutManager()->setCurrentLayout(L"Layout1");
    // The nested line stands first on purpose: it lies in no layout, so the layout to switch to
    // must come from p, the first object that can be selected.
    KxDbObjectIdArray list = ids({nested, p, q});
    KxString out = selectAll(list);
    EXPECT_EQ(currentLayout(), L"Model") << "the layout of the first object";
    ASSERT_EQ(kxedZoomLog().size(), 1u);
    // p and q together span 16 x 10. A quarter of 10 added above and below gives 10 + 2 * 2.5 =
    // 15.
    EXPECT_NEAR(kxedZoomLog().back().view.height, 15, 1e-9)
        << "a fill factor of 0.8: a quarter more each way";
    EXPECT_EQ(kxedPickfirstIds(), (IdList{p, q}));
    EXPECT_NE(out.find(L"Objects selected: 2"), KxString::npos);
    EXPECT_EQ(KxenInternalServices::graphicsUpdateCount(p), 1);
    // An object left out of the selection must not be redrawn either.
    EXPECT_EQ(KxenInternalServices::graphicsUpdateCount(nested), 0);
    EXPECT_EQ(list.length(), 3) << "the caller's array is its own";
}

TEST_F(SelectRefObjectsTest, ObjectsWithoutExtentsFallBackToThePickfirstZoom) {
    auto* att = new KxDbAttribute;  // an empty text has no extents
    KxDbObjectId lone = append(att);
    // Without extents there is no window to log, but the object must still end up selected.
    selectAll(ids({lone}));
    EXPECT_TRUE(kxedZoomLog().empty()) << "nothing to zoom to";
    EXPECT_EQ(kxedPickfirstIds(), (IdList{lone}));
}

TEST_F(SelectRefObjectsTest, AnAttributeSelectsItsBlockReference) {
    KxDbObjectId attribute;
    KxDbObjectId ref = insertWithAttribute(blockDefinition(L"TAGGED"), KxGePoint3d(3, 3, 0), attribute);
    // The attribute lies in no layout itself; through the navigator it selects its reference.
    KxZoomToObject nav(ids({ref}), 1.0);
    nav.selectObjects(ids({attribute}));
    EXPECT_EQ(kxedPickfirstIds(), (IdList{ref}));
    // The mapping itself: an attribute yields the reference that owns it, and an entity that can
    // be selected directly yields its own id.
    EXPECT_EQ(selectableEntityId(attribute), ref);
    EXPECT_EQ(selectableEntityId(ref), ref);
}

TEST_F(SelectRefObjectsTest, AViewportRegeneratesInsteadOfRedrawingEachObject) {
    KxDbObjectId vp = paperViewport();
    KxDbObjectId p = line(0, 0, 1, 1);
    // Both counters keep running, so the test compares against their values from before the call.
    const int regens = kxedCregenCount(), refreshes = KxenInternalServices::displayRefreshCount();
    // One viewport in the list is enough to change the method for the whole list: p is an ordinary
    // line, yet it gets no update of its own.
    selectAll(ids({p, vp}));
    EXPECT_EQ(kxedCregenCount(), regens + 1);
    EXPECT_EQ(KxenInternalServices::graphicsUpdateCount(p), 0);
    EXPECT_EQ(KxenInternalServices::displayRefreshCount(), refreshes);
}

// One answer to the dialog and its outcome: how many of the twenty lines get selected, and whether
// the layer stays thawed. The two are independent, as "Hidden" selects all twenty and leaves the
// layer frozen.
struct FrozenLayerCase {
    KxString answer;
    int selected;
    bool thawed;
};

TEST_F(SelectRefObjectsTest, TwentyObjectsOnOneFrozenLayerAskOnce) {
    for (const FrozenLayerCase& tc :
         {FrozenLayerCase{L"1001", 20, true}, FrozenLayerCase{L"2", 0, false},
          FrozenLayerCase{L"Hidden", 20, false}, FrozenLayerCase{L"skip", 0, false}}) {
        SCOPED_TRACE(tc.answer.toUtf8());
        // The answer is part of the layer name, so each pass has a frozen layer of its own and a
        // thaw from an earlier pass cannot affect it.
        KxDbObjectId cold = layer((L"COLD" + tc.answer).c_str(), false, true);
        KxDbObjectIdArray list;
        for (int i = 0; i < 20; ++i) list.append(line(i, 0, i + 1, 1, cold));
        // The dialog counter is global; without the reset the second pass would read 2 instead of
        // 1.
        NvHostTaskDialog::resetShownCount();
        KxString out = selectWithDialog(list, {tc.answer});
        EXPECT_EQ(NvHostTaskDialog::shownCount(), 1);
        EXPECT_EQ(NvHostTaskDialog::lastShownId(), L"KxPurge.SelectObjects_LayerNotVisible");
        EXPECT_EQ(static_cast<int>(kxedPickfirstIds().size()), tc.selected);
        EXPECT_NE(out.find(L"Objects selected: " + std::to_wstring(tc.selected)), KxString::npos);
        EXPECT_EQ(isFrozen(cold), !tc.thawed);
        // selectRefObjects empties the caller's list whatever the answer was, unlike
        // selectAllRefObjects, which leaves it alone.
        EXPECT_TRUE(list.isEmpty());
        EXPECT_EQ(out.find(L"was thawed"), KxString::npos) << "a permanent change says nothing";
    }
}

TEST_F(SelectRefObjectsTest, ALayerFrozenInTheViewportAsksTheViewportQuestion) {
    KxDbObjectId cold = layer(L"VPCOLD");
    // The layer itself is not frozen; it is frozen only in this viewport, which is what leads to
    // the other question.
    KxDbObjectId vp = paperViewport(cold);
    KxDbObjectId paperLine = line(0, 0, 2, 2, cold, db->paperSpaceId());
    KxDbObjectIdArray list = ids({paperLine});
    selectWithDialog(list, {L"Thaw"});
    EXPECT_EQ(NvHostTaskDialog::lastShownId(), L"KxPurge.SelectObjects_VPFrozen");
    EXPECT_FALSE(isFrozenIn(vp, cold));
    EXPECT_EQ(currentLayout(), L"Layout1");
}

TEST_F(SelectRefObjectsTest, WithoutAPromptHiddenObjectsAreSelectedAndStayHidden) {
    KxDbObjectId dark = layer(L"DARK", true);
    KxDbObjectId p = line(0, 0, 1, 1, dark);
    // With a null prompt nobody can be asked, so the object is selected and its layer is left off.
    selectAll(ids({p}), nullptr);
    EXPECT_EQ(kxedPickfirstIds(), (IdList{p}));
    EXPECT_TRUE(isOff(dark));
}

// The navigator: a layer it turned on goes off again at the end unless the user kept it visible.
struct NavigatorLayerCase {
    // The number that testLayerPrompt gives back as the user's choice.
    int answer;
    bool selected;
    bool offAfterwards;
};

TEST_F(SelectRefObjectsTest, NavigatorTurnsALayerOnAndOffAgainUnlessKeptVisible) {
    for (const NavigatorLayerCase& tc :
         {NavigatorLayerCase{1001, true, false}, NavigatorLayerCase{1002, true, true},
          NavigatorLayerCase{2, false, true}}) {
        SCOPED_TRACE(tc.answer);
        // Drops the selection of the previous pass. The row with answer 2 expects nothing selected
        // and would otherwise still find the two lines of the row before it.
        kxedSSSetFirstCopy(nullptr, nullptr);
        KxDbObjectId dark = layer((L"DARK" + std::to_wstring(tc.answer)).c_str(), true);
        KxDbObjectId p = line(0, 0, 1, 1, dark);
        KxDbObjectId q = line(5, 0, 6, 1, dark);
        // Sets the answer and empties the list of questions asked, so that the size checked below
        // counts this pass only.
        layerPromptLog() = LayerPromptLog{tc.answer, {}};
        KxString out;
        {
            KxEdOutputCapture capture;
            KxZoomToObject nav(ids({p, q}), 1.0);
            nav.setPromptLayerCallback(&testLayerPrompt);
            nav.initialize();
            nav.zoomToFirst();
            // Stepping to p had to turn its layer on without asking; the question comes only with
            // the selection.
            EXPECT_FALSE(isOff(dark));
            EXPECT_EQ(nav.layersChanged().at(dark), kNavLayerOff);
            nav.selectObjects(ids({p, q}));
            // The text is copied while the navigator is still alive, so it holds nothing its
            // destructor might print.
            out = capture.text();
        }
        EXPECT_NE(out.find(L"Layer \"DARK" + std::to_wstring(tc.answer) + L"\" was turned on."),
                  KxString::npos);
        EXPECT_EQ(layerPromptLog().asked.size(), 1u) << "one question per layer";
        EXPECT_EQ(kxedPickfirstIds().size(), tc.selected ? 2u : 0u);
        // Read after the navigator is gone: 1001 keeps the layer on, while 1002 and 2 let the
        // destructor turn it off again.
        EXPECT_EQ(isOff(dark), tc.offAfterwards);
        EXPECT_EQ(KxEdHighlight::isHighlighted(p), true) << "a selection keeps the highlight";
        // The highlight survives the navigator here, so it has to be removed by hand before the
        // next pass.
        KxEdHighlight::clearAll();
    }
}

TEST_F(SelectRefObjectsTest, NavigatorSelectionShowsAHiddenLayerWhenAskedTo) {
    for (const NavigatorLayerCase& tc :
         {NavigatorLayerCase{1001, true, false}, NavigatorLayerCase{1002, true, true},
          NavigatorLayerCase{-1, true, true}}) {
        SCOPED_TRACE(tc.answer);
        KxDbObjectId dark = layer((L"UNSEEN" + std::to_wstring(tc.answer)).c_str(), true);
        KxDbObjectId p = line(0, 0, 1, 1, dark);
        layerPromptLog() = LayerPromptLog{tc.answer, {}};
        {
            KxZoomToObject nav(ids({p}), 1.0);
            nav.setPromptLayerCallback(&testLayerPrompt);
            nav.initialize();
            nav.selectObjects(ids({p}));  // never shown before
            // The layer already has its final state while the navigator lives. The same check
            // after the block proves that the destructor does not undo a change made by the user's
            // answer.
            EXPECT_EQ(isOff(dark), tc.offAfterwards);
        }
        ASSERT_EQ(layerPromptLog().asked, std::vector<bool>{false});
        // All three answers select the object; only 1001 also makes it visible.
        EXPECT_EQ(kxedPickfirstIds().size(), 1u);
        EXPECT_EQ(isOff(dark), tc.offAfterwards) << "a layer the navigator did not turn on stays as it is";
    }
}

TEST_F(SelectRefObjectsTest, NavigatorThawsAndFreezesAgain) {
    KxDbObjectId cold = layer(L"COLD", false, true);
    KxDbObjectId vpCold = layer(L"VPCOLD");
    // The viewport uses VPCOLD twice: the layer is frozen in it, and the viewport itself lies on
    // it.
    KxDbObjectId vp = paperViewport(vpCold, vpCold);
    KxDbObjectId p = line(10, 0, 11, 1, cold);
    // Sorted first, the paper object makes its layout current, where the viewport lies.
    KxDbObjectId paperLine = line(0, 0, 2, 2, vpCold, db->paperSpaceId());
    const int regens = kxedCregenCount();
    KxString out;
    {
        KxEdOutputCapture capture;
        KxZoomToObject nav(ids({p, paperLine}), 1.0);
        nav.initialize();
        // Showing everything at once has to deal with both kinds of freezing: COLD in the whole
        // drawing, VPCOLD in one viewport.
        nav.zoomToAll(true);
        out = capture.text();
        EXPECT_FALSE(isFrozen(cold));
        EXPECT_FALSE(isFrozenIn(vp, vpCold));
        // The kind of change is recorded with the layer, because undoing a viewport freeze differs
        // from undoing a general one.
        EXPECT_EQ(nav.layersChanged().at(vpCold), kNavLayerVpFrozen);
        EXPECT_EQ(nav.currentIndex(), -1);
        EXPECT_EQ(nav.highlighted(), nav.objects());
    }
    EXPECT_NE(out.find(L"Layer \"COLD\" was thawed."), KxString::npos);
    EXPECT_NE(out.find(L"Layer \"VPCOLD\" was thawed."), KxString::npos);
    // Counted after destruction, so thawing and freezing again together may cost one regeneration.
    EXPECT_EQ(kxedCregenCount(), regens + 1) << "the viewport on the thawed layer regenerates";
    EXPECT_TRUE(isFrozen(cold));
    EXPECT_TRUE(isFrozenIn(vp, vpCold));
    // Nothing was selected, so here the destructor takes the highlights away.
    EXPECT_TRUE(KxEdHighlight::records().empty());
}

TEST_F(SelectRefObjectsTest, HighlightGoesThroughTheBlockReferenceWithTheSelectionEffect) {
    KxDbObjectId attribute;
    KxDbObjectId ref = insertWithAttribute(blockDefinition(L"TAGGED"), KxGePoint3d(3, 3, 0), attribute);
    KxRxVariablesDictionary::setInt16(L"PRESELECTIONEFFECT", 1);
    highlightEntity(attribute, false);
    ASSERT_EQ(KxEdHighlight::records().size(), 1u);
    const KxEdHighlightRecord& r = KxEdHighlight::records().front();
    EXPECT_EQ(r.entity, ref);
    // The path runs from the outside in, the reference first and then the attribute inside it.
    EXPECT_EQ(r.path.objectIds(), ids({ref, attribute}));
    EXPECT_EQ(r.style, kKxHighlightGlow);
    // Called with the attribute's id although the record names the reference, so both functions
    // must resolve the id in the same way.
    unhighlightEntity(attribute);
    EXPECT_TRUE(KxEdHighlight::records().empty());
}
}  // namespace
}  // namespace kxtest
