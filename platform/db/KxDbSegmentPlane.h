#pragma once
#include <vector>

#include "db/KxDbEntity.h"

// The plane in which a polyline's segments lie, for the line and arc work that the light-weight
// and the vertex polylines share. Points are in the object coordinates of the normal, z the
// elevation. A 3D polyline has no plane: its points are in world coordinates, its segments straight.
class KxDbSegmentPlane {
  public:
    KxDbSegmentPlane(const KxGeVector3d& normal, double thickness);
    // The segments of a 3D polyline.
    static KxDbSegmentPlane none();

    KxGePoint3d toWorld(const KxGePoint3d& p) const { return m_transform ? m_toWorld.transform(p) : p; }
    // Adds the points where the arc of a bulged segment from a to b crosses a quarter turn.
    static void addArcExtremes(const KxGePoint3d& a, const KxGePoint3d& b, double bulge,
                               std::vector<KxGePoint3d>& pts);
    // Adds the points, in world coordinates and raised by the thickness.
    void addExtents(const std::vector<KxGePoint3d>& pts, KxDbExtents& ext) const;
    // Appends the line or arc of the segment from a to b, with the properties of `from`.
    void explodeSegment(const KxGePoint3d& a, const KxGePoint3d& b, double bulge, const KxDbEntity* from,
                        std::vector<KxDbEntity*>& out) const;

  private:
    KxDbSegmentPlane() = default;
    KxGeMatrix3d m_toWorld;
    KxGeVector3d m_normal{0, 0, 1};
    double m_thickness = 0;
    bool m_planar = false;
    bool m_transform = false;
};
