#pragma once
#include <vector>

#include "db/KxDbEntity.h"

// LWPOLYLINE: a light-weight polyline whose vertices live in the entity itself. Vertex points are
// two-dimensional, in the plane of the normal at the elevation. Segment k runs from vertex k to
// vertex k + 1 (the last vertex closes to vertex 0 when the polyline is closed); its bulge and
// widths are stored on vertex k. The parameter is the vertex index, with fractions within a segment.
class KXHOST_API KxDbPolyline : public KxDbCurve {
    KX_RX_DECLARE_MEMBERS(KxDbPolyline)
  public:
    struct Vertex {
        KxGePoint2d point;
        double bulge = 0;
        double startWidth = 0;
        double endWidth = 0;
    };

    KxDbPolyline() = default;
    KX_DB_DECLARE_DXF_CLASS;

    unsigned int numVerts() const { return static_cast<unsigned int>(m_verts.size()); }
    // Vertex reading; eInvalidIndex (24) past the last vertex.
    Kxen::ErrorStatus getPointAt(unsigned int index, KxGePoint2d& p) const;
    Kxen::ErrorStatus getPointAt(unsigned int index, KxGePoint3d& p) const;  // world coordinates
    Kxen::ErrorStatus getBulgeAt(unsigned int index, double& bulge) const;
    Kxen::ErrorStatus getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;
    const std::vector<Vertex>& vertices() const { return m_verts; }
    // Vertex rewriting.
    Kxen::ErrorStatus setPointAt(unsigned int index, const KxGePoint2d& p);
    Kxen::ErrorStatus setBulgeAt(unsigned int index, double bulge);
    Kxen::ErrorStatus setWidthsAt(unsigned int index, double startWidth, double endWidth);
    // Inserts before `index` (numVerts() appends). Negative widths take the constant width.
    Kxen::ErrorStatus addVertexAt(unsigned int index, const KxGePoint2d& p, double bulge = 0,
                                  double startWidth = -1, double endWidth = -1);
    Kxen::ErrorStatus removeVertexAt(unsigned int index);
    void setVertices(std::vector<Vertex> verts);

    bool isClosed() const override { return (m_flags & 1) != 0; }
    Kxen::ErrorStatus setClosed(bool closed);
    bool hasPlinegen() const { return (m_flags & 128) != 0; }
    Kxen::ErrorStatus setPlinegen(bool on);
    // Constant width: eNotApplicable when the vertices have different widths.
    Kxen::ErrorStatus getConstantWidth(double& width) const;
    Kxen::ErrorStatus setConstantWidth(double width);
    bool isOnlyLines() const;
    double elevation() const { return m_elevation; }
    Kxen::ErrorStatus setElevation(double e);
    double thickness() const { return m_thickness; }
    Kxen::ErrorStatus setThickness(double t);
    KxGeVector3d normal() const { return m_normal; }
    Kxen::ErrorStatus setNormal(const KxGeVector3d& n);
    // Number of segments (closing segment included).
    unsigned int numSegments() const;

    KX_DB_CURVE_OVERRIDES;
    // One KxDbLine or KxDbArc per segment, with the polyline's properties.
    Kxen::ErrorStatus explode(std::vector<KxDbEntity*>& entities) const override;
    size_t objectSize() const override;

  private:
    friend struct KxDbPolylineDxf;
    // A vertex in the object coordinates of the normal, at the elevation.
    KxGePoint3d ocsPoint(const Vertex& v) const { return KxGePoint3d(v.point.x, v.point.y, m_elevation); }
    std::vector<Vertex> m_verts;
    KxGeVector3d m_normal{0, 0, 1};
    double m_constWidth = 0;
    double m_elevation = 0;
    double m_thickness = 0;
    int16_t m_flags = 0;
};

// Geometry of one bulged segment (shared by the polyline kinds).
struct KXHOST_API KxDbBulgeSegment {
    // Length of the segment from a to b with bulge (tan of a quarter of the included angle).
    static double length(const KxGePoint2d& a, const KxGePoint2d& b, double bulge);
    // Center, radius and start/end angles of the arc; false for a straight segment.
    static bool arc(const KxGePoint2d& a, const KxGePoint2d& b, double bulge, KxGePoint2d& center,
                    double& radius, double& startAngle, double& endAngle);
    // Point at fraction t (0..1) of the segment.
    static KxGePoint2d pointAt(const KxGePoint2d& a, const KxGePoint2d& b, double bulge, double t);
};
