/*
 * Builds and applies the affine transforms of the geometry types, and defines their shared
 * constants and the global tolerance. The functions that build a transform start from the identity
 * matrix that KxGeMatrix3d default-constructs and fill in only the cells they change. Points count
 * as column vectors, so a translation sits in the last column.
 */
#include "ge/KxGe.h"

#include <algorithm>

KxGeTol KxGeContext::gTol;
const KxGePoint3d KxGePoint3d::kOrigin{0, 0, 0};
const KxGeVector3d KxGeVector3d::kXAxis{1, 0, 0};
const KxGeVector3d KxGeVector3d::kYAxis{0, 1, 0};
const KxGeVector3d KxGeVector3d::kZAxis{0, 0, 1};
const KxGeVector3d KxGeVector3d::kIdentity{0, 0, 0};

KxGeMatrix3d KxGeMatrix3d::translation(const KxGeVector3d& v) {
    KxGeMatrix3d r;
    r.m[0][3] = v.x;
    r.m[1][3] = v.y;
    r.m[2][3] = v.z;
    return r;
}

KxGeMatrix3d KxGeMatrix3d::scaling(double s, const KxGePoint3d& c) {
    KxGeMatrix3d r;
    for (int i = 0; i < 3; ++i) r.m[i][i] = s;
    // Keeps c fixed: with s = 2 and c.x = 10 the offset is -10, and 10 * 2 - 10 is 10 again.
    r.m[0][3] = c.x * (1 - s);
    r.m[1][3] = c.y * (1 - s);
    r.m[2][3] = c.z * (1 - s);
    return r;
}

KxGeMatrix3d KxGeMatrix3d::rotation(double a, const KxGeVector3d& axis, const KxGePoint3d& c) {
    KxGeVector3d u = axis.normal();
    double cs = std::cos(a), sn = std::sin(a), t = 1 - cs;
    KxGeMatrix3d r;
    r.m[0][0] = t * u.x * u.x + cs;
    r.m[0][1] = t * u.x * u.y - sn * u.z;
    r.m[0][2] = t * u.x * u.z + sn * u.y;
    r.m[1][0] = t * u.x * u.y + sn * u.z;
    r.m[1][1] = t * u.y * u.y + cs;
    r.m[1][2] = t * u.y * u.z - sn * u.x;
    r.m[2][0] = t * u.x * u.z - sn * u.y;
    r.m[2][1] = t * u.y * u.z + sn * u.x;
    r.m[2][2] = t * u.z * u.z + cs;
    // r has no translation yet, so rc is where the bare rotation takes c; the offset c - rc brings
    // it back.
    KxGePoint3d rc = r.transform(c);
    r.m[0][3] = c.x - rc.x;
    r.m[1][3] = c.y - rc.y;
    r.m[2][3] = c.z - rc.z;
    return r;
}

KxGeMatrix3d KxGeMatrix3d::operator*(const KxGeMatrix3d& o) const {
    KxGeMatrix3d r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += m[i][k] * o.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

KxGePoint3d KxGeMatrix3d::transform(const KxGePoint3d& p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

KxGeVector3d KxGeMatrix3d::transform(const KxGeVector3d& v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

KxGeMatrix3d KxGeMatrix3d::planeToWorld(const KxGeVector3d& normal) {
    KxGeVector3d n = normal.normal();
    // normal() returns a zero vector unchanged, so this catches a normal without a direction.
    if (n.isZeroLength()) n = KxGeVector3d::kZAxis;
    const double limit = 1.0 / 64.0;
    // The cross product with Z shrinks to nothing as n nears Z, so Y takes over there. For n = (0,
    // 0, 1) this gives ax = (1, 0, 0) and ay = (0, 1, 0); for n = (1, 0, 0) it gives (0, 1, 0) and
    // (0, 0, 1).
    KxGeVector3d ax = (std::fabs(n.x) < limit && std::fabs(n.y) < limit)
                          ? KxGeVector3d::kYAxis.crossProduct(n)
                          : KxGeVector3d::kZAxis.crossProduct(n);
    ax = ax.normal();
    KxGeVector3d ay = n.crossProduct(ax).normal();
    KxGeMatrix3d r;
    r.m[0][0] = ax.x;
    r.m[1][0] = ax.y;
    r.m[2][0] = ax.z;
    r.m[0][1] = ay.x;
    r.m[1][1] = ay.y;
    r.m[2][1] = ay.z;
    r.m[0][2] = n.x;
    r.m[1][2] = n.y;
    r.m[2][2] = n.z;
    return r;
}

KxGeMatrix3d KxGeMatrix3d::worldToPlane(const KxGeVector3d& normal) {
    // The three axes are orthonormal and there is no translation, so the transpose is the inverse.
    KxGeMatrix3d p = planeToWorld(normal);
    KxGeMatrix3d r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = p.m[j][i];
    return r;
}

double KxGeMatrix3d::scale() const {
    // The vector overload leaves the translation out; the longest image of the three unit axes is
    // the result.
    KxGeVector3d x = transform(KxGeVector3d::kXAxis);
    KxGeVector3d y = transform(KxGeVector3d::kYAxis);
    KxGeVector3d z = transform(KxGeVector3d::kZAxis);
    return std::max({x.length(), y.length(), z.length()});
}
