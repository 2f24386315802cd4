// The curve classes beyond lines and arcs: ellipses, splines, construction lines and leaders give
// points by parameter, reverse and transform the way overkill's reversed comparison and a renderer
// need them to.
#include <algorithm>
#include <cmath>

#include "DbTestDrawing.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

void expectNear(const KxGePoint3d& a, const KxGePoint3d& b, double tol = 1e-9) {
    // A strict less-than, so a distance that is not a number fails as well. The message prints
    // both points, because the distance alone does not show which coordinate is off.
    EXPECT_LT(a.distanceTo(b), tol) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                    << b.y << ", " << b.z << ")";
}

// Points along a curve from its start to its end.
std::vector<KxGePoint3d> samples(const KxDbCurve& c, int n = 8) {
    double s = 0, e = 0;
    EXPECT_EQ(c.getStartParam(s), Kxen::eOk);
    EXPECT_EQ(c.getEndParam(e), Kxen::eOk);
    std::vector<KxGePoint3d> out;
    // n steps give n + 1 points, nine by default, spaced evenly in parameter and not in length. A
    // reversed or transformed curve therefore has to match point by point at equal parameter
    // steps, not just in shape.
    for (int i = 0; i <= n; ++i) {
        KxGePoint3d p;
        EXPECT_EQ(c.getPointAtParam(s + (e - s) * i / n, p), Kxen::eOk);
        out.push_back(p);
    }
    return out;
}

