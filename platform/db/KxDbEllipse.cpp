/*
 * Stores an ellipse or elliptical arc as center, major axis, normal, ratio and two parameters, and
 * derives everything else from them. The minor axis is computed on demand, and points come from
 * both axes by cosine and sine. The stored end parameter may lie below the start, so curve queries
 * go through sweep(), which gives the positive span. Edits that change the normal or swap the axes
 * must also keep the parameters in step, or another part of the ellipse would be drawn.
 */
#include "db/KxDbEllipse.h"

#include <cmath>

#include "db/KxDbInternal.h"
#include "db/KxDbTagRun.h"

using namespace kxdb_internal;

KX_RX_DEFINE_MEMBERS(KxDbEllipse, KxDbCurve, &kxdbCreateObject<KxDbEllipse>, L"ELLIPSE")

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

// Brings an angle into one positive turn. fmod keeps the sign of its argument, hence the added
// turn: -pi/2 becomes 3pi/2.
double normalizeParam(double a) {
    a = std::fmod(a, kTwoPi);
    if (a < 0) a += kTwoPi;
    return a;
}

bool validAxes(const KxGeVector3d& normal, const KxGeVector3d& major, double ratio) {
    // Written as a negated range so that a NaN ratio is refused as well.
    if (!(ratio > 0 && ratio <= 1) || normal.isZeroLength() || major.isZeroLength()) return false;
    return std::fabs(normal.normal().dotProduct(major.normal())) <= 1e-9;
}
}  // namespace

KxDbEllipse::KxDbEllipse(const KxGePoint3d& center, const KxGeVector3d& normal, const KxGeVector3d& majorAxis,
                         double radiusRatio, double startParam, double endParam)
    : m_center(center),
      m_majorAxis(majorAxis),
      m_normal(normal.isZeroLength() ? KxGeVector3d::kZAxis : normal.normal()),
      m_ratio(radiusRatio),
      m_startParam(startParam),
      m_endParam(endParam) {}

const KxDbDxfClass* KxDbEllipse::classDxf() {
    using T = KxDbDxfType;
    using E = KxDbEllipse;
    // Rows stand in file order. The normal is the one field left out when it holds its default;
    // the others are written regardless.
    static const KxDbDxfClass c = KxDbDxfClass::derive(
        KxDbEntity::classDxf(), L"ELLIPSE",
        {{L"AcDbEllipse",
          {kxdbDxfField<&E::m_center, T::Point3d>(10, dPt(0, 0, 0), kDxfAlwaysWrite),
           kxdbDxfField<&E::m_majorAxis, T::Point3d>(11, dPt(1, 0, 0), kDxfAlwaysWrite),
           kxdbDxfField<&E::m_normal, T::Point3d>(210, dNormal()),
           kxdbDxfField<&E::m_ratio, T::Double>(40, dDbl(1), kDxfAlwaysWrite),
           // Parameters, in radians also in the file.
           kxdbDxfField<&E::m_startParam, T::Double>(41, dDbl(0), kDxfAlwaysWrite),
           kxdbDxfField<&E::m_endParam, T::Double>(42, dDbl(kTwoPi), kDxfAlwaysWrite)}}});
    return &c;
}
const KxDbDxfClass* KxDbEllipse::dxfClass() const {
    return classDxf();
}

