#pragma once
// Display services below the public editor interface: the current viewport, per-entity graphics
// updates and display refreshes. The headless host draws nothing; it counts, so that tests and the
// VIEWSTATE command can tell what was asked for.
#include "db/KxDbObjectId.h"
#include "rx/KxenStatus.h"

// The viewport the user looks at.
struct KXHOST_API KxEdCurrentViewport {
    // 1 while a caller zooms for a look at objects rather than as the user's own view change;
    // recorded with each zoom (KxEdZoomRecord::viewportFlag).
    int navigationZoom = 0;
};

class KXHOST_API KxenInternalServices {
  public:
    static KxEdCurrentViewport* kxGetCurVP();
    // Redraws one entity (its graphics are rebuilt from the database).
    static Kxen::ErrorStatus kxUpdateEntityGraphics(KxDbObjectId entity);
    // Shows what changed since the last refresh.
    static void kxRefreshDisplay();

    static int graphicsUpdateCount(KxDbObjectId entity);
    static int totalGraphicsUpdateCount();
    static int displayRefreshCount();
};

// Regenerates the current view of the current drawing; kxedCregenCount tells how often.
// (regenall, of every view, is among the purge services.)
KXHOST_API void cregen();
KXHOST_API int kxedCregenCount();
