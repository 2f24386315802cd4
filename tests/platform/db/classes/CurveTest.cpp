// Curve queries, reversal, explosion and extents.
#include <cmath>

#include "DbTestDrawing.h"

namespace {
// Written out because M_PI is not part of standard C++, and <cmath> only has it on some platforms
// or with a macro set.
constexpr double kPi = 3.14159265358979323846;

// Checks each axis by itself, so the tolerance bounds every coordinate and not the distance
// between the points. A miss is recorded without stopping the test.
void expectNear(const KxGePoint3d& a, const KxGePoint3d& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Takes the distance at the end parameter as the whole length, so it holds for any curve that
// measures distance from its start. The initial -1 is a value that no length expected in these
// tests equals.
double length(const KxDbCurve& c) {
    double end = 0, dist = -1;
    EXPECT_EQ(c.getEndParam(end), Kxen::eOk);
    EXPECT_EQ(c.getDistAtParam(end, dist), Kxen::eOk);
    return dist;
}

TEST(Curves, LinesAndArcs) {
    KxDbLine line({1, 1, 0}, {4, 5, 0});
    // The line goes 3 along x and 4 along y, so its length is exactly 5.
    EXPECT_DOUBLE_EQ(length(line), 5.0);
    line.reverseCurve();
    KxGePoint3d p;
    line.getStartPoint(p);
    expectNear(p, {4, 5, 0});

    KxDbArc arc({0, 0, 0}, 2, 0, kPi / 2);
    // Radius 2 times a quarter turn: 2 * pi/2 = pi.
    EXPECT_NEAR(length(arc), kPi, 1e-12);
    arc.getEndPoint(p);
    expectNear(p, {0, 2, 0});
    // An arc across angle 0 still runs counter-clockwise.
    KxDbArc across({0, 0, 0}, 1, 3 * kPi / 2, kPi / 2);
    // From 270 to 90 degrees the plain difference is -pi. Counted counter-clockwise a full turn is
    // added, which gives pi, and at radius 1 that is also the length.
    EXPECT_NEAR(length(across), kPi, 1e-12);
    // Reversed, it keeps its points and turns its normal over.
    KxGePoint3d s0, e0, s1, e1;
    // The ends are kept before the reversal because reverseCurve changes the arc in place.
    across.getStartPoint(s0);
    across.getEndPoint(e0);
    ASSERT_EQ(across.reverseCurve(), Kxen::eOk);
    across.getStartPoint(s1);
    across.getEndPoint(e1);
    expectNear(s1, e0);
    expectNear(e1, s0);
    EXPECT_EQ(across.normal(), KxGeVector3d(0, 0, -1));
    // The center is given in world coordinates, so it must stay put although the arc's own
    // coordinate system turns over with the normal.
    expectNear(across.center(), {0, 0, 0});

    KxDbArc degenerate({0, 0, 0}, 0, 0, 1);
    double end;
    // Radius 0 leaves no curve to run a parameter along, so the call answers with a status and the
    // value of end is not looked at.
    EXPECT_EQ(degenerate.getEndParam(end), Kxen::eDegenerateGeometry);

    KxDbExtents ext;
    ASSERT_EQ(KxDbArc({0, 0, 0}, 1, kPi / 4, 3 * kPi / 4).getGeomExtents(ext), Kxen::eOk);
    EXPECT_NEAR(ext.maxPoint().y, 1.0, 1e-12);  // passes the top of the circle
    // Both ends lie at sin 45 degrees = sqrt(0.5), about 0.707, and the arc between them only
    // rises, so they set the lower edge.
    EXPECT_NEAR(ext.minPoint().y, std::sqrt(0.5), 1e-12);
}

// An angle read from a file may be so large that a quarter turn added to it changes nothing: the
// extents still come back, and an arc that starts a whole number of turns on has those of one that
// starts at its remainder.
TEST(Curves, ArcExtentsOfHugeAnglesReturn) {
    // Doubles near 1e300 and 1e17 are more than a turn apart (16 at 1e17), so adding 1 or pi gives
    // back the same number and start equals end. The last row is an ordinary 45 to 135 degree arc,
    // four turns on.
    const struct {
        double start, end;
    } cases[] = {{1e300, 1e300 + 1}, {-1e300, 2}, {1e17, 1e17 + kPi}, {8 * kPi + kPi / 4, 8 * kPi + 3 * kPi / 4}};
    for (const auto& c : cases) {
        KxDbExtents ext;
        ASSERT_EQ(KxDbArc({0, 0, 0}, 1, c.start, c.end).getGeomExtents(ext), Kxen::eOk) << c.start;
        // Only the bounds of the unit circle are asked for: at such sizes the rounding of the
        // angle decides where on the circle the arc lies.
        EXPECT_LE(ext.maxPoint().x, 1 + 1e-9);
        EXPECT_GE(ext.minPoint().x, -1 - 1e-9);
    }
    KxDbExtents turned, plain;
    // 8 * pi is four whole turns, so both arcs cover the same points. The two boxes are compared
    // with a tolerance because removing the turns costs some rounding.
    KxDbArc({0, 0, 0}, 1, 8 * kPi + kPi / 4, 8 * kPi + 3 * kPi / 4).getGeomExtents(turned);
    KxDbArc({0, 0, 0}, 1, kPi / 4, 3 * kPi / 4).getGeomExtents(plain);
    expectNear(turned.maxPoint(), plain.maxPoint());
    expectNear(turned.minPoint(), plain.minPoint());
}

TEST(Curves, ArcsInAMirroredPlaneKeepTheirWorldCenter) {
    // Normal -Z: DXF stores the center in the object coordinate system, where x is turned over.
    KxDbCircle c({3, 4, 0}, KxGeVector3d(0, 0, -1), 1);
    expectNear(c.center(), {3, 4, 0});
    KxDbDxfValue v;
    // Reads the center through the class's own DXF field table, so v holds the value of group 10
    // and not the world point that center() gives.
    for (const auto& sec : c.dxfClass()->sections)
        for (const auto& f : sec.fields)
            if (f.code == 10) f.get(&c, v);
    // For the normal (0, 0, -1) the arbitrary axis rule of DXF gives the x axis (-1, 0, 0) and
    // leaves y alone, so world x 3 is stored as -3.
    EXPECT_NEAR(v.p.x, -3, 1e-12);
    KxDbExtents ext;
    c.getGeomExtents(ext);
    // World center (3, 4) plus and minus the radius 1. A box built from the stored center would
    // lie around x = -3 instead.
    expectNear(ext.minPoint(), {2, 3, 0});
    expectNear(ext.maxPoint(), {4, 5, 0});
}

TEST(Curves, LightweightPolylineVerticesAndSegments) {
    KxDbPolyline pl;
    pl.addVertexAt(0, {0, 0});
    pl.addVertexAt(1, {2, 0}, 1.0, 0.5, 1.0);  // a half circle to (2, 2)
    pl.addVertexAt(2, {2, 2});
    // An index past the end is refused rather than taken as an append; the length checked below
    // also shows that no vertex came in.
    EXPECT_EQ(pl.addVertexAt(9, {0, 0}), Kxen::eInvalidIndex);
    double b;
    EXPECT_EQ(pl.getBulgeAt(3, b), Kxen::eInvalidIndex);
    // The straight segment is 2 long. Bulge 1 is the tangent of a quarter of the arc's angle, so
    // the arc spans 180 degrees; over a chord of 2 its radius is 1 and its length pi.
    EXPECT_NEAR(length(pl), 2 + kPi, 1e-12);
    double dist;
    // The whole part of the parameter picks the segment and the fraction the place on it: 1.5 is
    // halfway along the half circle, 2 + pi/2 from the start.
    pl.getDistAtParam(1.5, dist);
    EXPECT_NEAR(dist, 2 + kPi / 2, 1e-12);
    KxGePoint3d mid;
    pl.getPointAtParam(1.5, mid);
    expectNear(mid, {3, 1, 0});  // the half circle bulges to the right of its chord

    std::vector<KxDbEntity*> parts;
    ASSERT_EQ(pl.explode(parts), Kxen::eOk);
    // Three vertices of an open polyline make two segments, and the parts come in segment order:
    // the straight one, then the bulged one.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_TRUE(KxDbLine::cast(parts[0]));
    auto* arc = KxDbArc::cast(parts[1]);
    ASSERT_TRUE(arc);
    EXPECT_NEAR(arc->radius(), 1, 1e-12);
    expectNear(arc->center(), {2, 1, 0});
    // The exploded parts belong to the caller and are in no database, so they are deleted here.
    for (KxDbEntity* e : parts) delete e;

    // Reversed: the points run back, bulges turn over and widths follow their segments.
    ASSERT_EQ(pl.reverseCurve(), Kxen::eOk);
    KxGePoint2d p;
    pl.getPointAt(0, p);
    EXPECT_EQ(p, KxGePoint2d(2, 2));
    double s, e;
    // The vertices now run (2, 2), (2, 0), (0, 0), so the half circle is segment 0. Run the other
    // way its bulge is -1, and its widths 0.5 to 1 become 1 to 0.5.
    pl.getBulgeAt(0, b);
    pl.getWidthsAt(0, s, e);
    EXPECT_EQ(b, -1.0);
    EXPECT_EQ(s, 1.0);
    EXPECT_EQ(e, 0.5);
    EXPECT_NEAR(length(pl), 2 + kPi, 1e-12);
    pl.reverseCurve();
    pl.getBulgeAt(1, b);
    EXPECT_EQ(b, 1.0);  // twice reversed is the original

    KxDbExtents ext;
    pl.getGeomExtents(ext);
    // The half circle around (2, 1) reaches x = 3, while no vertex lies beyond x = 2.
    expectNear(ext.maxPoint(), {3, 2, 0});

    pl.setClosed(true);
    double end;
    pl.getEndParam(end);
    // Closing adds the segment from the last vertex back to the first, so three vertices give end
    // parameter 3 instead of 2.
    EXPECT_EQ(end, 3.0);
    KxDbPolyline empty;
    EXPECT_EQ(empty.getEndParam(end), Kxen::eDegenerateGeometry);
}

TEST(Curves, OldStylePolylinesInADatabase) {
    KxDbDatabase db;
    auto* pl = new KxDb2dPolyline;
    pl->appendVertex(new KxDb2dVertex({0, 0, 0}));
    // The bulge belongs to the vertex that starts the segment, so the half circle runs from here
    // to (2, 2), the same shape as the lightweight polyline above.
    pl->appendVertex(new KxDb2dVertex({2, 0, 0}, 1.0));
    pl->appendVertex(new KxDb2dVertex({2, 2, 0}));
    KxDbObjectId id = kxtest::appendToModel(db, pl);
    KxDb2dPolyline* p = nullptr;
    ASSERT_EQ(kxdbOpenObject(p, id, KxDb::kForWrite), Kxen::eOk);
    EXPECT_EQ(p->polyType(), KxDb::k2dSimplePoly);
    EXPECT_NEAR(length(*p), 2 + kPi, 1e-12);
    ASSERT_EQ(p->reverseCurve(), Kxen::eOk);
    KxGePoint3d start;
    p->getStartPoint(start);
    expectNear(start, {2, 2, 0});
    EXPECT_NEAR(length(*p), 2 + kPi, 1e-12);
    std::vector<KxDbEntity*> parts;
    ASSERT_EQ(p->explode(parts), Kxen::eOk);
    EXPECT_EQ(parts.size(), 2u);
    // Exploded after the reversal, so the arc comes first here.
    EXPECT_TRUE(KxDbArc::cast(parts[0]));
    for (KxDbEntity* e : parts) delete e;
    // A copy keeps its vertices until it is added itself.
    std::unique_ptr<KxDbObject> copy(p->clone());
    p->close();
    auto* c = KxDb2dPolyline::cast(copy.get());
    ASSERT_TRUE(c);
    // The clone is in no database, so its three vertices travel with it as pending ones, and the
    // length below is worked out from those.
    EXPECT_EQ(c->pendingVertices().size(), 3u);
    EXPECT_NEAR(length(*c), 2 + kPi, 1e-12);
    KX_EXPECT_NO_OPEN_OBJECTS(&db);

    auto* p3 = new KxDb3dPolyline;
    p3->appendVertex(new KxDb3dPolylineVertex({0, 0, 0}));
    p3->appendVertex(new KxDb3dPolylineVertex({0, 0, 3}));
    KxDbObjectId id3 = kxtest::appendToModel(db, p3);
    KxDb3dPolyline* q = nullptr;
    ASSERT_EQ(kxdbOpenObject(q, id3, KxDb::kForRead), Kxen::eOk);
    EXPECT_EQ(q->polyType(), KxDb::k3dSimplePoly);
    EXPECT_DOUBLE_EQ(length(*q), 3.0);
    q->close();
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

TEST(Curves, BlockReferenceExtentsAreTheTransformedContents) {
    KxDbDatabase db;
    KxDbObjectId block = kxtest::addRecord<KxDbBlockTable>(db, new KxDbBlockTableRecord, L"Box");
    kxtest::appendTo(block, new KxDbLine({0, 0, 0}, {2, 1, 0}));
    auto* ref = new KxDbBlockReference({10, 10, 0}, block);
    ref->setScaleFactors({2, 2, 2});
    ref->setRotation(kPi / 2);
    KxDbObjectId id = kxtest::appendToModel(db, ref);
    KxDbBlockReference* r = nullptr;
    ASSERT_EQ(kxdbOpenObject(r, id, KxDb::kForRead), Kxen::eOk);
    KxDbExtents ext;
    ASSERT_EQ(r->getGeomExtents(ext), Kxen::eOk);
    r->close();
    // The line's box (0, 0) to (2, 1) is scaled to (4, 2), turned a quarter so that (x, y) becomes
    // (-y, x), giving (-2, 0) to (0, 4), and moved by (10, 10).
    expectNear(ext.minPoint(), {8, 10, 0});
    expectNear(ext.maxPoint(), {10, 14, 0});
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

}  // namespace
