// Small drawings drawn and compared with their reference pictures, pixel by pixel with a tolerance:
// geometry, placement of block references, colours, linetypes, lineweights, layer states and
// paper-space viewports. Text is left to its own tests (its pixels depend on the installed fonts).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "KxTestDrawing.h"
#include "KxTestSupport.h"
#include "ViewPictures.h"
#include "db/KxDbEntities.h"
#include "view/KxViewRender.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
using kxtest::DrawingBuilder;

KxDbObjectId colored(const DrawingBuilder& d, KxDbEntity* e, int color, KxDbObjectId block = KxDbObjectId()) {
    e->setColorIndex(color);
    return d.append(e, block);
}

KxDbObjectId polyline(const DrawingBuilder& d, std::vector<KxDbPolyline::Vertex> verts, bool closed,
                      int color) {
    auto* pl = new KxDbPolyline;
    pl->setVertices(std::move(verts));
    pl->setClosed(closed);
    return colored(d, pl, color);
}

void linesAndColours(const DrawingBuilder& d) {
    // Indexed colours 1..6, a true colour, and ByLayer from a green layer.
    for (int c = 1; c <= 6; ++c) colored(d, new KxDbLine(KxGePoint3d(0, c * 2), KxGePoint3d(20, c * 2)), c);
    auto* orange = new KxDbLine(KxGePoint3d(0, 14), KxGePoint3d(20, 14));
    orange->setTrueColor(0xFF8000);
    d.append(orange);
    const KxDbObjectId green = d.layer(L"GREEN");
    d.modify<KxDbLayerTableRecord>(green, [](KxDbLayerTableRecord* l) { l->setColorIndex(3); });
    d.line(0, 0, 20, 0, green);
}

void curves(const DrawingBuilder& d) {
    colored(d, new KxDbCircle(KxGePoint3d(5, 5), KxGeVector3d(0, 0, 1), 4), 5);
    colored(d, new KxDbArc(KxGePoint3d(15, 5), 4, 0, kPi), 1);
    // The same arc about the reversed normal opens the other way round: it is mirrored.
    colored(d, new KxDbArc(KxGePoint3d(25, 5), KxGeVector3d(0, 0, -1), 4, 0, kPi / 2), 3);
    colored(d, new KxDbPoint(KxGePoint3d(30, 9)), 6);
}

void polylines(const DrawingBuilder& d) {
    // A closed outline with a half circle (bulge 1) and a tapered wide segment.
    polyline(d, {{{0, 0}, 0, 0, 0}, {{10, 0}, 1, 0, 0}, {{10, 10}, 0, 0, 0}, {{0, 10}, 0, 0, 0}}, true, 1);
    polyline(d, {{{18, 0}, 0, 0, 3}, {{18, 10}, -0.5, 1, 1}, {{26, 10}, 0, 0, 0}}, false, 5);
}

void nestedBlocks(const DrawingBuilder& d) {
    // A: a diagonal and a ByBlock circle; B: A turned a quarter and moved, itself ByBlock; model: B
    // twice, one of them mirrored and red: its circle takes the red through both references, its
    // diagonal (ByLayer on layer "0") the colour of the reference's layer.
    const KxDbObjectId a = d.block(L"A");
    d.line(0, 0, 4, 2, KxDbObjectId(), a);
    colored(d, new KxDbCircle(KxGePoint3d(0, 0), KxGeVector3d(0, 0, 1), 1), KxDb::kColorByBlock, a);
    const KxDbObjectId b = d.block(L"B");
    const KxDbObjectId inner = d.insert(a, b, KxGePoint3d(2, 0));
    d.modify<KxDbBlockReference>(inner, [](KxDbBlockReference* r) {
        r->setRotation(kPi / 2);
        r->setColorIndex(KxDb::kColorByBlock);
    });
    d.insert(b, KxDbObjectId(), KxGePoint3d(0, 0));
    const KxDbObjectId mirrored = d.insert(b, KxDbObjectId(), KxGePoint3d(12, 0));
    d.modify<KxDbBlockReference>(mirrored, [](KxDbBlockReference* r) {
        r->setScaleFactors(KxGeVector3d(-1.5, 1.5, 1));
        r->setColorIndex(1);
    });
}