Kxen::ErrorStatus KxDbEllipse::setCenter(const KxGePoint3d& c) {
    assertWriteEnabled();
    m_center = c;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbEllipse::set(const KxGePoint3d& center, const KxGeVector3d& normal,
                                   const KxGeVector3d& majorAxis, double radiusRatio, double startParam,
                                   double endParam) {
    // Checked before any member changes, so a refused call leaves the ellipse as it was.
    if (!validAxes(normal, majorAxis, radiusRatio)) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_center = center;
    m_normal = normal.normal();
    m_majorAxis = majorAxis;
    m_ratio = radiusRatio;
    m_startParam = startParam;
    m_endParam = endParam;
    return Kxen::eOk;
}
KxGeVector3d KxDbEllipse::minorAxis() const {
    // The normal is brought to unit length so that only the ratio scales the result: normal
    // (0,0,1), major (4,0,0) and ratio 0.5 give (0,2,0).
    return m_normal.normal().crossProduct(m_majorAxis) * m_ratio;
}
double KxDbEllipse::sweep() const {
    // An arc across zero comes out positive: start 3pi/2 and end pi/2 differ by -pi, which becomes
    // pi.
    double s = normalizeParam(m_endParam - m_startParam);
    // Equal parameters (or a whole turn apart) draw the whole ellipse, as files write it.
    return s <= 1e-12 ? kTwoPi : s;
}
KxGePoint3d KxDbEllipse::pointAt(double t) const {
    return m_center + m_majorAxis * std::cos(t) + minorAxis() * std::sin(t);
}

bool KxDbEllipse::isClosed() const {
    return std::fabs(sweep() - kTwoPi) <= 1e-12;
}
Kxen::ErrorStatus KxDbEllipse::getStartParam(double& param) const {
    param = m_startParam;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbEllipse::getEndParam(double& param) const {
    // Not m_endParam, which may be below the start. The parameter is filled in even when the
    // status reports a zero major axis.
    param = m_startParam + sweep();
    return m_majorAxis.isZeroLength() ? Kxen::eDegenerateGeometry : Kxen::eOk;
}
Kxen::ErrorStatus KxDbEllipse::getStartPoint(KxGePoint3d& p) const {
    p = pointAt(m_startParam);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbEllipse::getEndPoint(KxGePoint3d& p) const {
    p = pointAt(m_startParam + sweep());
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbEllipse::getPointAtParam(double param, KxGePoint3d& p) const {
    p = pointAt(param);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbEllipse::getDistAtParam(double param, double& dist) const {
    double d = param - m_startParam;
    // The small tolerance admits an end parameter that rounding pushed just outside the arc; a
    // slightly negative distance is then clamped to zero.
    if (d < -1e-12 || d > sweep() + 1e-12) return Kxen::eInvalidInput;
    d = std::max(0.0, d);
    // Simpson's rule over the speed |P'(t)|; 256 steps per turn keep the error far below drawing
    // precision for any ratio a file uses.
    const KxGeVector3d minor = minorAxis();
    auto speed = [&](double t) { return (m_majorAxis * -std::sin(t) + minor * std::cos(t)).length(); };
    // Simpson's rule needs an even number of intervals, hence the doubling: a quarter turn gives
    // 64 * 2 = 128. The minimum of 2 covers d = 0, where the result is 0.
    int n = std::max(2, static_cast<int>(std::ceil(d / kTwoPi * 256)) * 2);
    double h = d / n, sum = speed(m_startParam) + speed(m_startParam + d);
    for (int i = 1; i < n; ++i) sum += speed(m_startParam + i * h) * (i % 2 ? 4 : 2);
    dist = sum * h / 3;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbEllipse::reverseCurve() {
    assertWriteEnabled();
    // With the normal turned over the minor axis points the other way: the point at -t is the old
    // point at t, so the old end (e) is the new start (-e).
    double s = m_startParam, e = m_startParam + sweep();
    m_normal = -m_normal;
    // Start 0 and end pi/2 become 3pi/2 and 0, and the next step lifts that end to 2pi, keeping it
    // above the start.
    m_startParam = normalizeParam(-e);
    m_endParam = normalizeParam(-s);
    if (m_endParam <= m_startParam) m_endParam += kTwoPi;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbEllipse::getGeomExtents(KxDbExtents& ext) const {
    KxDbExtentsBuilder b;
    const double s = m_startParam, sw = sweep();
    b.add(pointAt(s));
    b.add(pointAt(s + sw));
    // Along each axis the coordinate is c + M cos t + m sin t, extreme where tan t = m / M.
    const KxGeVector3d minor = minorAxis();
    const double mj[3] = {m_majorAxis.x, m_majorAxis.y, m_majorAxis.z}, mn[3] = {minor.x, minor.y, minor.z};
    for (int k = 0; k < 3; ++k) {
        // The coordinate is constant along this axis, and the end points already supply it.
        if (mj[k] == 0 && mn[k] == 0) continue;
        double t0 = std::atan2(mn[k], mj[k]);
        // The two extremes lie half a turn apart. Each counts only if the arc reaches it, measured
        // from the start so that arcs across zero work.
        for (double t : {t0, t0 + kPi})
            if (normalizeParam(t - s) <= sw) b.add(pointAt(t));
    }
    return b.result(ext);
}
Kxen::ErrorStatus KxDbEllipse::transformBy(const KxGeMatrix3d& m) {
    // Both axes are taken before any member changes, since minorAxis() depends on the normal,
    // major axis and ratio.
    KxGeVector3d major = m.transform(m_majorAxis), minor = m.transform(minorAxis());
    double lj = major.length(), ln = minor.length();
    // The right-angle test is scaled by both lengths, so it does not depend on the size of the
    // ellipse.
    if (lj == 0 || ln == 0 || std::fabs(major.dotProduct(minor)) > 1e-9 * lj * ln)
        return Kxen::eNotApplicable;
    assertWriteEnabled();
    m_center = m.transform(m_center);
    // Taken from the transformed axes, so a mirror turns the normal as needed and the parameters
    // still run from major towards minor.
    m_normal = major.crossProduct(minor).normal();
    if (ln <= lj) {
        m_majorAxis = major;
        m_ratio = ln / lj;
        return Kxen::eOk;
    }
    // The old minor axis became the longer one: it is the major axis now, a quarter turn on.
    m_majorAxis = minor;
    // With major length 2 and minor length 1 stretched to 4, the new ratio is 2 / 4 = 0.5. The old
    // point at pi/2 is the end of the new major axis, so its parameter must become 0.
    m_ratio = lj / ln;
    m_startParam -= kPi / 2;
    m_endParam -= kPi / 2;
    return Kxen::eOk;
}
