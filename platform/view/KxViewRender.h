#pragma once
// Pictures of a drawing: one layout (model space, or a paper-space layout with its viewports onto
// model space) drawn into a PNG, SVG or PDF file.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/KxDbObjectId.h"
#include "ge/KxDbExtents.h"
#include "view/KxViewColors.h"
#include "view/KxViewExport.h"
#include "view/KxViewWindow.h"

class KxDbDatabase;
class KxDbEntity;

enum class KxViewFormat { kPng, kSvg, kPdf };
// The format a file name asks for by its extension (.png, .svg, .pdf; any case); false for others.
KXVIEW_API bool kxviewFormatOfFile(const std::string& path, KxViewFormat& format);

// How an entity of the layout is drawn: as it is, highlighted (as the navigator shows the object it
// visits, or in the lighter rollover highlight), or in the colours of a before-and-after picture.
enum class KxViewMark : uint8_t { kNormal, kHighlight, kRollover, kRemoved, kChanged, kDimmed };
KXVIEW_API KxViewRgb kxviewMarkColor(KxViewMark mark);

struct KxViewLegendEntry {
    std::string text;  // UTF-8
    KxViewRgb color;
};

struct KXVIEW_API KxViewRequest {
    KxDbDatabase* database = nullptr;
    KxDbObjectId layoutBlock;            // null: model space
    std::optional<KxViewWindow> window;  // absent: everything the layout shows, with a margin
    int width = 800, height = 600;       // pixels (points for PDF)
    // Marks of entities that lie directly in the layout; the others get `otherMark`.
    std::unordered_map<KxDbObjectId, KxViewMark> marks;
    KxViewMark otherMark = KxViewMark::kNormal;
    // Entities drawn after the layout's own, with their marks: copies of removed ones, say. Not owned.
    std::vector<std::pair<const KxDbEntity*, KxViewMark>> extraEntities;
    std::vector<KxViewLegendEntry> legend;  // a box in the lower left corner when not empty
};

struct KXVIEW_API KxViewResult {
    bool ok = false;
    KxString error;                          // one message when not ok
    size_t drawn = 0;                        // entities of the layout drawn (block contents not counted)
    size_t hidden = 0;                       // on layers that are off or frozen, or invisible
    std::map<std::string, size_t> notDrawn;  // entities the picture cannot draw, by DXF name
    KxViewWindow window;                     // the part of the layout drawn
    // "N entities drawn" and, when some could not be, "; not drawn: 2 MLINE, 1 SURFACE".
    KxString summary() const;
};

// Draws the request into `path` (format by its extension), through a temporary file beside it that
// is renamed at the end: a picture that fails leaves nothing half-written and an older file as it was.
KXVIEW_API KxViewResult kxviewRender(const KxViewRequest& request, const std::string& path);

// What the layout holds, in its drawing units (entities on layers that are off or frozen count too,
// as in a zoom to extents). False when it holds nothing with extents.
KXVIEW_API bool kxviewLayoutExtents(KxDbDatabase* db, KxDbObjectId layoutBlock, KxDbExtents& extents);
// The window that shows `extents` with a margin of 5% on every side (a 10-unit window about the
// origin for invalid extents; a point grows to 1 unit).
KXVIEW_API KxViewWindow kxviewWindowAround(const KxDbExtents& extents);
// A window about a view's center, as wide as the view and as high, widened in one direction to the
// picture's proportions.
KXVIEW_API KxViewWindow kxviewWindowOfView(const KxGePoint3d& center, double width, double height,
                                           int pictureWidth, int pictureHeight);
