// What the picture draws and says: entities kept as DXF tags, kinds it cannot draw, a block that holds
// itself, highlighted and marked entities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "KxTestDrawing.h"
#include "KxTestSupport.h"
#include "ViewPictures.h"
#include "db/KxDbEntities.h"
#include "db/KxDbRawObject.h"
#include "dxf/KxDxfFile.h"
#include "view/KxViewRender.h"

namespace {
using kxviewtest::Pixels;

// What one rendering gave: the renderer's own account and the pixels read back from its file. If
// no readable file was written, pixels is empty with width 0.
struct Drawn {
    KxViewResult result;
    Pixels pixels;
};

// Takes the request by value, so the default size of 80 x 60 filled in here does not reach the
// caller's copy, which may be changed and drawn again. The file lives only as long as folder, so
// the pixels are read into memory before the function returns.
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
    // A red line covering a quarter of a pixel on white gives about (255, 191, 191): red leads by
    // 64, more than 60, and counts. Green and blue must also be nearly equal, which keeps out
    // orange such as (255, 128, 0).
    const int r = kxviewtest::red(p), g = kxviewtest::green(p), b = kxviewtest::blue(p);
    return r > 180 && r - std::max(g, b) > 60 && std::abs(g - b) < 30;
}

// An entity kept as tags: its entity section (red), then the kind's own groups.
KxDbObjectId raw(KxDbDatabase* db, const char* name, const std::function<void(KxDbRawEntity*)>& groups) {
    // The groups go in by hand in the order a DXF file has them: common section with layer and
    // colour first, then a second 100 marker, then whatever the caller adds. That keeps a group
    // code of the kind itself apart from the same code in the common section.
    auto* e = new KxDbRawEntity(name);
    e->appendString(100, "AcDbEntity");
    e->appendNameRef(8, db->layerZero(), KxDbNameTable::Layer);
    e->appendInt(62, 1);
    e->appendString(100, std::string("AcDb") + name);
    groups(e);
    // Comes when the groups are complete and before the entity joins the drawing. Colour 1 exists
    // so far only as a tag, and the tests look for the entity in red.
    e->syncCommonProperties();
    return kxtest::DrawingBuilder(db).append(e);
}

// DXF spreads a point over three codes ten apart: point(e, 11, 8, 0) writes 11 = 8, 21 = 0 and 31
// = 0.
void point(KxDbRawEntity* e, int code, double x, double y, double z = 0) {
    e->appendDouble(code, x);
    e->appendDouble(code + 10, y);
    e->appendDouble(code + 20, z);
}

