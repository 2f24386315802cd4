#pragma once
#include "db/KxDbEntity.h"
#include "db/KxDbTagRun.h"

// MLINE: parallel lines along a row of vertices, drawn with the elements of its multiline style.
// The style, scale, justification and flags are fields; the vertex records (position, direction,
// miter and the element parameters at each vertex) are kept as read, in their order.
class KXHOST_API KxDbMline : public KxDbEntity {
    KX_RX_DECLARE_MEMBERS(KxDbMline)
  public:
    enum Flags : int { kHasVertices = 1, kClosed = 2, kNoStartCaps = 4, kNoEndCaps = 8 };
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override;

    KxDbObjectId style() const { return m_style; }
    Kxen::ErrorStatus setStyle(KxDbObjectId style);
    KxString styleName() const { return m_styleName; }
    double scale() const { return m_scale; }
    int justification() const { return m_justification; }
    int flags() const { return m_flags; }
    bool closedMline() const { return (m_flags & kClosed) != 0; }
    KxGeVector3d normal() const { return m_normal; }
    // The vertices, in world coordinates.
    std::vector<KxGePoint3d> vertices() const;

    // The vertices and the start and end of every element at each of them (along the miter).
    Kxen::ErrorStatus getGeomExtents(KxDbExtents& ext) const override;
    // Any affine matrix: the records follow it (the style's offsets are not rescaled).
    Kxen::ErrorStatus transformBy(const KxGeMatrix3d& m) override;
    int replaceReference(KxDbObjectId from, KxDbObjectId to) override;

  private:
    KxString m_styleName{L"Standard"};
    KxDbObjectId m_style;
    KxGePoint3d m_start;
    KxGeVector3d m_normal{0, 0, 1};
    KxDbTagRun m_vertexData;
    double m_scale = 1;
    int16_t m_justification = 0;
    int16_t m_flags = kHasVertices;
    int16_t m_vertexCount = 0;
    int16_t m_elementCount = 2;
};
