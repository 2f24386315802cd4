#pragma once
// Views of a drawing's layouts. Every layout has a view of its own: a center in display
// coordinates and a height in drawing units; the width follows from the aspect ratio of the screen
// ("ScreenSize"). A layout's view is set on first use to show everything the layout holds (or a
// 10-unit view at the origin when it is empty) and then changes only by zooms.
//
// Coordinate systems (the codes of kxedTrans): 0 world, 1 the drawing's user coordinate system,
// 2 display, 3 paper-space display. Views here are plan views without twist, so display
// coordinates are world coordinates.
#include <vector>

#include "db/KxDbObjectId.h"
#include "db/KxResBuf.h"
#include "ge/KxDbExtents.h"
#include "rx/KxenStatus.h"

class KxDbDatabase;

struct KXHOST_API KxEdViewRecord {
    KxGePoint3d center;  // display coordinates
    double height = 0;
    double width = 0;
};

// The view of a layout (given by its block) of `db` (null: the working database). eNullObjectId
// without a database, eInvalidInput when the block is no layout's.
KXHOST_API Kxen::ErrorStatus kxedGetView(KxDbDatabase* db, KxDbObjectId layoutBlock, KxEdViewRecord& view);
// The view of the current layout of the working database (zeros when there is none).
KXHOST_API KxEdViewRecord kxedCurrentView();
// Sets the view of the current layout: center (display coordinates) and height (> 0).
KXHOST_API Kxen::ErrorStatus kxedSetCurrentView(const KxGePoint3d& center, double height);

// The size of the screen in pixels (1600 x 1000 unless set); its ratio is the views' aspect.
KXHOST_API void kxedSetScreenSize(double width, double height);
KXHOST_API KxGePoint2d kxedScreenSize();

// Zooms of the current layout. Mode 1: everything the layout holds. Mode 5: the window from
// (x1, y1) to (x2, y2) in display coordinates; the view is centered on it and as high as needed to
// show all of it; a window of no size only recenters. RTNORM, RTERROR for another mode or without
// a drawing, RTNONE for mode 1 on an empty layout (the view stays).
KXHOST_API int kxedZoomAuto(int mode, double x1 = 0, double y1 = 0, double x2 = 0, double y2 = 0);
// Zooms to the objects of the pick-first selection (the arguments are accepted for compatibility).
// RTNORM, RTERROR when there is no selection or nothing in it has extents.
KXHOST_API int zoomax_objects_usepickfirst(int usePickfirst, int fit);

// The zooms made since the log was cleared (the latest 1000), for tests.
struct KXHOST_API KxEdZoomRecord {
    int mode = 0;
    KxDbObjectId layoutBlock;
    KxEdViewRecord view;   // the view after the zoom
    int viewportFlag = 0;  // the current viewport's navigation flag during the zoom
};
KXHOST_API const std::vector<KxEdZoomRecord>& kxedZoomLog();
KXHOST_API void kxedClearZoomLog();

// The user coordinate system of `db` (null: the working database): origin and axes in world
// coordinates. The world system unless set; the axes are normalized, y made square to x.
KXHOST_API Kxen::ErrorStatus kxedSetUcs(KxDbDatabase* db, const KxGePoint3d& origin,
                                        const KxGeVector3d& xAxis, const KxGeVector3d& yAxis);
KXHOST_API void kxedResetUcs(KxDbDatabase* db);

// Transforms a point (disp 0) or a displacement (disp non-zero) between coordinate systems given as
// RTSHORT buffers with the codes above. RTNORM, RTERROR for an unknown code or a missing argument.
KXHOST_API int kxedTrans(const double pt[3], const KxResBuf* from, const KxResBuf* to, int disp,
                         double result[3]);
// The same for a point, with the codes as plain numbers.
KXHOST_API KxGePoint3d kxedTransPoint(const KxGePoint3d& p, int from, int to);

// The view variables, computed from the current view: "ScreenSize" (RTPOINT, pixels), "ViewSize"
// (RTREAL, height of the view), "ViewCtr" (RT3DPOINT, center in the user coordinate system), and
// the working database's "LUPREC" (RTSHORT). Any other name is read with kxedGetVar.
KXHOST_API int kxedGetViewVar(const wchar_t* name, KxResBuf* result);
// Only the view variables above: false (the buffer untouched) for any other name.
KXHOST_API bool kxedGetDisplayVariable(const wchar_t* name, KxResBuf* result);
// The linear-units precision of a drawing ($LUPREC; 4 when the drawing does not say).
KXHOST_API int kxedGetLuprec(const KxDbDatabase* db);
