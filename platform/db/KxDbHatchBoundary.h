#pragma once
// Reading a hatch's boundary data (the groups from 91 on, as the file has them) for its geometry.
#include <vector>

#include "db/KxDbDxfTag.h"
#include "ge/KxGe.h"

struct KxDbHatchBoundary {
    size_t loops = 0;
    // Points whose box holds every edge, in the hatch's object coordinates (z is 0).
    std::vector<KxGePoint3d> points;
    std::vector<KxGePoint3d> seeds;
};

// False when the groups do not follow the layout of boundary paths (counts that run past the
// data, unknown edge types); `out` then holds the end points of every group 10 and 11 of the
// boundary, the box of what could be read.
bool kxdbParseHatchBoundary(const KxDbDxfTags& data, KxDbHatchBoundary& out);
