/*
 * Supplies the points, vectors and 4x4 transforms that geometry code computes with, as plain
 * double-precision values. Points and vectors are separate types: subtracting two points gives a
 * vector, adding a vector moves a point, and a transform applies its translation to points but not
 * to vectors. The == operators compare coordinates exactly, while isEqualTo() and isZeroLength()
 * allow a tolerance, by default the global one.
 */
#pragma once
#include <cmath>

#include "rx/KxExport.h"

// Tolerances of geometric comparisons.
struct KXHOST_API KxGeTol {
    // Largest distance at which isEqualTo() still takes two points as equal.
    double equalPoint = 1e-10;
    // Largest length that isZeroLength() still takes as zero.
    double equalVector = 1e-12;
};

class KXHOST_API KxGeContext {
  public:
    static KxGeTol gTol;  // the global tolerance
};

// Needed by the point's operators, whose bodies follow once the vector type is complete.
struct KxGeVector3d;

struct KXHOST_API KxGePoint3d {
    double x = 0, y = 0, z = 0;
    constexpr KxGePoint3d() = default;
    constexpr KxGePoint3d(double x_, double y_, double z_ = 0) : x(x_), y(y_), z(z_) {}
    static const KxGePoint3d kOrigin;

    bool operator==(const KxGePoint3d& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const KxGePoint3d& o) const { return !(*this == o); }
    inline KxGePoint3d operator+(const KxGeVector3d& v) const;
    inline KxGePoint3d operator-(const KxGeVector3d& v) const;
    inline KxGeVector3d operator-(const KxGePoint3d& p) const;
    double distanceTo(const KxGePoint3d& p) const {
        return std::sqrt((x - p.x) * (x - p.x) + (y - p.y) * (y - p.y) + (z - p.z) * (z - p.z));
    }
    // The default argument is read at each call, so a change of gTol affects later calls.
    bool isEqualTo(const KxGePoint3d& p, const KxGeTol& tol = KxGeContext::gTol) const {
        return distanceTo(p) <= tol.equalPoint;
    }
};

struct KXHOST_API KxGeVector3d {
    double x = 0, y = 0, z = 0;
    constexpr KxGeVector3d() = default;
    constexpr KxGeVector3d(double x_, double y_, double z_ = 0) : x(x_), y(y_), z(z_) {}
    // kIdentity is the zero vector, which changes nothing when it is added.
    static const KxGeVector3d kXAxis, kYAxis, kZAxis, kIdentity;

    bool operator==(const KxGeVector3d& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const KxGeVector3d& o) const { return !(*this == o); }
    KxGeVector3d operator+(const KxGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    KxGeVector3d operator-(const KxGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    KxGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
    KxGeVector3d operator-() const { return {-x, -y, -z}; }
    double dotProduct(const KxGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
    // Right-handed: X cross Y gives Z, and swapping the operands flips the sign.
    KxGeVector3d crossProduct(const KxGeVector3d& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    double length() const { return std::sqrt(x * x + y * y + z * z); }
    // A zero vector comes back as it is instead of dividing by zero, so the result is not always
    // of unit length. The test is not the tolerance: a vector of length 1e-13, zero to
    // isZeroLength(), still becomes a unit vector.
    KxGeVector3d normal() const {
        double l = length();
        return l > 0 ? KxGeVector3d{x / l, y / l, z / l} : *this;
    }
    bool isZeroLength(const KxGeTol& tol = KxGeContext::gTol) const { return length() <= tol.equalVector; }
};

inline KxGePoint3d KxGePoint3d::operator+(const KxGeVector3d& v) const {
    return {x + v.x, y + v.y, z + v.z};
}
inline KxGePoint3d KxGePoint3d::operator-(const KxGeVector3d& v) const {
    return {x - v.x, y - v.y, z - v.z};
}
inline KxGeVector3d KxGePoint3d::operator-(const KxGePoint3d& p) const {
    return {x - p.x, y - p.y, z - p.z};
}

struct KXHOST_API KxGePoint2d {
    double x = 0, y = 0;
    constexpr KxGePoint2d() = default;
    constexpr KxGePoint2d(double x_, double y_) : x(x_), y(y_) {}
    bool operator==(const KxGePoint2d& o) const { return x == o.x && y == o.y; }
};

// Row-major 4x4 affine transform.
struct KXHOST_API KxGeMatrix3d {
    // Indexed as m[row][column]. The default is the identity, which the functions that build a
    // transform rely on.
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static KxGeMatrix3d translation(const KxGeVector3d& v);
    static KxGeMatrix3d scaling(double s, const KxGePoint3d& center = KxGePoint3d::kOrigin);
    static KxGeMatrix3d rotation(double angle, const KxGeVector3d& axis,
                                 const KxGePoint3d& center = KxGePoint3d::kOrigin);
    // The object coordinate system of a plane normal (the DXF arbitrary axis rule): plane to world
    // and world to plane.
    static KxGeMatrix3d planeToWorld(const KxGeVector3d& normal);
    static KxGeMatrix3d worldToPlane(const KxGeVector3d& normal);
    // a * b applies b first, then a.
    KxGeMatrix3d operator*(const KxGeMatrix3d& o) const;
    // Scale of lengths in the XY plane (for uniform transforms, the scale factor).
    double scale() const;
    // The bottom row is not read, so there is no perspective divide.
    KxGePoint3d transform(const KxGePoint3d& p) const;
    KxGeVector3d transform(const KxGeVector3d& v) const;
};
