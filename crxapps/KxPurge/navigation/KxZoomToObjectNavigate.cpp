// Stepping through the objects: which one is shown next, and how the view moves to it.
#include <cmath>

#include "ed/display/KxEdExtents.h"
#include "ed/display/KxEdView.h"
#include "navigation/KxZoomToObject.h"
#include "navigation/NavigationOps.h"

namespace {
// Above this share of the view's diagonal an object in view is big enough to see as it is.
constexpr double kSmallObjectShare = 1.0 / 50.0;
// Share of the extents' size added at each end, so 0.2 makes the view of both objects 1.4 times
// their joint size before zoomFactor applies.
constexpr double kTransitionMargin = 0.2;
// At 3.0 an object 10 units wide gets 30 more on each side, a window of 70, so its surroundings
// stay in view.
constexpr double kObjectMargin = 3.0;

struct Rect {
    double x0, y0, x1, y1;
    double diagonal() const { return std::hypot(x1 - x0, y1 - y0); }
    bool contains(const Rect& o) const { return o.x0 >= x0 && o.x1 <= x1 && o.y0 >= y0 && o.y1 <= y1; }
};
}  // namespace

void KxZoomToObject::zoomToFirst() {
    if (objectIds.isEmpty()) return;
    setCurrentIndex(0);
    zoomTo(0);
}

void KxZoomToObject::zoomToLast() {
    if (objectIds.isEmpty()) return;
    setCurrentIndex(objectIds.length() - 1);
    zoomTo(objectIds.length() - 1);
}

// Past the last object, or from -1 after zoomToAll, this wraps to index 0. That branch sets
// previous itself, because current is overwritten before zoomTo can read it.
void KxZoomToObject::zoomToNext() {
    const int count = objectIds.length();
    if (count == 0) return;
    if (current != -1 && current < count - 1) {
        ++current;
    } else {
        previous = current;
        current = 0;
    }
    zoomTo(current);
}

// Index 0 and -1 both wrap to the last object: with 5 objects, current becomes 5 and the decrement
// makes it 4.
void KxZoomToObject::zoomToPrev() {
    const int count = objectIds.length();
    if (count == 0) return;
    if (current < 1) {
        previous = current;
        current = count;
    }
    --current;
    zoomTo(current);
}

void KxZoomToObject::zoomTo(int index) {
    const int count = objectIds.length();
    if (index < 0 || index >= count) return;
    KxDbObjectId partner;
    // The stepping methods move current before calling, so previous still holds the object shown
    // last, which becomes the partner. After zoomToAll it is -1 and there is no partner.
    if (previous >= 0 && previous < count) partner = objectIds[previous];
    // When a stepping method has already set current to index, this stores the object being shown
    // now, ready to be the partner of the next step.
    previous = current;
    current = index;
    const KxDbObjectId id = objectIds[index];
    const KxDbObjectIdArray noPath;

    changeLayoutForEnt(id, noPath);
    turnOnObjectLayer(id);
    // Objects seen before keep a light highlight; the one shown now gets the full one.
    for (const KxDbObjectId& seen : highlightedIds) {
        unhighlightEntity(seen);
        highlightEntity(seen, true);
    }
    highlightedIds.removeAll();
    changeLayoutForEnt(id, noPath);
    highlightEntity(id, false);
    highlightedIds.append(id);

    KxDbExtents extents;
    if (getEntityExtents(id, extents) != Kxen::eOk) return;
    if (zoomPolicy == kNormal) {
        zoomToWindow(extents, zoomFactor);
        return;
    }
    if (zoomPolicy != kSmart) return;

    KxZoomToViewParameter view;
    getCurrentViewParameter(view);
    const Rect viewRect{view.centerX - view.width / 2, view.centerY - view.height / 2,
                        view.centerX + view.width / 2, view.centerY + view.height / 2};
    // The view is in display coordinates, so the world corners are transformed before comparing. A
    // turned view can swap their order, hence the fmin and fmax below.
    const KxGePoint3d a = navTrans(extents.minPoint(), 0, 2), b = navTrans(extents.maxPoint(), 0, 2);
    const Rect objectRect{std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmax(a.x, b.x), std::fmax(a.y, b.y)};
    const bool inside = viewRect.contains(objectRect);
    // The view stays still if the object is already visible and large enough. In a view of 100 by
    // 75 the diagonal is 125 and the limit 2.5: a diagonal of 3 stays, one of 2 is zoomed in on.
    if (inside && objectRect.diagonal() > viewRect.diagonal() * kSmallObjectShare) return;
    if (!inside && !partner.isNull()) {
        // First a view of both, so that the user sees where the next object lies.
        KxDbExtents both = extents;
        KxDbExtents partnerExtents;
        if (getEntityExtents(partner, partnerExtents) == Kxen::eOk) both.addExt(partnerExtents);
        zoomToWindow(expandExtents(both, kTransitionMargin), zoomFactor);
    }
    zoomToWindow(expandExtents(extents, kObjectMargin), zoomFactor);
}

void KxZoomToObject::zoomToExtent(const KxDbExtents& extents) {
    zoomToWindow(extents, zoomFactor);
}

void KxZoomToObject::zoomToExtentAll() {
    kxedZoomAuto(1);
}

void KxZoomToObject::zoomToAll(bool highlight) {
    if (objectIds.isEmpty()) return;
    changeLayoutForEnt(objectIds[0], KxDbObjectIdArray());
    // Computed once and reused by later calls. A failure leaves the pointer null, so the next call
    // tries again and this one does not zoom.
    if (!allExtents) {
        KxDbExtents ext;
        if (getEntitiesExtents(objectIds, ext) == Kxen::eOk) allExtents = std::make_unique<KxDbExtents>(ext);
    }
    if (highlight) {
        highlightedIds = objectIds;
        for (const KxDbObjectId& id : objectIds) {
            turnOnObjectLayer(id);
            unhighlightEntity(id);
            highlightEntity(id, false);
        }
    } else {
        for (const KxDbObjectId& id : objectIds) turnOnObjectLayer(id);
    }
    if (allExtents) zoomToExtent(*allExtents);
    previous = current;
    // No single object is current now: zoomToNext goes on with the first object and zoomToPrev
    // with the last.
    current = -1;
}
