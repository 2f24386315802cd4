// What the picture draws and says: entities kept as DXF tags, kinds it cannot draw, a block that holds
// itself, highlighted and marked entities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "KxTestDrawing.h"
#include "KxTestSupport.h"
#include "ViewPictures.h"
#include "db/KxDbEntities.h"
#include "db/KxDbRawObject.h"
#include "view/KxViewRender.h"

namespace {
using kxviewtest::Pixels;

struct Drawn {
    KxViewResult result;
    Pixels pixels;
};

Drawn draw(KxViewRequest request) {
    kxviewtest::TempFolder folder;
    const std::string path = folder.file("scene.png");
    if (!request.width) request.width = 80;
    request.height = request.height ? request.height : 60;
    Drawn d{kxviewRender(request, path), {}};
    d.pixels = kxviewtest::readPng(path);
    return d;
}

// Red, also where a thin line covers only part of a pixel.
bool isRed(uint32_t p) {
    const int r = kxviewtest::red(p), g = kxviewtest::green(p), b = kxviewtest::blue(p);
    return r > 180 && r - std::max(g, b) > 60 && std::abs(g - b) < 30;
}

// An entity kept as tags: its entity section (red), then the kind's own groups.
KxDbObjectId raw(KxDbDatabase* db, const char* name, const std::function<void(KxDbRawEntity*)>& groups) {
    auto* e = new KxDbRawEntity(name);
    e->appendString(100, "AcDbEntity");
    e->appendNameRef(8, db->layerZero(), KxDbNameTable::Layer);
    e->appendInt(62, 1);
    e->appendString(100, std::string("AcDb") + name);
    groups(e);
    e->syncCommonProperties();
    return kxtest::DrawingBuilder(db).append(e);
}

void point(KxDbRawEntity* e, int code, double x, double y, double z = 0) {
    e->appendDouble(code, x);
    e->appendDouble(code + 10, y);
    e->appendDouble(code + 20, z);
}

struct KeptCase {
    const char* name;
    std::function<void(KxDbRawEntity*)> groups;
};

class KeptAsTags : public ::testing::TestWithParam<KeptCase> {};

TEST_P(KeptAsTags, AreDrawnFromTheirGroupsInTheirOwnColour) {
    auto db = std::make_unique<KxDbDatabase>();
    raw(db.get(), GetParam().name, GetParam().groups);
    KxViewRequest request;
    request.database = db.get();
    request.window = KxViewWindow{-12, -12, 12, 12};
    const Drawn d = draw(request);
    ASSERT_TRUE(d.result.ok) << d.result.error.toUtf8();
    EXPECT_TRUE(d.result.notDrawn.empty()) << d.result.summary().toUtf8();
    EXPECT_EQ(d.result.drawn, 1u);
    EXPECT_GT(kxviewtest::countPixels(d.pixels, isRed), 10);
    // Drawn to the layout's extents, the entity fits inside the picture (lines without end aside).
    if (std::string(GetParam().name) != "XLINE") {
        request.window.reset();
        const Drawn whole = draw(request);
        const kxviewtest::Box box = kxviewtest::inkBox(whole.pixels, isRed);
        ASSERT_FALSE(box.empty());
        EXPECT_GT(box.x0, 0);
        EXPECT_GT(box.y0, 0);
        EXPECT_LT(box.x1, whole.pixels.width - 1);
        EXPECT_LT(box.y1, whole.pixels.height - 1);
    }
    KX_EXPECT_NO_OPEN_OBJECTS(db.get());
}

INSTANTIATE_TEST_SUITE_P(View, KeptAsTags,
                         ::testing::Values(KeptCase{"ELLIPSE",
                                                    [](KxDbRawEntity* e) {
                                                        point(e, 10, 0, 0);
                                                        point(e, 11, 8, 0);
                                                        e->appendDouble(40, 0.5);
                                                        e->appendDouble(41, 0);
                                                        e->appendDouble(42, 6.283185307179586);
                                                    }},
                                           KeptCase{"SOLID",
                                                    [](KxDbRawEntity* e) {
                                                        point(e, 10, 0, 0);
                                                        point(e, 11, 5, 0);
                                                        point(e, 12, 0, 5);
                                                        point(e, 13, 5, 5);
                                                    }},
                                           KeptCase{"SPLINE",
                                                    [](KxDbRawEntity* e) {
                                                        e->appendInt(70, 8);
                                                        e->appendInt(71, 3);
                                                        e->appendInt(72, 8);
                                                        e->appendInt(73, 4);
                                                        for (double k : {0, 0, 0, 0, 1, 1, 1, 1})
                                                            e->appendDouble(40, k);
                                                        point(e, 10, -8, -8);
                                                        point(e, 10, -3, 8);
                                                        point(e, 10, 3, -8);
                                                        point(e, 10, 8, 8);
                                                    }},
                                           KeptCase{"3DFACE",
                                                    [](KxDbRawEntity* e) {
                                                        point(e, 10, -5, -5);
                                                        point(e, 11, 5, -5);
                                                        point(e, 12, 5, 5);
                                                        point(e, 13, -5, 5);
                                                    }},
                                           KeptCase{"XLINE",
                                                    [](KxDbRawEntity* e) {
                                                        point(e, 10, 0, 0);
                                                        point(e, 11, 1, 1);
                                                    }},
                                           KeptCase{"LEADER",
                                                    [](KxDbRawEntity* e) {
                                                        e->appendInt(71, 1);
                                                        e->appendInt(76, 3);
                                                        point(e, 10, -8, -8);
                                                        point(e, 10, 0, 0);
                                                        point(e, 10, 8, 0);
                                                    }}),
                         [](const ::testing::TestParamInfo<KeptCase>& info) {
                             return std::string(info.param.name[0] == '3' ? "FACE3D" : info.param.name);
                         });

TEST(ViewScene, KindsItCannotDrawAreCountedAndNamed) {
    auto db = std::make_unique<KxDbDatabase>();
    raw(db.get(), "WIDGET", [](KxDbRawEntity* e) { point(e, 10, 1, 1); });
    raw(db.get(), "WIDGET", [](KxDbRawEntity* e) { point(e, 10, 2, 2); });
    kxtest::DrawingBuilder(db.get()).line(0, 0, 5, 5);
    KxViewRequest request;
    request.database = db.get();
    const Drawn d = draw(request);
    ASSERT_TRUE(d.result.ok);
    EXPECT_EQ(d.result.drawn, 1u);
    ASSERT_EQ(d.result.notDrawn.count("WIDGET"), 1u);
    EXPECT_EQ(d.result.notDrawn.at("WIDGET"), 2u);
    EXPECT_EQ(d.result.summary().toUtf8(), "1 entity drawn; not drawn: 2 WIDGET");
}

TEST(ViewScene, ABlockThatHoldsItselfIsDrawnOnce) {
    auto db = std::make_unique<KxDbDatabase>();
    kxtest::DrawingBuilder d(db.get());
    const KxDbObjectId loop = d.block(L"LOOP");
    d.line(0, 0, 4, 4, KxDbObjectId(), loop);
    d.insert(loop, loop, KxGePoint3d(1, 0));  // a broken drawing: the block refers to itself
    d.insert(loop);
    KxViewRequest request;
    request.database = db.get();
    request.window = KxViewWindow{-1, -1, 6, 6};
    const Drawn drawn = draw(request);
    ASSERT_TRUE(drawn.result.ok);
    EXPECT_EQ(drawn.result.drawn, 1u);
    EXPECT_FALSE(kxviewtest::inkBox(drawn.pixels).empty());
    KX_EXPECT_NO_OPEN_OBJECTS(db.get());
}

TEST(ViewScene, MarkedEntitiesShowTheirMarkAndHiddenOnesAreCounted) {
    auto db = std::make_unique<KxDbDatabase>();
    kxtest::DrawingBuilder d(db.get());
    const KxDbObjectId left = d.line(0, 0, 0, 10), right = d.line(10, 0, 10, 10);
    const KxDbObjectId off = d.layer(L"OFF");
    d.modify<KxDbLayerTableRecord>(off, [](KxDbLayerTableRecord* l) { l->setIsOff(true); });
    d.line(5, 0, 5, 10, off);
    const struct {
        KxViewMark mark;
        int r, g, b;
    } cases[] = {{KxViewMark::kHighlight, 255, 186, 102},  // the glow, partly see-through, on white
                 {KxViewMark::kRemoved, 220, 20, 20},
                 {KxViewMark::kChanged, 13, 89, 242}};
    for (const auto& c : cases) {
        KxViewRequest request;
        request.database = db.get();
        request.width = 100;
        request.height = 100;
        request.window = KxViewWindow{-5, -5, 15, 15};
        request.marks[right] = c.mark;
        const Drawn drawn = draw(request);
        ASSERT_TRUE(drawn.result.ok);
        EXPECT_EQ(drawn.result.drawn, 2u);
        EXPECT_EQ(drawn.result.hidden, 1u);
        auto marked = [&](uint32_t p) { return kxviewtest::near(p, c.r, c.g, c.b, 70); };
        const kxviewtest::Box box = kxviewtest::inkBox(drawn.pixels, marked);
        ASSERT_FALSE(box.empty()) << static_cast<int>(c.mark);
        // Only the right line (x = 10: pixel 75) carries the mark.
        EXPECT_GT(box.x0, 60);
        EXPECT_LT(box.x1, 90);
    }
    (void)left;
}
}  // namespace
