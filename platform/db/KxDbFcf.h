#pragma once
#include "db/KxDbEntity.h"

// TOLERANCE: a feature control frame, its text drawn with a dimension style from an insertion
// point in world coordinates along its x direction.
class KXHOST_API KxDbFcf : public KxDbEntity {
    KX_RX_DECLARE_MEMBERS(KxDbFcf)
  public:
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override {
        return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity);
    }

    KxDbObjectId dimensionStyle() const;  // the database's "Standard" when none was set
    KxString text() const { return m_text; }
    KxGePoint3d location() const { return m_location; }
    KxGeVector3d direction() const { return m_direction; }
    KxGeVector3d normal() const { return m_normal; }

    // The frame's size needs the text's font: the insertion point alone.
    Kxen::ErrorStatus getGeomExtents(KxDbExtents& ext) const override;
    Kxen::ErrorStatus transformBy(const KxGeMatrix3d& m) override;

  private:
    KxString m_text;
    KxDbObjectId m_style;
    KxGePoint3d m_location;
    KxGeVector3d m_normal{0, 0, 1};
    KxGeVector3d m_direction{1, 0, 0};
};
