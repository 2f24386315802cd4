#pragma once
#include "db/KxDbEntity.h"

// What XLINE and RAY share: a base point and a unit direction in world coordinates. The parameter
// is the distance from the base point along the direction.
//
// They have no box: their extents are the base point alone, which keeps them out of the way of a
// zoom to the drawing's extents and still lets two identical ones be found by where they are.
class KXHOST_API KxDbInfiniteLine : public KxDbCurve {
  public:
    KxGePoint3d basePoint() const { return m_base; }
    Kxen::ErrorStatus setBasePoint(const KxGePoint3d& p);
    KxGeVector3d unitDir() const { return m_direction; }
    Kxen::ErrorStatus setUnitDir(const KxGeVector3d& v);  // eInvalidInput for a zero vector

    Kxen::ErrorStatus getStartPoint(KxGePoint3d& p) const override;
    Kxen::ErrorStatus getPointAtParam(double param, KxGePoint3d& p) const override;
    Kxen::ErrorStatus getGeomExtents(KxDbExtents& ext) const override;
    Kxen::ErrorStatus transformBy(const KxGeMatrix3d& m) override;

  protected:
    KxDbInfiniteLine() = default;
    KxDbInfiniteLine(const KxGePoint3d& base, const KxGeVector3d& direction);
    static KxDbDxfSection lineSection(const wchar_t* marker);

    KxGePoint3d m_base;
    KxGeVector3d m_direction{1, 0, 0};
};

// XLINE: a line without ends through its base point. Reversing turns its direction round.
class KXHOST_API KxDbXline : public KxDbInfiniteLine {
    KX_RX_DECLARE_MEMBERS(KxDbXline)
  public:
    KxDbXline() = default;
    KxDbXline(const KxGePoint3d& base, const KxGeVector3d& direction) : KxDbInfiniteLine(base, direction) {}
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override {
        return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity);
    }
    Kxen::ErrorStatus reverseCurve() override;
};

// RAY: a half line from its base point (it cannot be reversed: it has no other end).
class KXHOST_API KxDbRay : public KxDbInfiniteLine {
    KX_RX_DECLARE_MEMBERS(KxDbRay)
  public:
    KxDbRay() = default;
    KxDbRay(const KxGePoint3d& base, const KxGeVector3d& direction) : KxDbInfiniteLine(base, direction) {}
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override {
        return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity);
    }
};
