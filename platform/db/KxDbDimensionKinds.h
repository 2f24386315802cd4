#pragma once
#include "db/KxDbDimension.h"

// ARC_DIMENSION and LARGE_RADIAL_DIMENSION: dimensions of their own DXF type. Their dimension
// section (picture block, style, points) is the dimension's; the section of their kind is kept as
// read, as a DIMENSION keeps the section of its kind. Modelled so that their picture block and
// style count as used: kept as tags, nothing referred to them by name and purge removed both.
class KXHOST_API KxDbArcDimension : public KxDbDimension {
    KX_RX_DECLARE_MEMBERS(KxDbArcDimension)
  public:
    KX_DB_DECLARE_DXF_CLASS;
};

class KXHOST_API KxDbRadialDimensionLarge : public KxDbDimension {
    KX_RX_DECLARE_MEMBERS(KxDbRadialDimensionLarge)
  public:
    KX_DB_DECLARE_DXF_CLASS;
};