TEST(EllipseCurve, ReversingDrawsTheSamePointsTheOtherWay) {
    // The arc across zero ends at a smaller parameter than it starts: from 5.5 it passes 2 pi and
    // goes on to 1.0, a sweep of about 1.78.
    struct Case {
        const char* what;
        KxGeVector3d normal;
        double start, end;
    } cases[] = {
        {"arc", {0, 0, 1}, 0.5, 2.0},
        {"arc across zero", {0, 0, 1}, 5.5, 1.0},
        {"whole ellipse", {0, 0, 1}, 0, 2 * kPi},
        {"tilted", KxGeVector3d(0, 1, 1).normal(), 1.0, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Any major axis in the plane of the normal.
        KxGeVector3d major = c.normal.crossProduct(KxGeVector3d(1, 0, 0)).normal() * 3;
        KxDbEllipse e({1, 2, 3}, c.normal, major, 0.5, c.start, c.end);
        std::vector<KxGePoint3d> before = samples(e);
        ASSERT_EQ(e.reverseCurve(), Kxen::eOk);
        std::vector<KxGePoint3d> after = samples(e);
        ASSERT_EQ(before.size(), after.size());
        // Point i of the reversed curve is point 8 - i of the first one, so index 0 is held
        // against the old end.
        for (size_t i = 0; i < before.size(); ++i) expectNear(after[i], before[before.size() - 1 - i]);
        // Twice is where it began, parameters included (up to whole turns).
        ASSERT_EQ(e.reverseCurve(), Kxen::eOk);
        std::vector<KxGePoint3d> again = samples(e);
        for (size_t i = 0; i < before.size(); ++i) expectNear(again[i], before[i]);
    }
}

TEST(EllipseCurve, TransformsKeepThePointsWhereTheMatrixPutsThem) {
    // The last rotation takes the ellipse out of the xy plane, so the normal has to turn along
    // with the axes.
    const KxGeMatrix3d moves[] = {
        KxGeMatrix3d::translation({5, -1, 2}),
        KxGeMatrix3d::rotation(0.7, {0, 0, 1}, {1, 1, 0}),
        KxGeMatrix3d::scaling(2.5, {0, 0, 0}),
        KxGeMatrix3d::rotation(kPi / 2, {1, 0, 0}, {0, 0, 0}),
    };
    for (const KxGeMatrix3d& m : moves) {
        KxDbEllipse e({1, 2, 0}, {0, 0, 1}, {3, 0, 0}, 0.5, 0.3, 2.5);
        std::vector<KxGePoint3d> before = samples(e);
        ASSERT_EQ(e.transformBy(m), Kxen::eOk);
        std::vector<KxGePoint3d> after = samples(e);
        for (size_t i = 0; i < before.size(); ++i) expectNear(after[i], m.transform(before[i]));
    }
    // A stretch along the minor axis that makes it the longer one: the axes change roles.
    KxGeMatrix3d stretch;
    // The major axis is 2 along x and the minor 2 * 0.5 = 1 along y. Stretched by 4 the minor
    // becomes 4 and takes over as the major, with the ratio 2 / 4 = 0.5. The parameters must shift
    // with the roles, or the samples below would not line up.
    stretch.m[1][1] = 4;
    KxDbEllipse e({0, 0, 0}, {0, 0, 1}, {2, 0, 0}, 0.5, 0.3, 2.5);
    std::vector<KxGePoint3d> before = samples(e);
    ASSERT_EQ(e.transformBy(stretch), Kxen::eOk);
    EXPECT_LT((e.majorAxis() - KxGeVector3d(0, 4, 0)).length(), 1e-12);
    EXPECT_DOUBLE_EQ(e.radiusRatio(), 0.5);
    std::vector<KxGePoint3d> after = samples(e);
    for (size_t i = 0; i < before.size(); ++i) expectNear(after[i], stretch.transform(before[i]));
    // A shear turns an ellipse into another ellipse with other axes: refused, nothing changed.
    KxGeMatrix3d shear;
    // Adds y to x: the minor axis (0, 1, 0) would go to (1, 1, 0), which is no longer square to
    // the major axis.
    shear.m[0][1] = 1;
    KxDbEllipse s({0, 0, 0}, {0, 0, 1}, {2, 0, 0}, 0.5);
    EXPECT_EQ(s.transformBy(shear), Kxen::eNotApplicable);
    EXPECT_EQ(s.majorAxis(), KxGeVector3d(2, 0, 0));
}

TEST(EllipseCurve, LengthOfACircleAndOfAQuarter) {
    // Radius 2 and ratio 1 give the circumference 2 * pi * 2 = 4 pi over the full parameter range.
    KxDbEllipse circle({0, 0, 0}, {0, 0, 1}, {2, 0, 0}, 1);
    double end = 0, len = 0;
    ASSERT_EQ(circle.getEndParam(end), Kxen::eOk);
    ASSERT_EQ(circle.getDistAtParam(end, len), Kxen::eOk);
    EXPECT_NEAR(len, 4 * kPi, 1e-9);
    // A quarter of an ellipse of axes 3 and 1 (the complete elliptic integral, 3 E(sqrt(8/9))).
    KxDbEllipse flat({0, 0, 0}, {0, 0, 1}, {3, 0, 0}, 1.0 / 3);
    ASSERT_EQ(flat.getDistAtParam(kPi / 2, len), Kxen::eOk);
    EXPECT_NEAR(len, 3.3412233051, 1e-8);
    // The range starts at 0, so a parameter before it is refused and not measured backwards.
    EXPECT_EQ(flat.getDistAtParam(-0.5, len), Kxen::eInvalidInput);
    EXPECT_TRUE(circle.isClosed());
    EXPECT_FALSE(KxDbEllipse({0, 0, 0}, {0, 0, 1}, {2, 0, 0}, 1, 0, 1).isClosed());
}

TEST(EllipseCurve, SetRefusesAxesThatDoNotMakeAnEllipse) {
    KxDbEllipse e;
    EXPECT_EQ(e.set({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0, 0, 1), Kxen::eInvalidInput);    // flat
    EXPECT_EQ(e.set({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1.5, 0, 1), Kxen::eInvalidInput);  // minor longer
    EXPECT_EQ(e.set({0, 0, 0}, {0, 0, 1}, {1, 0, 1}, 0.5, 0, 1), Kxen::eInvalidInput);  // axis not in plane
    EXPECT_EQ(e.set({0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 0.5, 0, 1), Kxen::eInvalidInput);
    // A valid call still works after the refusals: (0, 2, 0) lies in the plane and 0.5 is an
    // allowed ratio.
    EXPECT_EQ(e.set({1, 1, 0}, {0, 0, 1}, {0, 2, 0}, 0.5, 0, 1), Kxen::eOk);
    EXPECT_EQ(e.center(), KxGePoint3d(1, 1, 0));
}

TEST(SplineCurve, EvaluatesItsControlData) {
    // A clamped cubic with one span is the Bezier curve of its control points.
    KxDbSpline bezier;
    // At 0.5 the four points count 1/8, 3/8, 3/8 and 1/8, so x = (3 + 9 + 4) / 8 = 2 and y = (6 +
    // 6) / 8 = 1.5.
    ASSERT_EQ(bezier.setNurbsData(3, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}, {0, 0, 0, 0, 1, 1, 1, 1}),
              Kxen::eOk);
    KxGePoint3d p;
    ASSERT_EQ(bezier.getPointAtParam(0.5, p), Kxen::eOk);
    expectNear(p, {2, 1.5, 0});
    ASSERT_EQ(bezier.getStartPoint(p), Kxen::eOk);
    expectNear(p, {0, 0, 0});
    ASSERT_EQ(bezier.getEndPoint(p), Kxen::eOk);
    expectNear(p, {4, 0, 0});
    EXPECT_EQ(bezier.getPointAtParam(1.5, p), Kxen::eInvalidInput);
    // A rational quadratic with weights 1, 1/sqrt 2, 1 is a quarter circle.
    KxDbSpline quarter;
    ASSERT_EQ(quarter.setNurbsData(2, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 0, 1, 1, 1},
                                   {1, std::sqrt(0.5), 1}),
              Kxen::eOk);
    EXPECT_TRUE(quarter.isRational());
    // The weights make the circle: without them the point at 0.5 would be (0.75, 0.75), about 1.06
    // from the origin instead of 1.
    for (double t : {0.1, 0.3, 0.5, 0.9}) {
        ASSERT_EQ(quarter.getPointAtParam(t, p), Kxen::eOk);
        EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-12) << t;
    }
    // Two spans: the curve passes the knot between them continuously.
    KxDbSpline two;
    ASSERT_EQ(two.setNurbsData(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}, {0, 0, 0, 0.5, 1, 1, 1}),
              Kxen::eOk);
    KxGePoint3d below, above;
    // At the knot the curve moves about 2.8 units per unit of parameter, so a step of 1e-9 moves
    // the point by about 2.8e-9, more than the default tolerance allows.
    two.getPointAtParam(0.5 - 1e-9, below);
    two.getPointAtParam(0.5, above);
    expectNear(below, above, 1e-7);
}

