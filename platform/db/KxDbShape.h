#pragma once
#include "db/KxDbEntity.h"

// SHAPE: one character of a shape file, by name, at an insertion point in the object coordinate
// system of the normal.
class KXHOST_API KxDbShape : public KxDbEntity {
    KX_RX_DECLARE_MEMBERS(KxDbShape)
  public:
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override {
        return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity);
    }

    KxGePoint3d position() const;  // world coordinates
    KxString name() const { return m_name; }
    double size() const { return m_size; }
    double rotation() const { return m_rotation; }
    double widthFactor() const { return m_xScale; }
    KxGeVector3d normal() const { return m_normal; }

    // Without the shape file the outline is not known: the cell of one character, `size` high and
    // `size` times the width factor wide, turned by the rotation.
    Kxen::ErrorStatus getGeomExtents(KxDbExtents& ext) const override;

  private:
    KxString m_name;
    KxGePoint3d m_position;
    KxGeVector3d m_normal{0, 0, 1};
    double m_size = 1;
    double m_thickness = 0;
    double m_rotation = 0;
    double m_xScale = 1;
    double m_oblique = 0;
};
