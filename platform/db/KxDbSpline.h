#pragma once
#include <vector>

#include "db/KxDbEntity.h"

// SPLINE: a NURBS curve in world coordinates by its degree, knots, control points and (when
// rational) weights, or the fit points it was drawn through, or both as the file has them.
// Flag bits: 1 closed, 2 periodic, 4 rational, 8 planar, 16 linear.
class KXHOST_API KxDbSpline : public KxDbCurve {
    KX_RX_DECLARE_MEMBERS(KxDbSpline)
  public:
    KxDbSpline() = default;
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override;

    int degree() const { return m_degree; }
    int flags() const { return m_flags; }
    bool isRational() const { return (m_flags & 4) != 0; }
    KxGeVector3d normal() const { return m_normal; }
    const std::vector<double>& knots() const { return m_knots; }
    const std::vector<double>& weights() const { return m_weights; }
    const std::vector<KxGePoint3d>& controlPoints() const { return m_controlPoints; }
    const std::vector<KxGePoint3d>& fitPoints() const { return m_fitPoints; }
    // The curve by its control points. eInvalidInput unless there are more control points than
    // the degree, degree + points + 1 knots that never decrease, and no weights or one positive
    // weight per point.
    Kxen::ErrorStatus setNurbsData(int degree, std::vector<KxGePoint3d> controlPoints,
                                   std::vector<double> knots, std::vector<double> weights = {});
    Kxen::ErrorStatus setFitPoints(std::vector<KxGePoint3d> fitPoints);

    bool isClosed() const override { return (m_flags & 1) != 0; }
    // The knot range, and points on it by de Boor's algorithm, when the control data is complete.
    Kxen::ErrorStatus getStartParam(double& param) const override;
    Kxen::ErrorStatus getEndParam(double& param) const override;
    Kxen::ErrorStatus getStartPoint(KxGePoint3d& p) const override;
    Kxen::ErrorStatus getEndPoint(KxGePoint3d& p) const override;
    Kxen::ErrorStatus getPointAtParam(double param, KxGePoint3d& p) const override;
    // The same curve drawn the other way: control and fit points, weights and knots in reverse
    // (knots mirrored in their range), tangents swapped and turned round.
    Kxen::ErrorStatus reverseCurve() override;
    // The box of the control points, which holds the curve (weights are positive); of the fit
    // points for a spline that has only those.
    Kxen::ErrorStatus getGeomExtents(KxDbExtents& ext) const override;
    Kxen::ErrorStatus transformBy(const KxGeMatrix3d& m) override;

  private:
    friend struct KxDbSplineDxf;
    bool hasCompleteNurbs() const;

    std::vector<double> m_knots;
    std::vector<double> m_weights;
    std::vector<KxGePoint3d> m_controlPoints;
    std::vector<KxGePoint3d> m_fitPoints;
    KxGeVector3d m_normal{0, 0, 1};
    KxGeVector3d m_startTangent;  // when m_hasStartTangent
    KxGeVector3d m_endTangent;    // when m_hasEndTangent
    double m_knotTolerance = 1e-10;
    double m_controlTolerance = 1e-10;
    double m_fitTolerance = 1e-10;
    int16_t m_flags = 0;
    int16_t m_degree = 3;
    bool m_hasStartTangent = false;
    bool m_hasEndTangent = false;
};

// HELIX: a spline (its control data draws it) with the helix that made it: an axis, a start
// point, a radius, the turns and their height.
class KXHOST_API KxDbHelix : public KxDbSpline {
    KX_RX_DECLARE_MEMBERS(KxDbHelix)
  public:
    KxDbHelix() = default;
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override {
        return KxDbSpline::objectSize() + sizeof(*this) - sizeof(KxDbSpline);
    }

    KxGePoint3d axisPoint() const { return m_axisBase; }
    KxGeVector3d axisVector() const { return m_axis; }
    double radius() const { return m_radius; }
    double turns() const { return m_turns; }
    double turnHeight() const { return m_turnHeight; }
    bool isRightHanded() const { return m_rightHanded; }
    // Moves the helix's axis with its curve.
    Kxen::ErrorStatus transformBy(const KxGeMatrix3d& m) override;
    // Not reversed: its axis, start point and handedness describe it from its start.
    Kxen::ErrorStatus reverseCurve() override { return Kxen::eNotApplicable; }

  private:
    KxGePoint3d m_axisBase;
    KxGePoint3d m_start{1, 0, 0};
    KxGeVector3d m_axis{0, 0, 1};
    double m_radius = 1;
    double m_turns = 1;
    double m_turnHeight = 1;
    int32_t m_majorRelease = 29;
    int32_t m_maintenanceRelease = 63;
    int16_t m_constraint = 1;
    bool m_rightHanded = true;
};
