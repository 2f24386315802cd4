#pragma once
#include "db/KxDbEntity.h"

// What SOLID and TRACE share: four corners in the object coordinate system of the normal (as DXF
// has them; their z is the elevation), a thickness along the normal. Corners 2 and 3 follow the
// file's order, which draws the quadrilateral 0-1-3-2; a triangle repeats its third corner.
class KXHOST_API KxDbTraceBase : public KxDbEntity {
  public:
    // Corner i (0..3) in world coordinates.
    Kxen::ErrorStatus getPointAt(int i, KxGePoint3d& p) const;
    Kxen::ErrorStatus setPointAt(int i, const KxGePoint3d& p);
    double thickness() const { return m_thickness; }
    Kxen::ErrorStatus setThickness(double t);
    KxGeVector3d normal() const { return m_normal; }
    Kxen::ErrorStatus setNormal(const KxGeVector3d& n);  // keeps the corners where they are

    Kxen::ErrorStatus getGeomExtents(KxDbExtents& ext) const override;
    Kxen::ErrorStatus transformBy(const KxGeMatrix3d& m) override;

  protected:
    KxDbTraceBase() = default;
    static KxDbDxfSection traceSection();
    // Corners given in world coordinates, kept in those of `normal`.
    void placeCorners(const KxGePoint3d (&world)[4], const KxGeVector3d& normal);

    friend struct KxDbCornerFields;
    KxGePoint3d m_corners[4];
    KxGeVector3d m_normal{0, 0, 1};
    double m_thickness = 0;
    uint8_t m_cornersRead = 0;  // while reading: bit i, corner i was in the file
};

// SOLID: a filled triangle or quadrilateral.
class KXHOST_API KxDbSolid : public KxDbTraceBase {
    KX_RX_DECLARE_MEMBERS(KxDbSolid)
  public:
    KxDbSolid() = default;
    // Corners in world coordinates, in the plane of the z axis.
    KxDbSolid(const KxGePoint3d& p0, const KxGePoint3d& p1, const KxGePoint3d& p2, const KxGePoint3d& p3);
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override {
        return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity);
    }
};

// TRACE: a wide line segment drawn as its four corners.
class KXHOST_API KxDbTrace : public KxDbTraceBase {
    KX_RX_DECLARE_MEMBERS(KxDbTrace)
  public:
    KxDbTrace() = default;
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override {
        return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity);
    }
};

// 3DFACE: three or four corners in world coordinates; bit i of the invisibility flags hides edge i.
class KXHOST_API KxDbFace : public KxDbEntity {
    KX_RX_DECLARE_MEMBERS(KxDbFace)
  public:
    KxDbFace() = default;
    KxDbFace(const KxGePoint3d& p0, const KxGePoint3d& p1, const KxGePoint3d& p2, const KxGePoint3d& p3);
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override {
        return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity);
    }

    Kxen::ErrorStatus getVertexAt(int i, KxGePoint3d& p) const;
    Kxen::ErrorStatus setVertexAt(int i, const KxGePoint3d& p);
    bool isEdgeVisibleAt(int i) const { return i >= 0 && i < 4 && !(m_invisible & (1 << i)); }
    Kxen::ErrorStatus makeEdgeInvisibleAt(int i);
    Kxen::ErrorStatus makeEdgeVisibleAt(int i);

    Kxen::ErrorStatus getGeomExtents(KxDbExtents& ext) const override;
    Kxen::ErrorStatus transformBy(const KxGeMatrix3d& m) override;

  private:
    friend struct KxDbCornerFields;
    KxGePoint3d m_corners[4];
    int16_t m_invisible = 0;
    uint8_t m_cornersRead = 0;  // while reading: bit i, corner i was in the file
};