// name serves three ends: the DXF name of the entity, the base of the test's name, and the key by
// which XLINE is left out of the extents check.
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
    // A fixed window around the origin makes the first picture independent of measuring the
    // entity, so a fault in the extents shows up only in the second one.
    request.window = KxViewWindow{-12, -12, 12, 12};
    const Drawn d = draw(request);
    ASSERT_TRUE(d.result.ok) << d.result.error.toUtf8();
    EXPECT_TRUE(d.result.notDrawn.empty()) << d.result.summary().toUtf8();
    EXPECT_EQ(d.result.drawn, 1u);
    EXPECT_GT(kxviewtest::countPixels(d.pixels, isRed), 10);
    // Drawn to the layout's extents, the entity fits inside the picture (lines without end aside).
    if (std::string(GetParam().name) != "XLINE") {
        // With no window in the request, the renderer has to work one out from the layout's
        // contents, here the single raw entity.
        request.window.reset();
        const Drawn whole = draw(request);
        const kxviewtest::Box box = kxviewtest::inkBox(whole.pixels, isRed);
        // An empty box would satisfy the four comparisons below, its x0 and y0 being huge and its
        // x1 and y1 being -1.
        ASSERT_FALSE(box.empty());
        // Red in the outermost column or row would mean that the entity touches the border or is
        // cut off by it.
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
                                                        // Group 11 is the end of the major axis measured
                                                        // from the centre, and 40 the ratio of the axes: the
                                                        // half axes are 8 and 8 * 0.5 = 4. The parameters
                                                        // from 0 to two pi make it a full ellipse.
                                                        point(e, 10, 0, 0);
                                                        point(e, 11, 8, 0);
                                                        e->appendDouble(40, 0.5);
                                                        e->appendDouble(41, 0);
                                                        e->appendDouble(42, 6.283185307179586);
                                                    }},
                                           KeptCase{"SOLID",
                                                    [](KxDbRawEntity* e) {
                                                        // A SOLID stores its last two corners crosswise, so
                                                        // the outline runs through points 10, 11, 13 and 12.
                                                        // Taken in stored order, this square of 5 units
                                                        // would become a bow tie.
                                                        point(e, 10, 0, 0);
                                                        point(e, 11, 5, 0);
                                                        point(e, 12, 0, 5);
                                                        point(e, 13, 5, 5);
                                                    }},
                                           KeptCase{"SPLINE",
                                                    [](KxDbRawEntity* e) {
                                                        e->appendInt(70, 8);
                                                        // The counts must fit together: 4 control points
                                                        // plus degree 3 plus 1 make 8 knots. With four equal
                                                        // knots at each end the curve begins at (-8, -8) and
                                                        // ends at (8, 8).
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
                                                        // Unlike the SOLID, the corners of a 3DFACE follow
                                                        // each other round the outline, here a square of 10
                                                        // units.
                                                        point(e, 10, -5, -5);
                                                        point(e, 11, 5, -5);
                                                        point(e, 12, 5, 5);
                                                        point(e, 13, -5, 5);
                                                    }},
                                           KeptCase{"XLINE",
                                                    [](KxDbRawEntity* e) {
                                                        // Group 11 is a direction and not a second end
                                                        // point: the line runs through the origin at 45
                                                        // degrees without end, so it has no extents to fit
                                                        // into a picture.
                                                        point(e, 10, 0, 0);
                                                        point(e, 11, 1, 1);
                                                    }},
                                           KeptCase{"LEADER",
                                                    [](KxDbRawEntity* e) {
                                                        e->appendInt(71, 1);
                                                        // The vertex count comes before the three repeated
                                                        // group 10 points that it announces; the path bends
                                                        // at the origin.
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
    // WIDGET is no kind the renderer knows. Two of them show that the same name is gathered under
    // one entry with a count, while the line beside them is still drawn.
    raw(db.get(), "WIDGET", [](KxDbRawEntity* e) { point(e, 10, 1, 1); });
    raw(db.get(), "WIDGET", [](KxDbRawEntity* e) { point(e, 10, 2, 2); });
    kxtest::DrawingBuilder(db.get()).line(0, 0, 5, 5);
    KxViewRequest request;
    request.database = db.get();
    const Drawn d = draw(request);
    ASSERT_TRUE(d.result.ok);
    EXPECT_EQ(d.result.drawn, 1u);
    // Asked with ASSERT because at() throws when the key is absent.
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
    // This reference in model space is what brings the block into the picture; the one inside the
    // block leads back to it and would recurse without end if it were followed.
    d.insert(loop);
    KxViewRequest request;
    request.database = db.get();
    request.window = KxViewWindow{-1, -1, 6, 6};
    const Drawn drawn = draw(request);
    ASSERT_TRUE(drawn.result.ok);
    // The block reached a second time through its own reference adds nothing to the count.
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
    // Lies halfway between the other two, at pixel 50 in the window used below. It must be counted
    // as hidden and not as drawn.
    d.line(5, 0, 5, 10, off);
    const struct {
        KxViewMark mark;
        int r, g, b;
    } cases[] = {{KxViewMark::kHighlight, 255, 186, 102},  // the glow, partly see-through, on white
                 {KxViewMark::kRemoved, 220, 20, 20},
                 {KxViewMark::kChanged, 13, 89, 242}};
    for (const auto& c : cases) {
        // A new request for each case keeps the marks map down to one entry, so no mark carries
        // over from the case before.
        KxViewRequest request;
        request.database = db.get();
        request.width = 100;
        request.height = 100;
        // 20 units over 100 pixels make 5 pixels a unit: the left line at x = 0 falls on pixel 25
        // and the right one on 75, so the limits 60 and 90 tell them apart.
        request.window = KxViewWindow{-5, -5, 15, 15};
        request.marks[right] = c.mark;
        const Drawn drawn = draw(request);
        ASSERT_TRUE(drawn.result.ok);
        EXPECT_EQ(drawn.result.drawn, 2u);
        EXPECT_EQ(drawn.result.hidden, 1u);
        // The tolerance of 70 allows for blending at the line's edges, yet white stays out: it is
        // 153 away from the highlight in blue, and further still from the other two marks in some
        // channel.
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

namespace {
// Numbers no drawing should hold, as a broken file or a bad program may leave them.
TEST(ViewScene, BrokenNumbersDrawNothingWrongAndNothingFails) {
    // The three fail in different ways: comparisons with nan are false, inf spreads through sums,
    // and 1e300 is an ordinary finite number until it is squared and overflows.
    const double nan = std::nan(""), inf = HUGE_VAL, huge = 1e300;
    auto db = std::make_unique<KxDbDatabase>();
    kxtest::DrawingBuilder d(db.get());
    d.line(0, 0, 10, 10);  // something good among them
    raw(db.get(), "ELLIPSE", [&](KxDbRawEntity* e) {
        // The centre, the axis and the ratio are each unusable in their own way, and the groups
        // for start and end parameter are absent.
        point(e, 10, nan, 0);
        point(e, 11, huge, 0);
        e->appendDouble(40, inf);
    });
    raw(db.get(), "SPLINE", [&](KxDbRawEntity* e) {
        // The counts are right, 8 knots for 4 points of degree 3, so a check of the counts alone
        // lets this spline through. The bad values sit inside, and the nan knot also defeats tests
        // for rising order.
        e->appendInt(71, 3);
        for (double k : {0.0, 0.0, 0.0, 0.0, nan, 1.0, 1.0, 1.0}) e->appendDouble(40, k);
        for (double x : {0.0, huge, nan, 3.0}) point(e, 10, x, 1);
    });
    raw(db.get(), "SPLINE", [&](KxDbRawEntity* e) {
        // This spline has only fit points (group 11), with no knots, control points or degree, so
        // it cannot be drawn the way the one above is.
        for (double x : {0.0, inf, 2.0}) point(e, 11, x, 1);
    });
    raw(db.get(), "XLINE", [&](KxDbRawEntity* e) {
        point(e, 10, huge, -huge);
        point(e, 11, nan, 1);
    });
    raw(db.get(), "HATCH", [&](KxDbRawEntity* e) {
        e->appendInt(70, 0);
        // One boundary path follows, a closed polyline of three vertices, each with a bulge in
        // group 42 behind its point. Groups are read in sequence here, so their order must not be
        // changed.
        e->appendInt(91, 1);
        e->appendInt(92, 2);
        e->appendInt(72, 1);
        e->appendInt(73, 1);
        e->appendInt(93, 3);
        point(e, 10, 0, 0);
        e->appendDouble(42, huge);
        point(e, 10, huge, 0);
        e->appendDouble(42, nan);
        point(e, 10, 0, inf);
        e->appendDouble(42, 0);
        e->appendInt(97, 0);
        // One pattern line with an undefined angle and an offset of 1e-300 to its neighbour.
        // Filling even one unit at that spacing would take 1e300 lines, so the number of lines has
        // to be limited.
        e->appendInt(78, 1);
        e->appendDouble(53, nan);
        e->appendDouble(43, 0);
        e->appendDouble(44, 0);
        e->appendDouble(45, 0);
        e->appendDouble(46, 1e-300);
        e->appendInt(79, 0);
    });
    raw(db.get(), "LEADER", [&](KxDbRawEntity* e) {
        point(e, 10, nan, nan);
        point(e, 10, inf, 0);
    });
    auto* arc = new KxDbArc(KxGePoint3d(1, 1), 2, 0, 1);
    d.append(arc);
    auto* pl = new KxDbPolyline;
    // The damage is spread over the bulges and the widths; the points themselves are sound, so the
    // polyline cannot be dismissed for its coordinates alone.
    pl->setVertices({{{0, 0}, huge, 0, 0}, {{1, 0}, nan, huge, nan}, {{2, 2}, 0, 0, 0}});
    d.append(pl);
    // The second window is nearly a point: 80 pixels over 1e-300 units give a scale of 8e301,
    // which overflows with large coordinates even though both numbers are finite.
    for (const KxViewWindow& window : {KxViewWindow{-1, -1, 11, 11}, KxViewWindow{0, 0, 1e-300, 1e-300}}) {
        KxViewRequest request;
        request.database = db.get();
        request.window = window;
        const Drawn drawn = draw(request);
        EXPECT_TRUE(drawn.result.ok) << drawn.result.error.toUtf8();
    }
    // Without a window the extents must be measured from the broken entities themselves, which the
    // two fixed windows above avoid.
    KxViewRequest whole;
    whole.database = db.get();
    EXPECT_TRUE(draw(whole).result.ok);
    KX_EXPECT_NO_OPEN_OBJECTS(db.get());
}
}  // namespace

namespace {
TEST(ViewScene, AnArcWithAnAngleFarOutsideATurnIsMeasuredAsItsCircle) {
    // As a broken file has it: the reader keeps the angle, and stepping through it a quarter turn at
    // a time would never end. Once in model space, once in a block placed at (10, 0).
    const std::string arc = "  0\nARC\n  8\n0\n 10\n0\n 20\n0\n 40\n2\n 50\n1e300\n 51\n10\n";
    // The same arc text is used twice, within block WHEEL and directly among the entities, so
    // measuring is tested both with and without a block's transformation.
    const std::string dxf =
        "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nWHEEL\n 70\n0\n 10\n0\n 20\n0\n" + arc +
        "  0\nENDBLK\n  8\n0\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" + arc +
        "  0\nINSERT\n  8\n0\n  2\nWHEEL\n 10\n10\n 20\n0\n  0\nENDSEC\n  0\nEOF\n";
    KxDxfReadResult read = kxdxfReadBuffer(dxf, "arc.dxf");
    ASSERT_TRUE(read.database) << read.error.toUtf8();
    KxDbExtents ext;
    // The null block id stands for model space, which holds the arc and the reference to WHEEL.
    ASSERT_TRUE(kxviewLayoutExtents(read.database.get(), KxDbObjectId(), ext));
    // The full circle of radius 2 is taken instead of the arc's own sweep: from 0 - 2 = -2 on the
    // left to 10 + 2 = 12 on the right, where the block's copy lies.
    EXPECT_DOUBLE_EQ(ext.minPoint().x, -2);
    EXPECT_DOUBLE_EQ(ext.maxPoint().x, 12);
    EXPECT_DOUBLE_EQ(ext.maxPoint().y, 2);
    KxViewRequest request;
    request.database = read.database.get();
    const Drawn drawn = draw(request);
    EXPECT_TRUE(drawn.result.ok);
    EXPECT_EQ(drawn.result.drawn, 2u);
}
}  // namespace

namespace {
TEST(ViewScene, AnArrayOfBlockReferencesDrawsEveryCopy) {
    // A circle of radius 1 placed 3 columns by 2 rows, 5 units apart (an MINSERT).
    const std::string dxf =
        "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nDOT\n 70\n0\n 10\n0\n 20\n0\n"
        "  0\nCIRCLE\n  8\n0\n 10\n0\n 20\n0\n 40\n1\n  0\nENDBLK\n  8\n0\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nENTITIES\n  0\nINSERT\n  8\n0\n  2\nDOT\n 10\n0\n 20\n0\n 70\n3\n 71\n2\n "
        "44\n5\n 45\n5\n"
        "  0\nENDSEC\n  0\nEOF\n";
    KxDxfReadResult read = kxdxfReadBuffer(dxf, "array.dxf");
    ASSERT_TRUE(read.database) << read.error.toUtf8();
    KxDbExtents ext;
    ASSERT_TRUE(kxviewLayoutExtents(read.database.get(), KxDbObjectId(), ext));
    // The columns are centred at 0, 5 and 10 and the rows at 0 and 5; adding the radius of 1 gives
    // 11 and 6. Measuring just the first copy would give 1 and 1.
    EXPECT_DOUBLE_EQ(ext.maxPoint().x, 11);
    EXPECT_DOUBLE_EQ(ext.maxPoint().y, 6);
    KxViewRequest request;
    request.database = read.database.get();
    request.width = 130;
    request.height = 80;
    request.window = KxViewWindow{-2, -2, 24, 14};  // 5 pixels a unit
    const Drawn drawn = draw(request);
    ASSERT_TRUE(drawn.result.ok);
    // Six circles: ink in each cell of the grid, and none past it.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            // Centre of one copy in pixels. Pixel rows count downwards, hence the subtraction from
            // 80: column 2, row 1 lies at x = 60 and y = 45.
            const int x = (2 + c * 5) * 5, y = 80 - (2 + r * 5) * 5;
            int ink = 0;
            // The square of 13 x 13 pixels holds a circle of 5 pixels radius with a little room.
            // Centres are 25 pixels apart, so ink of a neighbour cannot be counted for a missing
            // copy.
            for (int dy = -6; dy <= 6; ++dy)
                for (int dx = -6; dx <= 6; ++dx)
                    ink += kxviewtest::isPaper(drawn.pixels.at(x + dx, y + dy)) ? 0 : 1;
            EXPECT_GT(ink, 10) << "column " << c << ", row " << r;
        }
    // The last column ends at (2 + 11) * 5 = 65, one unit short of the limit of 70. A fourth
    // column would begin at pixel 80 and break it.
    EXPECT_LT(kxviewtest::inkBox(drawn.pixels).x1, (2 + 12) * 5);
}
}  // namespace
