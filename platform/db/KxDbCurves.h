#pragma once
#include "db/KxDbEntity.h"

// LINE. The parameter runs from 0 at the start point to the length at the end point.
class KXHOST_API KxDbLine : public KxDbCurve {
    KX_RX_DECLARE_MEMBERS(KxDbLine)
  public:
    KxDbLine() = default;
    KxDbLine(const KxGePoint3d& start, const KxGePoint3d& end) : m_start(start), m_end(end) {}
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override {
        return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity) +
               (m_extrusion.allocated() ? sizeof(Extrusion) : 0);
    }

    KxGePoint3d startPoint() const { return m_start; }
    KxGePoint3d endPoint() const { return m_end; }
    Kxen::ErrorStatus setStartPoint(const KxGePoint3d& p);
    Kxen::ErrorStatus setEndPoint(const KxGePoint3d& p);
    double thickness() const { return extrusion().thickness; }
    Kxen::ErrorStatus setThickness(double t);
    KxGeVector3d normal() const { return extrusion().normal; }
    Kxen::ErrorStatus setNormal(const KxGeVector3d& n);

    KX_DB_CURVE_OVERRIDES;

  private:
    // Most lines lie flat in the plane of the world and have no thickness: these are allocated
    // only for the others.
    struct Extrusion {
        KxGeVector3d normal{0, 0, 1};
        double thickness = 0;
    };
    const Extrusion& extrusion() const { return m_extrusion.get(); }
    void setUnitNormal(const KxGeVector3d& n);

    KxGePoint3d m_start, m_end;
    KxDbAside<Extrusion> m_extrusion;
};

// What circles and arcs share: a center kept in the object coordinate system of the normal (as DXF
// has it), a radius and a thickness.
class KXHOST_API KxDbCircularCurve : public KxDbCurve {
  public:
    KxGePoint3d center() const;  // world coordinates
    Kxen::ErrorStatus setCenter(const KxGePoint3d& c);
    double radius() const { return m_radius; }
    Kxen::ErrorStatus setRadius(double r);
    KxGeVector3d normal() const { return m_normal; }
    Kxen::ErrorStatus setNormal(const KxGeVector3d& n);  // keeps the center where it is
    double thickness() const { return m_thickness; }
    Kxen::ErrorStatus setThickness(double t);

  protected:
    KxDbCircularCurve() = default;
    // Center in world coordinates; a zero normal is the z axis.
    KxDbCircularCurve(const KxGePoint3d& center, const KxGeVector3d& normal, double radius);
    // The thickness, center, radius and normal fields of the circle section.
    static KxDbDxfSection circleSection();
    // A point of the circle at angle a in the plane of the normal, in world coordinates.
    KxGePoint3d pointAtAngle(double a) const;
    // Applies a transform that keeps circles circles to the center, radius and normal; false
    // (nothing changed) for one that does not.
    bool transformCircle(const KxGeMatrix3d& m);

    KxGePoint3d m_center;
    KxGeVector3d m_normal{0, 0, 1};
    double m_radius = 0;
    double m_thickness = 0;
};

// CIRCLE. Center in world coordinates; the circle lies in the plane of its normal.
// The parameter is the angle, from 0 to 2 pi.
class KXHOST_API KxDbCircle : public KxDbCircularCurve {
    KX_RX_DECLARE_MEMBERS(KxDbCircle)
  public:
    KxDbCircle() = default;
    KxDbCircle(const KxGePoint3d& center, const KxGeVector3d& normal, double radius)
        : KxDbCircularCurve(center, normal, radius) {}
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override {
        return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity);
    }

    bool isClosed() const override { return true; }
    KX_DB_CURVE_OVERRIDES;
};

// ARC: counter-clockwise about its normal from the start angle to the end angle (radians, measured
// in the plane of the normal from its x axis). The parameter is the angle.
class KXHOST_API KxDbArc : public KxDbCircularCurve {
    KX_RX_DECLARE_MEMBERS(KxDbArc)
  public:
    KxDbArc() = default;
    KxDbArc(const KxGePoint3d& center, double radius, double startAngle, double endAngle)
        : KxDbArc(center, KxGeVector3d(0, 0, 1), radius, startAngle, endAngle) {}
    // Center in world coordinates; the angles in the plane of the normal.
    KxDbArc(const KxGePoint3d& center, const KxGeVector3d& normal, double radius, double startAngle,
            double endAngle)
        : KxDbCircularCurve(center, normal, radius), m_startAngle(startAngle), m_endAngle(endAngle) {}
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override {
        return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity);
    }

    double startAngle() const { return m_startAngle; }
    Kxen::ErrorStatus setStartAngle(double a);
    double endAngle() const { return m_endAngle; }
    Kxen::ErrorStatus setEndAngle(double a);
    // The swept angle, in (0, 2 pi].
    double totalAngle() const;

    Kxen::ErrorStatus getStartParam(double& param) const override;
    // An arc keeps its counter-clockwise sense: reversing it turns its normal over.
    KX_DB_CURVE_OVERRIDES;

  private:
    double m_startAngle = 0;
    double m_endAngle = 0;
};

// POINT.
class KXHOST_API KxDbPoint : public KxDbEntity {
    KX_RX_DECLARE_MEMBERS(KxDbPoint)
  public:
    KxDbPoint() = default;
    explicit KxDbPoint(const KxGePoint3d& p) : m_position(p) {}
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override {
        return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity);
    }

    KxGePoint3d position() const { return m_position; }
    Kxen::ErrorStatus setPosition(const KxGePoint3d& p);
    double thickness() const { return m_thickness; }
    Kxen::ErrorStatus setThickness(double t);
    KxGeVector3d normal() const { return m_normal; }
    Kxen::ErrorStatus setNormal(const KxGeVector3d& n);
    double ecsRotation() const { return m_rotation; }
    Kxen::ErrorStatus setEcsRotation(double a);

    Kxen::ErrorStatus getGeomExtents(KxDbExtents& ext) const override;
    Kxen::ErrorStatus transformBy(const KxGeMatrix3d& m) override;

  private:
    KxGePoint3d m_position;
    KxGeVector3d m_normal{0, 0, 1};
    double m_thickness = 0;
    double m_rotation = 0;
};
