#pragma once
#include <memory>
#include <vector>

#include "db/KxDbEntity.h"
#include "db/KxDbEntitySequence.h"
#include "db/KxDbIterator.h"

namespace KxDb {
enum Poly2dType : int {
    k2dSimplePoly = 0,
    k2dFitCurvePoly = 1,
    k2dQuadSplinePoly = 2,
    k2dCubicSplinePoly = 3,
    k2dMeshPoly = 16,  // polygon and polyface meshes, kept as they are
};
enum Poly3dType : int { k3dSimplePoly = 0, k3dQuadSplinePoly = 1, k3dCubicSplinePoly = 2 };
enum Vertex2dType : int {
    k2dVertex = 0,
    k2dSplineCtlVertex = 1,
    k2dSplineFitVertex = 2,
    k2dCurveFitVertex = 3
};
}  // namespace KxDb

// SEQEND: closes the vertices of a polyline or the attributes of a block reference.
class KXHOST_API KxDbSequenceEnd : public KxDbEntity {
    KX_RX_DECLARE_MEMBERS(KxDbSequenceEnd)
  public:
    KX_DB_DECLARE_DXF_CLASS;
};

// VERTEX: a vertex object of an old-style polyline.
class KXHOST_API KxDbVertex : public KxDbEntity {
    KX_RX_DECLARE_MEMBERS(KxDbVertex)
  public:
    KX_DB_DECLARE_DXF_CLASS;
    // The DXF 70 flags (32 a 3D polyline vertex, 8 a spline control point, 16 spline-fit, 1 curve-fit).
    int vertexFlags() const { return m_vflags; }
    void setVertexFlags(int f);

  protected:
    KxGePoint3d m_position;
    double m_startWidth = 0;
    double m_endWidth = 0;
    double m_bulge = 0;
    double m_tangent = 0;
    int16_t m_vflags = 0;
};

// A vertex of a 2D polyline: position in the polyline's plane (z is the elevation), bulge and widths
// of the segment that starts here.
class KXHOST_API KxDb2dVertex : public KxDbVertex {
    KX_RX_DECLARE_MEMBERS(KxDb2dVertex)
  public:
    KxDb2dVertex() = default;
    KxDb2dVertex(const KxGePoint3d& position, double bulge = 0, double startWidth = 0, double endWidth = 0);
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override {
        return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity);
    }

    KxGePoint3d position() const { return m_position; }  // in the polyline's coordinate system
    Kxen::ErrorStatus setPosition(const KxGePoint3d& p);
    double bulge() const { return m_bulge; }
    Kxen::ErrorStatus setBulge(double b);
    double startWidth() const { return m_startWidth; }
    Kxen::ErrorStatus setStartWidth(double w);
    double endWidth() const { return m_endWidth; }
    Kxen::ErrorStatus setEndWidth(double w);
    double tangent() const { return m_tangent; }
    KxDb::Vertex2dType vertexType() const;
};

// A vertex of a 3D polyline: a point in world coordinates.
class KXHOST_API KxDb3dPolylineVertex : public KxDbVertex {
    KX_RX_DECLARE_MEMBERS(KxDb3dPolylineVertex)
  public:
    KxDb3dPolylineVertex();
    explicit KxDb3dPolylineVertex(const KxGePoint3d& position);
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override {
        return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity);
    }

    KxGePoint3d position() const { return m_position; }
    Kxen::ErrorStatus setPosition(const KxGePoint3d& p);
};

// POLYLINE: the old-style polylines that own their vertices as objects, followed by a sequence end.
// A polyline not yet in a database keeps appended vertices with it and adds them to the database
// when it is added itself.
class KXHOST_API KxDbVertexPolyline : public KxDbCurve {
    KX_RX_DECLARE_MEMBERS(KxDbVertexPolyline)
  public:
    KxDbVertexPolyline();
    ~KxDbVertexPolyline() override;