TEST(SplineCurve, ReversingDrawsTheSamePointsTheOtherWay) {
    // Uneven knots and weights, so that a knot or weight left in place shows.
    KxDbSpline s;
    // The knot spans are 0.2, 0.5 and 0.8 wide. Reversed they must run 0.8, 0.5, 0.2, still in
    // rising order, and each weight must move with its point.
    ASSERT_EQ(s.setNurbsData(2, {{0, 0, 0}, {1, 3, 0}, {2, -1, 1}, {4, 2, 0}, {5, 0, 2}},
                             {0, 0, 0, 0.2, 0.7, 1.5, 1.5, 1.5}, {1, 2, 0.5, 1, 3}),
              Kxen::eOk);
    ASSERT_EQ(s.setFitPoints({{0, 0, 0}, {5, 0, 2}}), Kxen::eOk);
    std::vector<KxGePoint3d> before = samples(s, 12);
    ASSERT_EQ(s.reverseCurve(), Kxen::eOk);
    std::vector<KxGePoint3d> after = samples(s, 12);
    for (size_t i = 0; i < before.size(); ++i) expectNear(after[i], before[before.size() - 1 - i]);
    // The fit points are turned round too, so the former last one is now the first.
    EXPECT_EQ(s.fitPoints().front(), KxGePoint3d(5, 0, 2));
    EXPECT_TRUE(std::is_sorted(s.knots().begin(), s.knots().end()));
}

TEST(SplineCurve, RefusesControlDataThatDoesNotFit) {
    // The rules: degree at least 1, more points than the degree, points + degree + 1 knots that
    // never go back, and either no weights or one above zero for each point. In the first case 3 +
    // 3 + 1 = 7 knots are right, so it is the number of points that is refused; the second needs 6
    // knots and has 5.
    struct Case {
        const char* what;
        int degree;
        size_t points;
        std::vector<double> knots, weights;
    } cases[] = {
        {"too few points for the degree", 3, 3, {0, 0, 0, 0, 1, 1, 1}, {}},
        {"a knot short", 2, 3, {0, 0, 0, 1, 1}, {}},
        {"knots that go back", 1, 2, {0, 1, 0.5, 1}, {}},
        {"a weight short", 1, 2, {0, 0, 1, 1}, {1}},
        {"a weight of zero", 1, 2, {0, 0, 1, 1}, {1, 0}},
        {"degree zero", 0, 2, {0, 1}, {}},
    };
    for (const Case& c : cases) {
        KxDbSpline s;
        std::vector<KxGePoint3d> pts(c.points, KxGePoint3d(1, 1, 0));
        EXPECT_EQ(s.setNurbsData(c.degree, pts, c.knots, c.weights), Kxen::eInvalidInput) << c.what;
        // Refused data leave the spline empty, and evaluating an empty spline gives
        // eNotApplicable, unlike the eInvalidInput for a parameter out of range.
        EXPECT_TRUE(s.controlPoints().empty()) << c.what;
        KxGePoint3d p;
        EXPECT_EQ(s.getPointAtParam(0, p), Kxen::eNotApplicable) << c.what;
    }
}

