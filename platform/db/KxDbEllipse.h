#pragma once
#include "db/KxDbEntity.h"

// ELLIPSE, in world coordinates: a center, the major axis (a vector from the center to the end of
// the major axis), the normal and the ratio of the minor axis to the major. The parameter t runs
// counter-clockwise about the normal from the start to the end parameter; the point at t is
// center + major cos t + minor sin t, with minor = ratio * (normal x major).
class KXHOST_API KxDbEllipse : public KxDbCurve {
    KX_RX_DECLARE_MEMBERS(KxDbEllipse)
  public:
    KxDbEllipse() = default;
    KxDbEllipse(const KxGePoint3d& center, const KxGeVector3d& normal, const KxGeVector3d& majorAxis,
                double radiusRatio, double startParam = 0, double endParam = 2 * 3.14159265358979323846);
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override {
        return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity);
    }

    KxGePoint3d center() const { return m_center; }
    Kxen::ErrorStatus setCenter(const KxGePoint3d& c);
    KxGeVector3d normal() const { return m_normal; }
    KxGeVector3d majorAxis() const { return m_majorAxis; }
    KxGeVector3d minorAxis() const;
    double radiusRatio() const { return m_ratio; }
    // eInvalidInput unless the ratio is in (0, 1], the axes are not zero and at right angles.
    Kxen::ErrorStatus set(const KxGePoint3d& center, const KxGeVector3d& normal,
                          const KxGeVector3d& majorAxis, double radiusRatio, double startParam,
                          double endParam);

    bool isClosed() const override;
    Kxen::ErrorStatus getStartParam(double& param) const override;
    // The end parameter is above the start, by at most 2 pi. Reversing turns the normal over and
    // maps the parameters, so the same points are drawn the other way. Transforms are those that
    // keep the axes at right angles (moves, rotations, mirrors, scales that keep the ratio of the
    // axes); eNotApplicable for the others, which change nothing.
    KX_DB_CURVE_OVERRIDES;

  private:
    double sweep() const;
    KxGePoint3d pointAt(double t) const;

    KxGePoint3d m_center;
    KxGeVector3d m_majorAxis{1, 0, 0};
    KxGeVector3d m_normal{0, 0, 1};
    double m_ratio = 1;
    double m_startParam = 0;
    double m_endParam = 2 * 3.14159265358979323846;
};
