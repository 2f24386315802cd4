// Extents of the entity classes read from small DXF fixtures: the box of what each one draws (or,
// where the outline needs a font or is infinite, the documented stand-in), and no box at all for
// coordinates that are not numbers.
#include <cmath>
#include <string>

#include "EntityFixture.h"
#include "dxf/KxDxfFile.h"

namespace {
using namespace kxtest;

// One entity to read, as its DXF type and the groups of its own section, with the two corners of
// the box expected for it. The text in what names the row when a check fails.
struct ExtentsCase {
    const char* what;
    const char* type;
    Groups body;
    KxGePoint3d lo, hi;
};

// The start of a hatch with one path of 4 edges. Each row that uses it must add exactly four edges
// after it. The z of point 10 is the elevation, which is why those rows expect z = 2 although
// their edges are flat.
const Groups kSquareEdges = Groups{{100, "AcDbHatch"}} + point(10, 0, 0, 2) + point(210, 0, 0, 1) +
                            Groups{{2, "SOLID"}, {70, "1"}, {71, "0"}, {91, "1"}, {92, "1"}, {93, "4"}};

// Builds the rows anew for each caller. The ellipse shows how the corners come about: center (1,
// 2), major half axis 3 and ratio 0.5 give a minor half axis of 1.5, so x runs from -2 to 4 and y
// from 0.5 to 3.5. The spline with control points is boxed by these points, not by the curve: its
// lower edge is y = -1, the third point, which the curve does not reach.
std::vector<ExtentsCase> cases() {
    return {
        {"ellipse",
         "ELLIPSE",
         Groups{{100, "AcDbEllipse"}} + point(10, 1, 2) + point(11, 3, 0) +
             Groups{{40, "0.5"}, {41, "0"}, {42, "6.283185307179586"}},
         {-2, 0.5, 0},
         {4, 3.5, 0}},
        // A quarter from the end of the major axis to the end of the minor axis.
        {"elliptic arc",
         "ELLIPSE",
         Groups{{100, "AcDbEllipse"}} + point(10, 1, 2) + point(11, 3, 0) +
             Groups{{40, "0.5"}, {41, "0"}, {42, "1.5707963267948966"}},
         {1, 2, 0},
         {4, 3.5, 0}},
        // The major axis along y: the minor axis points to -x.
        {"upright ellipse",
         "ELLIPSE",
         Groups{{100, "AcDbEllipse"}} + point(10, 0, 0) + point(11, 0, 4) +
             Groups{{40, "0.25"}, {41, "0"}, {42, "3.141592653589793"}},
         {-1, -4, 0},
         {0, 4, 0}},
        {"spline by control points",
         "SPLINE",
         Groups{{100, "AcDbSpline"},
                {70, "8"},
                {71, "3"},
                {72, "8"},
                {73, "4"},
                {74, "0"},
                {40, "0"},
                {40, "0"},
                {40, "0"},
                {40, "0"},
                {40, "1"},
                {40, "1"},
                {40, "1"},
                {40, "1"}} +
             point(10, 0, 0) + point(10, 1, 2) + point(10, 3, -1) + point(10, 5, 3),
         {0, -1, 0},
         {5, 3, 0}},
        {"spline by fit points",
         "SPLINE",
         Groups{{100, "AcDbSpline"}, {70, "8"}, {71, "3"}, {72, "0"}, {73, "0"}, {74, "2"}} +
             point(11, -1, 0, 2) + point(11, 4, 1, 3),
         {-1, 0, 2},
         {4, 1, 3}},
        {"solid with thickness",
         "SOLID",
         Groups{{100, "AcDbTrace"}} + point(10, 0, 0) + point(11, 2, 0) + point(12, 0, 1) + point(13, 2, 1) +
             Groups{{39, "1.5"}},
         {0, 0, 0},
         {2, 1, 1.5}},
        // Corners in the object coordinates of -z: x turns round, z is the elevation along -z.
        {"solid upside down",
         "SOLID",
         Groups{{100, "AcDbTrace"}} + point(10, 0, 0, 3) + point(11, 2, 0, 3) + point(12, 0, 1, 3) +
             point(13, 2, 1, 3) + point(210, 0, 0, -1),
         {-2, 0, -3},
         {0, 1, -3}},
        {"trace",
         "TRACE",
         Groups{{100, "AcDbTrace"}} + point(10, 0, 0) + point(11, 4, 0) + point(12, 0, 1) + point(13, 4, 1),
         {0, 0, 0},
         {4, 1, 0}},
        {"3d face",
         "3DFACE",
         Groups{{100, "AcDbFace"}} + point(10, 0, 0, 0) + point(11, 1, 0, 0) + point(12, 1, 1, 5) +
             point(13, 1, 1, 5),
         {0, 0, 0},
         {1, 1, 5}},
        {"construction line",
         "XLINE",
         Groups{{100, "AcDbXline"}} + point(10, 3, 4) + point(11, 1, 0),
         {3, 4, 0},
         {3, 4, 0}},
        {"ray",
         "RAY",
         Groups{{100, "AcDbRay"}} + point(10, -3, 4, 1) + point(11, 0, 1),
         {-3, 4, 1},
         {-3, 4, 1}},
        {"leader",
         "LEADER",
         Groups{{100, "AcDbLeader"}, {3, "Standard"}, {73, "3"}, {76, "3"}} + point(10, 0, 0) +
             point(10, 2, 2) + point(10, 4, 2),
         {0, 0, 0},
         {4, 2, 0}},
        // A cell two high and 1.6 wide turned by 90 degrees.
        {"shape",
         "SHAPE",
         Groups{{100, "AcDbShape"}} + point(10, 10, 0) +
             Groups{{40, "2"}, {2, "BOX"}, {50, "90"}, {41, "0.8"}},
         {8, 0, 0},
         {10, 1.6, 0}},
        {"tolerance",
         "TOLERANCE",
         Groups{{100, "AcDbFcf"}, {3, "Standard"}} + point(10, 1, 1) + Groups{{1, "x"}} + point(11, 1, 0),
         {1, 1, 0},
         {1, 1, 0}},
        // Two vertices; each element starts its offset along the miter (here straight up).
        {"multiline",
         "MLINE",
         mlineHead(2, 2) + point(11, 0, 0) + point(12, 1, 0) + point(13, 0, 1) +
             Groups{{74, "2"},
                    {41, "0.5"},
                    {41, "0"},
                    {75, "0"},
                    {74, "2"},
                    {41, "-0.5"},
                    {41, "0"},
                    {75, "0"}} +
             point(11, 10, 0) + point(12, 1, 0) + point(13, 0, 1) +
             Groups{
                 {74, "2"}, {41, "0.5"}, {41, "0"}, {75, "0"}, {74, "2"}, {41, "-0.5"}, {41, "0"}, {75, "0"}},
         {0, -0.5, 0},
         {10, 0.5, 0}},
        // A polyline path whose first segment bulges a half circle below the chord.
        {"hatch polyline path with a bulge",
         "HATCH",
         Groups{{100, "AcDbHatch"}} + point(10, 0, 0) + point(210, 0, 0, 1) +
             Groups{{2, "SOLID"}, {70, "1"},  {71, "0"},  {91, "1"}, {92, "3"},  {72, "1"},
                    {73, "1"},    {93, "4"},  {10, "0"},  {20, "0"}, {42, "1"},  {10, "10"},
                    {20, "0"},    {10, "10"}, {20, "10"}, {10, "0"}, {20, "10"}, {97, "0"},
                    {75, "1"},    {76, "1"},  {98, "1"},  {10, "5"}, {20, "5"}},
         {0, -5, 0},
         {10, 10, 0}},
        // Lines and a counter-clockwise arc out to the right, at elevation 2.
        {"hatch lines and arc",
         "HATCH",
         kSquareEdges + Groups{{72, "1"}, {10, "0"},   {20, "0"},   {11, "5"},   {21, "0"},  {72, "2"},
                               {10, "5"}, {20, "2.5"}, {40, "2.5"}, {50, "270"}, {51, "90"}, {73, "1"},
                               {72, "1"}, {10, "5"},   {20, "5"},   {11, "0"},   {21, "5"},  {72, "1"},
                               {10, "0"}, {20, "5"},   {11, "0"},   {21, "0"},   {97, "0"},  {75, "1"},
                               {76, "1"}, {98, "0"}},
         {0, 0, 2},
         {7.5, 5, 2}},
        // A clockwise arc stores 360 minus its angles: 0 to 180 here is the lower half.
        {"hatch clockwise arc",
         "HATCH",
         kSquareEdges + Groups{{72, "2"}, {10, "0"}, {20, "0"},  {40, "3"}, {50, "0"}, {51, "180"},
                               {73, "0"}, {72, "1"}, {10, "-3"}, {20, "0"}, {11, "3"}, {21, "0"},
                               {72, "1"}, {10, "3"}, {20, "0"},  {11, "3"}, {21, "0"}, {72, "1"},
                               {10, "3"}, {20, "0"}, {11, "-3"}, {21, "0"}, {97, "0"}},
         {-3, -3, 2},
         {3, 0, 2}},
        // An elliptic arc counts with its whole ellipse; a spline with its control points.
        {"hatch ellipse and spline",
         "HATCH",
         kSquareEdges + Groups{{72, "3"},  {10, "0"}, {20, "0"}, {11, "4"}, {21, "0"}, {40, "0.5"}, {50, "0"},
                               {51, "90"}, {73, "1"}, {72, "4"}, {94, "3"}, {73, "0"}, {74, "0"},   {95, "8"},
                               {96, "4"},  {40, "0"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "1"},   {40, "1"},
                               {40, "1"},  {40, "1"}, {10, "4"}, {20, "0"}, {10, "6"}, {20, "-7"},  {10, "8"},
                               {20, "1"},  {10, "9"}, {20, "0"}, {97, "0"}, {72, "1"}, {10, "9"},   {20, "0"},
                               {11, "0"},  {21, "0"}, {72, "1"}, {10, "0"}, {20, "0"}, {11, "0"},   {21, "0"},
                               {97, "0"}},
         {-4, -7, 2},
         {9, 2, 2}},
    };
}

// Some corners lie on no stored point. The bulge of 1 over a chord of 10 is a half circle of
// radius 5, so that hatch reaches down to y = -5. The ellipse in the last row is only a quarter,
// but its whole box from -4 to 4 counts, while x = 9 and y = -7 come from the spline's control
// points.
TEST(EntityExtents, EachClassBoxesWhatItDraws) {
    for (const ExtentsCase& c : cases()) {
        SCOPED_TRACE(c.what);
        auto db = drawingWith(c.type, c.body);
        ASSERT_NE(db, nullptr);
        KxDbEntity* ent = entityOf(*db);
        ASSERT_NE(ent, nullptr);
        EXPECT_NE(ent->isA()->dxfName(), L"") << "modelled, not kept as tags";
        KxDbExtents ext;
        // Stops the test on a failure, since the box would have no corners worth comparing.
        ASSERT_EQ(ent->getGeomExtents(ext), Kxen::eOk);
        // Compared by distance, because corners found through sines and cosines are not exact.
        EXPECT_LT(ext.minPoint().distanceTo(c.lo), 1e-9)
            << ext.minPoint().x << " " << ext.minPoint().y << " " << ext.minPoint().z;
        EXPECT_LT(ext.maxPoint().distanceTo(c.hi), 1e-9)
            << ext.maxPoint().x << " " << ext.maxPoint().y << " " << ext.maxPoint().z;
    }
}

TEST(EntityExtents, TheBoxFollowsATransform) {
    // A quarter turn, a scale and a move map a box onto a box: the new extents are the old ones
    // transformed. Classes that do not transform (hatches, shapes) say so and keep their box.
    const KxGeMatrix3d m = KxGeMatrix3d::translation({5, -3, 2}) *
                           KxGeMatrix3d::rotation(3.14159265358979323846 / 2, {0, 0, 1}, {1, 1, 0}) *
                           KxGeMatrix3d::scaling(2);
    // The quarter turn matters: it leaves the sides of a box parallel to the axes. After a turn
    // by, say, 45 degrees the box of the transformed corners would be larger than that of the
    // entity, and the comparison below would not hold.
    for (const ExtentsCase& c : cases()) {
        SCOPED_TRACE(c.what);
        auto db = drawingWith(c.type, c.body);
        ASSERT_NE(db, nullptr);
        KxDbEntity* ent = entityOf(*db);
        KxDbExtents before, after, expected;
        ASSERT_EQ(ent->getGeomExtents(before), Kxen::eOk);
        // These refer into before, which is not touched again, so they keep the old corners while
        // the entity itself is transformed.
        const KxGePoint3d &lo = before.minPoint(), &hi = before.maxPoint();
        // The three bits of k choose low or high on each axis: k = 5 is high x, low y, high z. All
        // eight corners are needed because the turn carries the old lowest corner to a place that
        // is no longer the lowest on both x and y.
        for (int k = 0; k < 8; ++k)
            expected.addPoint(
                m.transform(KxGePoint3d(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z)));
        if (ent->transformBy(m) == Kxen::eNotApplicable) {
            ASSERT_EQ(ent->getGeomExtents(after), Kxen::eOk);
            // Compared exactly: a refused transform must leave the entity as it was, so there is
            // no rounding to allow for.
            EXPECT_EQ(after.minPoint(), lo);
            continue;
        }
        ASSERT_EQ(ent->getGeomExtents(after), Kxen::eOk);
        // The scale, the turn and the move all act on the box, so a class that moved its points
        // but left out a size or a direction would miss these corners.
        EXPECT_LT(after.minPoint().distanceTo(expected.minPoint()), 1e-9);
        EXPECT_LT(after.maxPoint().distanceTo(expected.maxPoint()), 1e-9);
    }
}

TEST(EntityExtents, ABrokenHatchBoundaryStillHasTheBoxOfItsPoints) {
    // The path says 9 edges and has one; the edge type 7 is none.
    for (const Groups& tail : {Groups{{72, "1"}, {10, "0"}, {20, "0"}, {11, "5"}, {21, "1"}},
                               Groups{{72, "7"}, {10, "0"}, {20, "0"}, {11, "5"}, {21, "1"}, {72, "1"}}}) {
        // Group 93 promises nine edges, more than either tail delivers. The second tail also ends
        // in an edge that has a type but no points.
        Groups body = Groups{{100, "AcDbHatch"}} + point(10, 0, 0) + point(210, 0, 0, 1) +
                      Groups{{2, "SOLID"}, {70, "1"}, {71, "0"}, {91, "1"}, {92, "1"}, {93, "9"}} + tail;
        auto db = drawingWith("HATCH", body);
        ASSERT_NE(db, nullptr);
        auto* hatch = KxDbHatch::cast(entityOf(*db));
        ASSERT_NE(hatch, nullptr);
        // -1 tells a boundary that cannot be read as paths from a hatch that has none.
        EXPECT_EQ(hatch->numLoops(), -1);
        KxDbExtents ext;
        // The box does not depend on the paths being understood. In both tails the points are (0,
        // 0) and (5, 1), and those alone give the corners below.
        ASSERT_EQ(hatch->getGeomExtents(ext), Kxen::eOk);
        EXPECT_EQ(ext.minPoint(), KxGePoint3d(0, 0, 0));
        EXPECT_EQ(ext.maxPoint(), KxGePoint3d(5, 1, 0));
        // And it is written back exactly as it was read.
        std::string text;
        KxString error;
        ASSERT_TRUE(kxdxfWriteString(*db, text, error));
        // Read back from memory; no file is opened under this name.
        KxDxfReadResult again = kxdxfReadBuffer(text, "again.dxf");
        ASSERT_NE(again.database, nullptr);
        auto* back = KxDbHatch::cast(entityOf(*again.database));
        ASSERT_NE(back, nullptr);
        // The sizes have to agree before the loop, which indexes both lists with the same i.
        ASSERT_EQ(back->hatchData().size(), hatch->hatchData().size());
        for (size_t i = 0; i < back->hatchData().size(); ++i) {
            // Code and value are compared group by group, so the unusable path must come through
            // the round trip in the same order and with nothing repaired.
            EXPECT_EQ(back->hatchData()[i].code, hatch->hatchData()[i].code);
            EXPECT_TRUE(back->hatchData()[i].value == hatch->hatchData()[i].value) << i;
        }
    }
}

TEST(EntityExtents, CoordinatesThatAreNoNumbersGiveNoBox) {
    // HUGE_VAL is infinity with IEEE doubles. Both kinds are tried because they behave
    // differently: infinity still compares as larger than any number, while every ordering
    // comparison with a NaN is false.
    const double nan = std::nan(""), inf = HUGE_VAL;
    // These entities never join a database, so the list owns them and deletes them.
    std::vector<std::unique_ptr<KxDbEntity>> ents;
    // Each entity has one bad number, placed differently: in a center, in a corner, in a base
    // point or in a control point, and not always on the same axis.
    ents.emplace_back(new KxDbEllipse({nan, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0.5));
    ents.emplace_back(new KxDbSolid({0, 0, 0}, {inf, 0, 0}, {0, 1, 0}, {1, 1, 0}));
    ents.emplace_back(new KxDbFace({0, 0, 0}, {1, 0, 0}, {0, nan, 0}, {1, 1, 0}));
    ents.emplace_back(new KxDbXline({0, 0, -inf}, {1, 0, 0}));
    auto* spline = new KxDbSpline;
    // Two control points of degree 1 need 2 + 1 + 1 = 4 knots. The call has to accept the NaN for
    // the extents check to be reached at all.
    ASSERT_EQ(spline->setNurbsData(1, {{0, 0, 0}, {nan, 1, 0}}, {0, 0, 1, 1}), Kxen::eOk);
    ents.emplace_back(spline);
    for (const auto& e : ents) {
        KxDbExtents ext;
        // Any status but eOk will do. A plain minimum and maximum could skip the NaN, since
        // comparing with it is false, and return a box of the remaining points as if nothing were
        // wrong.
        EXPECT_NE(e->getGeomExtents(ext), Kxen::eOk) << e->isA()->name().toUtf8();
        // No partial box may be left behind either, although the solid and the face each have
        // three good corners.
        EXPECT_FALSE(ext.isValid());
    }
}

}  // namespace