    // Appends a vertex (the polyline open for write, or not in a database yet); it takes the
    // polyline's layer and linetype. The polyline owns it from then on (it is not left open).
    Kxen::ErrorStatus appendVertex(KxDbObjectId& id, KxDbVertex* vertex);
    Kxen::ErrorStatus appendVertex(KxDbVertex* vertex);
    // Inserts a vertex after `indexVertexId` (null inserts at the start).
    Kxen::ErrorStatus insertVertexAt(KxDbObjectId& id, KxDbObjectId indexVertexId, KxDbVertex* vertex);
    // Live iterator over the vertices (erased ones skipped); the caller deletes it.
    KxDbObjectIterator* vertexIterator() const;
    // Vertex ids in order; erased ones only with includeErased.
    std::vector<KxDbObjectId> vertexIds(bool includeErased = false) const;
    KxDbObjectId sequenceEndId() const { return m_vertices.endId(); }
    // Vertices held while the polyline is not in a database.
    const std::vector<KxDbVertex*>& pendingVertices() const;

    bool isClosed() const override { return (m_flags & 1) != 0; }
    Kxen::ErrorStatus makeClosed();
    Kxen::ErrorStatus makeOpen();
    Kxen::ErrorStatus setClosed(bool closed) { return closed ? makeClosed() : makeOpen(); }
    int polylineFlags() const { return m_flags; }
    Kxen::ErrorStatus setPolylineFlags(int f);
    KxGeVector3d normal() const { return m_normal; }
    Kxen::ErrorStatus setNormal(const KxGeVector3d& n);
    double thickness() const { return m_thickness; }
    Kxen::ErrorStatus setThickness(double t);

    // Curve queries walk the vertices (opened for read and closed again); reversing reverses the
    // vertex order (bulges and widths follow their segments).
    KX_DB_CURVE_OVERRIDES;
    Kxen::ErrorStatus explode(std::vector<KxDbEntity*>& entities) const override;
    KxDbObject* clone() const override;

    void getOwnedObjects(std::vector<KxDbObjectId>& out) const override;
    Kxen::ErrorStatus addOwnedObject(KxDbObjectId child) override;
    void getReferences(KxDbReferenceList& refs) const override;
    Kxen::ErrorStatus subErase(bool doErase) override;
    void addedToDatabase() override;
    size_t objectSize() const override;

    // One vertex as the curve functions see it (world coordinates).
    struct VertexData {
        KxGePoint3d point;
        double bulge = 0;
        double startWidth = 0;
        double endWidth = 0;
    };
    std::vector<VertexData> vertexData() const;
    // Whether vertices of this kind carry bulges and widths.
    virtual bool hasBulges() const { return true; }

  protected:
    static std::vector<KxDbDxfField> polylineFields(int flagsDefault);
    KxDbEntitySequence<KxDbVertex> m_vertices;
    KxGePoint3d m_elevationPoint;  // DXF 10: (0, 0, elevation)
    KxGeVector3d m_normal{0, 0, 1};
    double m_thickness = 0;
    double m_defaultStartWidth = 0;
    double m_defaultEndWidth = 0;
    int16_t m_flags = 0;
    int16_t m_meshM = 0, m_meshN = 0, m_smoothM = 0, m_smoothN = 0;
    int16_t m_curveType = 0;
    int16_t m_entitiesFollow = 1;
};

// A 2D polyline (POLYLINE without the 3D flag): vertices in the plane of its normal at its elevation.
class KXHOST_API KxDb2dPolyline : public KxDbVertexPolyline {
    KX_RX_DECLARE_MEMBERS(KxDb2dPolyline)
  public:
    KxDb2dPolyline() = default;
    KX_DB_DECLARE_DXF_CLASS;

    KxDb::Poly2dType polyType() const;
    Kxen::ErrorStatus setPolyType(KxDb::Poly2dType t);
    double elevation() const { return m_elevationPoint.z; }
    Kxen::ErrorStatus setElevation(double e);
    double defaultStartWidth() const { return m_defaultStartWidth; }
    double defaultEndWidth() const { return m_defaultEndWidth; }
    Kxen::ErrorStatus setDefaultStartWidth(double w);
    Kxen::ErrorStatus setDefaultEndWidth(double w);
};

// A 3D polyline (POLYLINE with the 3D flag 8): vertices in world coordinates, no bulges or widths.
class KXHOST_API KxDb3dPolyline : public KxDbVertexPolyline {
    KX_RX_DECLARE_MEMBERS(KxDb3dPolyline)
  public:
    KxDb3dPolyline();
    KX_DB_DECLARE_DXF_CLASS;

    KxDb::Poly3dType polyType() const;
    Kxen::ErrorStatus setPolyType(KxDb::Poly3dType t);
    bool hasBulges() const override { return false; }
};