TEST(SplineCurve, RepeatedGroupsKeepTheirOrderThroughItsField) {
    KxDbSpline s;
    ASSERT_EQ(s.setNurbsData(1, {{0, 0, 0}, {1, 2, 3}}, {0, 0, 1, 1}, {1, 2}), Kxen::eOk);
    ASSERT_EQ(s.setFitPoints({{5, 6, 7}}), Kxen::eOk);
    const KxDbDxfField* custom = nullptr;
    // The repeated groups share one custom field in the last section of the class, found here by
    // its type.
    for (const KxDbDxfField& f : s.dxfClass()->sections.back().fields)
        if (f.type == KxDbDxfType::Custom) custom = &f;
    ASSERT_NE(custom, nullptr);
    KxDbDxfTags tags;
    custom->custom.out(&s, tags);
    std::vector<int> codes;
    for (const KxDbDxfTag& t : tags) codes.push_back(t.code);
    // Four knots as 40, two weights as 41, then two control points as 10, 20, 30 and one fit point
    // as 11, 21, 31.
    EXPECT_EQ(codes, (std::vector<int>{40, 40, 40, 40, 41, 41, 10, 20, 30, 10, 20, 30, 11, 21, 31}));
    KxDbSpline copy;
    // Tags arrive one at a time, so y and z have to join the point that an earlier x began; the
    // order written above is what makes that possible.
    for (const KxDbDxfTag& t : tags) EXPECT_TRUE(custom->custom.in(&copy, t)) << t.code;
    EXPECT_EQ(copy.controlPoints(), s.controlPoints());
    EXPECT_EQ(copy.knots(), s.knots());
    EXPECT_EQ(copy.weights(), s.weights());
    EXPECT_EQ(copy.fitPoints(), s.fitPoints());
    // A y with no point before it is not the spline's: it is kept by the reader instead.
    KxDbSpline empty;
    EXPECT_FALSE(custom->custom.in(&empty, KxDbDxfTag(20, 1.0)));
    EXPECT_FALSE(custom->custom.in(&empty, KxDbDxfTag(25, 1.0)));
}

TEST(InfiniteLines, ConstructionLinesReverseRaysDoNot) {
    // The direction is kept at unit length, (0, 2, 0) as (0, 1, 0). Reversing turns the direction
    // and leaves the base point.
    KxDbXline x({1, 2, 3}, {0, 2, 0});
    EXPECT_EQ(x.unitDir(), KxGeVector3d(0, 1, 0));
    ASSERT_EQ(x.reverseCurve(), Kxen::eOk);
    EXPECT_EQ(x.unitDir(), KxGeVector3d(0, -1, 0));
    EXPECT_EQ(x.basePoint(), KxGePoint3d(1, 2, 3));
    KxDbRay r({1, 2, 3}, {1, 0, 0});
    // A ray begins at its base point and has no far end from which a reversed one could start.
    EXPECT_EQ(r.reverseCurve(), Kxen::eNotApplicable);
    KxGePoint3d p;
    ASSERT_EQ(r.getPointAtParam(2.5, p), Kxen::eOk);
    EXPECT_EQ(p, KxGePoint3d(3.5, 2, 3));
    EXPECT_EQ(r.setUnitDir({0, 0, 0}), Kxen::eInvalidInput);
    // Scaling about the origin takes the base point to three times its coordinates, while the
    // direction stays at unit length. The direction also shows that the refused zero vector
    // changed nothing.
    ASSERT_EQ(r.transformBy(KxGeMatrix3d::scaling(3)), Kxen::eOk);
    EXPECT_EQ(r.unitDir(), KxGeVector3d(1, 0, 0));
    EXPECT_EQ(r.basePoint(), KxGePoint3d(3, 6, 9));
}

TEST(LeaderCurve, VerticesAreItsParameters) {
    KxDbLeader l;
    KxGePoint3d p;
    double end = 0;
    // Without vertices there is no parameter range, so even the end cannot be given.
    EXPECT_EQ(l.getEndParam(end), Kxen::eDegenerateGeometry);
    EXPECT_EQ(l.getStartPoint(p), Kxen::eDegenerateGeometry);
    l.appendVertex({0, 0, 0});
    l.appendVertex({2, 2, 0});
    l.appendVertex({4, 2, 0});
    ASSERT_EQ(l.getEndParam(end), Kxen::eOk);
    // Three vertices have the parameters 0, 1 and 2, so 1.5 is halfway from (2, 2, 0) to (4, 2,
    // 0), which is (3, 2, 0).
    EXPECT_EQ(end, 2);
    ASSERT_EQ(l.getPointAtParam(1.5, p), Kxen::eOk);
    EXPECT_EQ(p, KxGePoint3d(3, 2, 0));
    EXPECT_EQ(l.getPointAtParam(2.5, p), Kxen::eInvalidInput);
    // Not a number compares false with both ends of the range, so a mere test for below the start
    // or above the end would let it through.
    EXPECT_EQ(l.getPointAtParam(std::nan(""), p), Kxen::eInvalidInput);
}

}  // namespace
