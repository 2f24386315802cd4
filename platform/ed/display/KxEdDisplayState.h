#pragma once
// What the display room knows about each open drawing; internal to the host.
#include <map>
#include <unordered_map>
#include <vector>

#include "ed/display/KxEdHighlight.h"
#include "ed/display/KxEdView.h"
#include "ed/display/KxenInternalServices.h"

struct KxEdUcs {
    KxGePoint3d origin;
    KxGeVector3d xAxis{1, 0, 0};
    KxGeVector3d yAxis{0, 1, 0};
    KxGeVector3d zAxis{0, 0, 1};
};

struct KxEdDrawingDisplay {
    std::map<KxDbObjectId, KxEdViewRecord> views;  // by layout block; width not kept
    KxDbObjectId currentLayoutBlock;               // null until first asked
    KxEdUcs ucs;
};

struct KxEdDisplayState {
    std::unordered_map<const KxDbDatabase*, KxEdDrawingDisplay> drawings;
    std::vector<KxEdZoomRecord> zoomLog;
    KxEdHighlightSet highlights;
    std::unordered_map<KxDbObjectId, int> graphicsUpdates;
    KxEdCurrentViewport viewport;
    double screenWidth = 1600, screenHeight = 1000;
    int refreshes = 0;
    int cregens = 0;
    int layoutSwitches = 0;
    bool rollover = false;

    KxEdDrawingDisplay& drawing(const KxDbDatabase* db) { return drawings[db]; }
    void forget(const KxDbDatabase* db);
};

KxEdDisplayState& kxedDisplayState();
// The layout block that is current in `db`, found on first use ($TILEMODE 0: paper space).
KxDbObjectId kxedCurrentLayoutBlock(KxDbDatabase* db);