void layerStates(const DrawingBuilder& d) {
    const KxDbObjectId off = d.layer(L"OFF"), frozen = d.layer(L"FROZEN"), shown = d.layer(L"SHOWN");
    d.modify<KxDbLayerTableRecord>(off, [](KxDbLayerTableRecord* l) { l->setIsOff(true); });
    d.modify<KxDbLayerTableRecord>(frozen, [](KxDbLayerTableRecord* l) { l->setIsFrozen(true); });
    d.line(0, 0, 10, 10, off);
    d.line(0, 10, 10, 0, frozen);
    d.line(0, 5, 10, 5, shown);
    // A block placed on a frozen layer is not drawn at all, whatever its contents' layers.
    const KxDbObjectId blk = d.block(L"CROSS");
    d.line(0, 0, 2, 2, shown, blk);
    const KxDbObjectId ref = d.insert(blk, KxDbObjectId(), KxGePoint3d(4, 1));
    d.modify<KxDbBlockReference>(ref, [&](KxDbBlockReference* r) { r->setLayer(frozen); });
}

void linetypesAndWeights(const DrawingBuilder& d) {
    const KxDbObjectId dashed = d.linetype(L"DASHED");
    d.modify<KxDbLinetypeTableRecord>(dashed, [](KxDbLinetypeTableRecord* lt) {
        lt->setDashTags({{49, 2.0}, {74, int64_t(0)}, {49, -1.0}, {74, int64_t(0)}});
    });
    for (int i = 0; i < 3; ++i) {
        const KxDbObjectId id = d.line(0, i * 3, 30, i * 3);
        d.modify<KxDbLine>(id, [&](KxDbLine* l) {
            l->setLinetype(dashed);
            l->setLinetypeScale(1 << i);  // 1, 2, 4: longer dashes
        });
    }
    const int weights[] = {0, 50, 100, 200};
    for (int i = 0; i < 4; ++i) {
        const KxDbObjectId id = d.line(0, 12 + i * 3, 30, 12 + i * 3);
        d.modify<KxDbLine>(id, [&](KxDbLine* l) { l->setLineWeight(weights[i]); });
    }
}

void paperViewport(const DrawingBuilder& d) {
    // Model space: a square and a cross on a layer the viewport freezes; paper: a frame and a
    // viewport that shows the square at half size.
    const KxDbObjectId hidden = d.layer(L"NOTHERE");
    polyline(d, {{{0, 0}}, {{20, 0}}, {{20, 20}}, {{0, 20}}}, true, 5);
    d.line(0, 0, 20, 20, hidden);
    const KxDbObjectId paper = d.database()->paperSpaceId();
    d.line(0, 0, 40, 0, KxDbObjectId(), paper);
    auto* vp = new KxDbViewport;
    vp->setCenterPoint(KxGePoint3d(20, 15));
    vp->setWidth(24);
    vp->setHeight(24);
    vp->setViewCenter(KxGePoint3d(10, 10));
    vp->setViewHeight(48);
    KxDbObjectIdArray frozen;
    frozen.append(hidden);
    vp->freezeLayersInViewport(frozen);
    colored(d, vp, 3, paper);
}

struct Case {
    const char* name;
    std::function<void(const DrawingBuilder&)> build;
    bool paper = false;
};

class ReferencePictures : public ::testing::TestWithParam<Case> {};

TEST_P(ReferencePictures, MatchTheirReference) {
    const Case& c = GetParam();
    auto db = std::make_unique<KxDbDatabase>();
    DrawingBuilder d(db.get());
    c.build(d);
    kxviewtest::TempFolder folder;
    KxViewRequest request;
    request.database = db.get();
    request.width = 96;
    request.height = 72;
    if (c.paper) request.layoutBlock = db->paperSpaceId();
    const std::string path = folder.file(std::string(c.name) + ".png");
    const KxViewResult r = kxviewRender(request, path);
    ASSERT_TRUE(r.ok) << r.error.toUtf8();
    EXPECT_TRUE(r.notDrawn.empty()) << r.summary().toUtf8();
    EXPECT_EQ(kxviewtest::compareWithReference(path, c.name), "");
    KX_EXPECT_NO_OPEN_OBJECTS(db.get());
}

INSTANTIATE_TEST_SUITE_P(View, ReferencePictures,
                         ::testing::Values(Case{"lines_and_colours", linesAndColours}, Case{"curves", curves},
                                           Case{"polylines", polylines}, Case{"nested_blocks", nestedBlocks},
                                           Case{"layer_states", layerStates},
                                           Case{"linetypes_and_weights", linetypesAndWeights},
                                           Case{"paper_viewport", paperViewport, true}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });
}  // namespace
