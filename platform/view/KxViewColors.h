#pragma once
// Colours of the picture: the 256 indexed colours of drawings and true colours.
#include <cstdint>

#include "view/KxViewExport.h"

struct KXVIEW_API KxViewRgb {
    double r = 0, g = 0, b = 0;
    bool operator==(const KxViewRgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The colour of an index 1..255 (7 is the foreground: black on the white paper of the pictures).
// Indices outside that range give the foreground.
KXVIEW_API KxViewRgb kxviewIndexColor(int index);
// A true colour as DXF stores it (0x00RRGGBB).
KXVIEW_API KxViewRgb kxviewTrueColor(int32_t rgb);
// The colour a picture shows for `c` mixed with the paper colour (white) by `keep` (1: unchanged).
KXVIEW_API KxViewRgb kxviewFade(const KxViewRgb& c, double keep);
