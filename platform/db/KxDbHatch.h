#pragma once
#include "db/KxDbEntity.h"
#include "db/KxDbTagRun.h"

// HATCH. Pattern name, fill and associativity are fields; everything after them - the boundary
// paths with their edges and source objects, the style, the pattern and its lines, the seed points
// and the gradient - is kept as read, in file order, and read from there for the geometry.
class KXHOST_API KxDbHatch : public KxDbEntity {
    KX_RX_DECLARE_MEMBERS(KxDbHatch)
  public:
    // Boundary path flags.
    enum PathFlags : int { kExternal = 1, kPolyline = 2, kDerived = 4, kTextbox = 8, kOutermost = 16 };
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override;

    bool associative() const { return m_associative != 0; }
    Kxen::ErrorStatus setAssociative(bool on);
    bool isSolidFill() const { return m_solid != 0; }
    KxString patternName() const { return m_pattern; }
    Kxen::ErrorStatus setPattern(const wchar_t* name);
    double elevation() const { return m_elevation.z; }
    KxGeVector3d normal() const { return m_normal; }
    // The boundary data as read (groups 91 on).
    KxDbDxfTags hatchData() const { return m_data.tags(); }
    // Boundary source objects named in the boundary paths.
    std::vector<KxDbObjectId> sourceBoundaryIds() const;
    // How many boundary paths there are; -1 when the boundary data does not parse.
    int numLoops() const;
    // Seed points in the plane of the hatch (object coordinates).
    std::vector<KxGePoint3d> seedPoints() const;

    // The box of every boundary edge: lines, arcs, elliptic arcs (whole ellipse), splines (their
    // control points), polyline paths with bulges; in world coordinates.
    Kxen::ErrorStatus getGeomExtents(KxDbExtents& ext) const override;
    int replaceReference(KxDbObjectId from, KxDbObjectId to) override;

  private:
    KxString m_pattern;
    KxGePoint3d m_elevation;
    KxGeVector3d m_normal{0, 0, 1};
    KxDbTagRun m_data;
    int16_t m_solid = 0;
    int16_t m_associative = 0;
};
