#pragma once

// A part of a layout in its own drawing units.
struct KxViewWindow {
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    double width() const { return xmax - xmin; }
    double height() const { return ymax - ymin; }
};
