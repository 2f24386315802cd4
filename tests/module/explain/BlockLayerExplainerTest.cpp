// Why blocks and layers stay: the reason and detail texts built from what refers to them.
#include <gtest/gtest.h>

#include <initializer_list>

#include "../catalog/CatalogDrawing.h"
#include "KxTestSupport.h"
#include "db/KxDbCurves.h"
#include "db/KxDbRelationGraph.h"
#include "explain/KxBlockNonPurgeExplainer.h"
#include "explain/KxLayerNonPurgeExplainer.h"
#include "explain/KxNonPurgeExplainerUtil.h"
#include "frame/KxPurgeResources.h"

namespace {

using catalogtest::Drawing;

// The resource texts, one per line, as the explainers assemble them.
KxString lines(std::initializer_list<unsigned> ids) {
    // Line breaks go only between texts, so an empty list gives an empty string and a single id
    // gives exactly its resource text.
    KxString text;
    for (unsigned id : ids) KxNonPurgeExplainerUtil::appendResourceLine(text, id);
    return text;
}

struct Explained {
    KxString reason, detail;
};

// Builds a new graph for each call, so it reflects the drawing at that moment; blocks and
// references must be added before calling. The build is checked with EXPECT because ASSERT returns
// without a value and cannot be used in a function that returns one.
Explained explainBlock(Drawing& d, KxDbObjectId block) {
    KxDbObjectRelationGraph graph;
    EXPECT_EQ(graph.build(d.db()), Kxen::eOk);
    Explained e;
    KxBlockNonPurgeExplainer::getBlockNonPurgeExplain(block, &graph, e.reason, e.detail);
    KX_EXPECT_NO_OPEN_OBJECTS(d.db());
    return e;
}

// Starts with both texts empty, so it cannot show whether the explainer keeps text that was there
// before; the table test further down seeds the detail itself for that.
Explained explainLayer(Drawing& d, KxDbObjectId layer) {
    KxDbObjectRelationGraph graph;
    EXPECT_EQ(graph.build(d.db()), Kxen::eOk);
    Explained e;
    KxLayerNonPurgeExplainer::getNonPurgeableExplain(layer, &graph, e.reason, e.detail);
    KX_EXPECT_NO_OPEN_OBJECTS(d.db());
    return e;
}

// With the default null block id the line goes where Drawing::append puts it by default, which the
// layer cases rely on as model space.
KxDbObjectId lineOnLayer(Drawing& d, KxDbObjectId layer, KxDbObjectId block = KxDbObjectId()) {
    auto* line = new KxDbLine(KxGePoint3d(), KxGePoint3d(1, 0, 0));
    line->setLayer(layer);
    return d.append(line, block);
}

TEST(NonPurgeExplainerUtilTest, AppendLineJoinsWithLineBreaks) {
    KxString text;
    KxNonPurgeExplainerUtil::appendLine(text, L"one");
    EXPECT_EQ(text, KxString(L"one"));
    // The second text contains %s to show that lines are joined as they are, without formatting.
    KxNonPurgeExplainerUtil::appendLine(text, L"two %s");
    EXPECT_EQ(text, KxString(L"one\r\ntwo %s"));
    KxString res;
    KxNonPurgeExplainerUtil::appendResourceLine(res, 62550);
    EXPECT_EQ(res, loadKxPurgeResourceString(62550));
    EXPECT_FALSE(res.isEmpty());
}

// Text 62550 also opens the reason in the two block tests that follow; 62552 is the line
// particular to a direct insertion, just as 62571 and 62572 are in the detail.
TEST(BlockNonPurgeExplainerTest, BlockInsertedOnceInModelSpace) {
    Drawing d;
    const KxDbObjectId block = d.addBlock(L"Door");
    d.append(new KxDbLine(KxGePoint3d(), KxGePoint3d(1, 1, 0)), block);
    d.insert(block);
    const Explained e = explainBlock(d, block);
    EXPECT_EQ(e.reason, lines({62550, 62552}));
    EXPECT_EQ(e.detail, lines({62570, 62571, 62572}));
}

TEST(BlockNonPurgeExplainerTest, BlockUsedAsArrowOfOneDimensionStyle) {
    Drawing d;
    const KxDbObjectId block = d.addBlock(L"_ArrowX");
    auto* style = new KxDbDimStyleTableRecord;
    style->setName(L"Arrow1");
    style->setDimblk(block);
    d.addRecord<KxDbDimStyleTable>(style);
    const Explained e = explainBlock(d, block);
    KxString expected = loadKxPurgeResourceString(62550);
    // The style name is appended to the resource text on the same line, so the expected reason
    // cannot be built by lines(), which takes only ids.
    KxNonPurgeExplainerUtil::appendLine(expected, loadKxPurgeResourceString(62560) + L"Arrow1");
    EXPECT_EQ(e.reason, expected);
    EXPECT_EQ(e.detail, lines({62570, 62574}));
}

// Outer itself is never inserted, so the only reference to Inner comes from another definition.
// That must give 62551 and not 62552, the line for model space.
TEST(BlockNonPurgeExplainerTest, NestedInAnotherBlockDefinition) {
    Drawing d;
    const KxDbObjectId inner = d.addBlock(L"Inner");
    const KxDbObjectId outer = d.addBlock(L"Outer");
    d.insert(inner, outer);
    const Explained e = explainBlock(d, inner);
    EXPECT_EQ(e.reason, lines({62550, 62551}));
    EXPECT_EQ(e.detail, lines({62570, 62573}));
}

TEST(LayerNonPurgeExplainerTest, ReasonsAndDetails) {
    struct Case {
        const char* name;
        bool current, inModel, inBlock;
        std::initializer_list<unsigned> reason, detail;
    };
    // The reasons add up in a fixed order: being current gives 62223, being used gives 62527, and
    // both give the two lines in that order. In the detail, 62528 comes first once for either,
    // 62529 belongs to current, 62530 and 62532 to use, and 62531 follows only for use inside a
    // block. With no reason found, 62630 stands alone and adds no detail.
    const Case cases[] = {
        {"unreferenced non-current", false, false, false, {62630}, {}},
        {"current and unused", true, false, false, {62223}, {62528, 62529}},
        {"used only inside a block", false, false, true, {62527}, {62528, 62530, 62532, 62531}},
        {"current and used in model space", true, true, false, {62223, 62527}, {62528, 62529, 62530, 62532}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d;
        const KxDbObjectId layer = d.addLayer(L"Walls");
        if (c.current) {
            EXPECT_EQ(d.db()->setClayer(layer), Kxen::eOk);
        }
        if (c.inModel) lineOnLayer(d, layer);
        // The block is never inserted; a line in its definition is enough to count as use of the
        // layer.
        if (c.inBlock) lineOnLayer(d, layer, d.addBlock(L"Part"));
        Explained e;
        // Text already in the detail must survive: the explainer appends to it and does not
        // replace it.
        e.detail = L"kept";
        const Explained got = [&] {
            KxDbObjectRelationGraph graph;
            EXPECT_EQ(graph.build(d.db()), Kxen::eOk);
            Explained r = e;
            KxLayerNonPurgeExplainer::getNonPurgeableExplain(layer, &graph, r.reason, r.detail);
            return r;
        }();
        KX_EXPECT_NO_OPEN_OBJECTS(d.db());
        EXPECT_EQ(got.reason, lines(c.reason));
        KxString detail = L"kept";
        // Expected lines are appended after the seed in the same way, so the unreferenced case,
        // with no detail ids, must leave exactly "kept".
        for (unsigned id : c.detail) KxNonPurgeExplainerUtil::appendResourceLine(detail, id);
        EXPECT_EQ(got.detail, detail);
    }
}

// A block record's id is passed where a layer is expected. Not even the fallback reason 62630 may
// be written then.
TEST(LayerNonPurgeExplainerTest, NonLayerIdLeavesOutputsAlone) {
    Drawing d;
    const Explained e = explainLayer(d, d.addBlock(L"NotALayer"));
    EXPECT_TRUE(e.reason.isEmpty());
    EXPECT_TRUE(e.detail.isEmpty());
}

}  // namespace
