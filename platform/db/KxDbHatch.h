#pragma once
#include "db/KxDbEntity.h"

// HATCH. Pattern, fill and associativity are modelled; the boundary paths and the pattern data
// stay as read (the source objects of an associative hatch are found in them as soft pointers).
class KXHOST_API KxDbHatch : public KxDbEntity {
    KX_RX_DECLARE_MEMBERS(KxDbHatch)
  public:
    static const KxDbDxfClass* classDxf();
    const KxDbDxfClass* dxfClass() const override;
    size_t objectSize() const override {
        return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity);
    }

    bool associative() const { return m_associative != 0; }
    Kxen::ErrorStatus setAssociative(bool on);
    bool isSolidFill() const { return m_solid != 0; }
    KxString patternName() const { return m_pattern; }
    Kxen::ErrorStatus setPattern(const wchar_t* name);
    double elevation() const { return m_elevation.z; }
    KxGeVector3d normal() const { return m_normal; }
    // Boundary source objects named in the kept boundary data.
    std::vector<KxDbObjectId> sourceBoundaryIds() const;

    // From the vertices and edge points of the kept boundary data.
    Kxen::ErrorStatus getGeomExtents(KxDbExtents& ext) const override;

  private:
    friend struct KxDbHatchDxf;
    KxString m_pattern;
    KxGePoint3d m_elevation;
    KxGeVector3d m_normal{0, 0, 1};
    int16_t m_solid = 0;
    int16_t m_associative = 0;
};
