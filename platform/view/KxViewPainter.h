#pragma once
// Drawing on a cairo surface in drawing coordinates. Points go through the current placement (a
// block reference's transform, a viewport's view onto model space) and then onto the picture, so
// line widths and dash lengths stay in pixels however a block is scaled or mirrored.
#include <cairo.h>

#include <string>
#include <vector>

#include "ge/KxGe.h"
#include "view/KxViewColors.h"
#include "view/KxViewWindow.h"

// How a curve is stroked: colour, width and dashes in pixels (empty: continuous).
struct KxViewPen {
    KxViewRgb color;
    double alpha = 1;
    double width = 1;
    std::vector<double> dashes;  // on, off, on, off, ...
    double dashOffset = 0;
};

class KxViewPainter {
  public:
    // Maps `window` onto a picture of width x height pixels, centered, keeping its proportions, above
    // a strip of `reservedBottom` pixels (for a legend).
    KxViewPainter(cairo_t* cr, const KxViewWindow& window, int width, int height, int reservedBottom = 0);

    cairo_t* cairo() const { return m_cr; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // The placement of what is drawn next (drawing coordinates to those of the window).
    const KxGeMatrix3d& placement() const { return m_placement; }
    void setPlacement(const KxGeMatrix3d& m);
    // Pixels per drawing unit of the window, and of the current placement.
    double scale() const { return m_scale * m_placementScale; }
    // A point on the picture (pixels, y down).
    KxGePoint2d device(const KxGePoint3d& p) const;
    // The point of the window at a pixel of the picture.
    KxGePoint2d fromDevice(double x, double y) const;
    // The window in the coordinates of the current placement's source (for lines without end).
    KxViewWindow window() const { return m_window; }

    void stroke(const std::vector<KxGePoint3d>& points, bool closed, const KxViewPen& pen);
    // Fills closed loops (even-odd: a loop inside another is a hole).
    void fill(const std::vector<std::vector<KxGePoint3d>>& loops, const KxViewRgb& color, double alpha = 1);
    // A dot of `radiusPx` pixels.
    void dot(const KxGePoint3d& p, double radiusPx, const KxViewRgb& color, double alpha = 1);

    // Clips what follows to loops given in placement coordinates; restore() ends it.
    void clipTo(const std::vector<std::vector<KxGePoint3d>>& loops);
    void save();
    void restore();

    // The points of an arc about `center` in the plane spanned by `xAxis` and `yAxis` (each as long as
    // the radius along it), from angle a0 counter-clockwise through `sweep` radians, fine enough for the
    // picture.
    std::vector<KxGePoint3d> arcPoints(const KxGePoint3d& center, const KxGeVector3d& xAxis,
                                       const KxGeVector3d& yAxis, double a0, double sweep) const;

  private:
    // A new path through the points; addPath adds them to the current one as a further part.
    void path(const std::vector<KxGePoint3d>& points, bool closed);
    void addPath(const std::vector<KxGePoint3d>& points, bool closed);

    cairo_t* m_cr;
    int m_width, m_height;
    KxViewWindow m_window;
    double m_scale = 1, m_offsetX = 0, m_offsetY = 0;
    KxGeMatrix3d m_placement;
    double m_placementScale = 1;
    bool m_identity = true;
};
