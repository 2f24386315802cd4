#pragma once
#include "db/KxDbEntity.h"

// DIMENSION. Its picture is an anonymous block (hard pointer; DXF writes the name); the style is a
// dimension style record. The sections of the particular dimension kinds are kept as they were read.
class KXHOST_API KxDbDimension : public KxDbEntity {
    KX_RX_DECLARE_MEMBERS(KxDbDimension)
  public:
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override {
        return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity);
    }

    KxDbObjectId dimBlockId() const { return m_block; }
    Kxen::ErrorStatus setDimBlockId(KxDbObjectId block);
    KxDbObjectId dimensionStyle() const;  // the database's "Standard" when none was set
    Kxen::ErrorStatus setDimensionStyle(KxDbObjectId style);
    KxString dimensionText() const { return m_text; }
    Kxen::ErrorStatus setDimensionText(const wchar_t* text);
    KxGePoint3d textPosition() const { return m_textPosition; }
    KxGePoint3d definitionPoint() const { return m_defPoint; }
    int dimensionType() const { return m_type; }
    KxGeVector3d normal() const { return m_normal; }

    // The extents of its block, placed where the dimension is.
    Kxen::ErrorStatus getGeomExtents(KxDbExtents& ext) const override;

  private:
    friend struct KxDbDimensionDxf;
    KxDbObjectId m_block;
    KxDbObjectId m_style;
    KxString m_text;
    KxGePoint3d m_defPoint;
    KxGePoint3d m_textPosition;
    KxGeVector3d m_normal{0, 0, 1};
    int16_t m_type = 0;
};

// MULTILEADER. Only its style is modelled; the rest (context data, leaders) is kept as read.
class KXHOST_API KxDbMLeader : public KxDbEntity {
    KX_RX_DECLARE_MEMBERS(KxDbMLeader)
  public:
    KX_DB_DECLARE_DXF_CLASS;

    // The leader style: the 340 group that follows the context data.
    KxDbObjectId MLeaderStyle() const;
    KxDbObjectId mleaderStyle() const { return MLeaderStyle(); }
    Kxen::ErrorStatus setMLeaderStyle(KxDbObjectId style);

  private:
    // The kept tag that holds the style, or -1.
    int styleTagIndex() const;
    KxDbObjectId m_newStyle;  // the style of a leader made here (no kept tags yet)
};
