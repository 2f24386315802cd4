#pragma once
// Operations that the navigator and the selection of referencing objects share.
#include <map>

#include "db/KxDbObjectId.h"
#include "ge/KxDbExtents.h"

// Answers of the layer dialog the module acts on.
constexpr int kLayerAnswerMakeVisible = 1001;
constexpr int kLayerAnswerSkipObject = 2;

// Flags of a layer's hidden state, as the navigator records them.
enum NavLayerHidden : int { kNavLayerOff = 0x1, kNavLayerFrozen = 0x100, kNavLayerVpFrozen = 0x10000 };

// The layer of an entity and what hides it: off, frozen, or (for an entity of a paper layout)
// frozen in the first viewport of that layout, which `viewport` then names.
struct NavLayerState {
    KxDbObjectId layer;
    KxDbObjectId viewport;
    bool off = false;
    bool frozen = false;
    bool vpFrozen = false;
    bool hidden() const { return off || frozen || vpFrozen; }
    int flags() const {
        return (off ? kNavLayerOff : 0) | (frozen ? kNavLayerFrozen : 0) | (vpFrozen ? kNavLayerVpFrozen : 0);
    }
};
// False when the entity or its layer cannot be opened.
bool navGetLayerState(const KxDbObjectId& entity, NavLayerState& state);
// Shows a hidden layer: turns it on, thaws it, thaws it in `viewport`, as `flags` say. With
// `announce`, prints 62690 or 62691 with the layer name for each change.
void navShowLayer(const KxDbObjectId& layer, int flags, const KxDbObjectId& viewport, bool announce);
// Hides it again as it was (no messages).
void navHideLayer(const KxDbObjectId& layer, int flags, const KxDbObjectId& viewport);
// Redraws what lies on `layer` in the current layout: a full regeneration when a viewport is among
// it, else each entity's graphics and one display refresh.
void navRedrawLayer(const KxDbObjectId& layer);

// The default question before a hidden layer is shown (the viewport-frozen flag): the host's task
// dialog; its result, or -1 when it cannot be loaded.
int promptLayerVisibility(bool vpFrozen);

// Zooms the current view to the extents with the fill factor (display coordinates, automatic zoom
// mode 5), with the current viewport's navigation flag set meanwhile.
void zoomToWindow(const KxDbExtents& extents, double fillFactor);
// The host's automatic zoom of a display-coordinate window, with the navigation flag set.
void navZoomDisplayWindow(double x1, double y1, double x2, double y2);
// Grows the extents by factor x size at both ends (factor <= 0 counts as 0.2).
KxDbExtents expandExtents(const KxDbExtents& extents, double factor);
// True when the entity's owner block is a layout block.
bool isInLayout(const KxDbObjectId& id);
// The entity to select for `id`: its owner when that is an entity in a layout (an attribute's
// block reference, a vertex's polyline), else the id itself.
KxDbObjectId selectableEntityId(const KxDbObjectId& id);
void highlightEntity(const KxDbObjectId& id, bool rollover);
void unhighlightEntity(const KxDbObjectId& id);
// Makes the layout of the entity (or the first entity of a non-empty path) current; false when
// the layouts cannot be found.
bool navChangeLayoutForEnt(const KxDbObjectId& id, const KxDbObjectIdArray& path);
// Point transformation between the host's coordinate systems (0 world, 1 user, 2 display).
KxGePoint3d navTrans(const KxGePoint3d& p, int from, int to);
