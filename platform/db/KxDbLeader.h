#pragma once
#include <vector>

#include "db/KxDbEntity.h"

// LEADER: a row of vertices in world coordinates from the arrowhead to the annotation, drawn with
// a dimension style. The annotation (text, tolerance or block reference) is a pointer.
class KXHOST_API KxDbLeader : public KxDbCurve {
    KX_RX_DECLARE_MEMBERS(KxDbLeader)
  public:
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override;

    KxDbObjectId dimensionStyle() const;  // the database's "Standard" when none was set
    Kxen::ErrorStatus setDimensionStyle(KxDbObjectId style);
    KxDbObjectId annotationObjId() const { return m_annotation; }
    Kxen::ErrorStatus attachAnnotation(KxDbObjectId annotation);
    bool hasArrowHead() const { return m_arrowHead != 0; }
    bool isSplined() const { return m_pathType != 0; }
    KxGeVector3d normal() const { return m_normal; }
    int numVertices() const { return static_cast<int>(m_vertices.size()); }
    KxGePoint3d vertexAt(int i) const { return m_vertices.at(static_cast<size_t>(i)); }
    Kxen::ErrorStatus appendVertex(const KxGePoint3d& p);

    // The parameter is the vertex index, along straight segments.
    Kxen::ErrorStatus getEndParam(double& param) const override;
    Kxen::ErrorStatus getStartPoint(KxGePoint3d& p) const override;
    Kxen::ErrorStatus getEndPoint(KxGePoint3d& p) const override;
    Kxen::ErrorStatus getPointAtParam(double param, KxGePoint3d& p) const override;
    Kxen::ErrorStatus getGeomExtents(KxDbExtents& ext) const override;
    Kxen::ErrorStatus transformBy(const KxGeMatrix3d& m) override;

  private:
    friend struct KxDbLeaderDxf;
    std::vector<KxGePoint3d> m_vertices;
    KxDbObjectId m_style;
    KxDbObjectId m_annotation;
    KxGeVector3d m_normal{0, 0, 1};
    KxGeVector3d m_horizontal{1, 0, 0};
    KxGeVector3d m_blockOffset{0, 0, 0};
    KxGeVector3d m_annotationOffset{0, 0, 0};
    double m_textHeight = 1;
    double m_textWidth = 1;
    int16_t m_arrowHead = 1;
    int16_t m_pathType = 0;
    int16_t m_annotationType = 3;
    int16_t m_hookDirection = 1;
    int16_t m_hookLine = 1;
    int16_t m_blockColor = 7;
    bool m_vertexZRead = true;  // false when the file wrote the vertices as x, y only
};
