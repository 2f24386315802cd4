/*
 * Reads and changes what decides whether an entity can be seen: its layer state, highlighting, the
 * current layout and the view window. The flags from navGetLayerState, together with the viewport
 * it names, are what navShowLayer takes to reveal a layer and navHideLayer takes to hide it again,
 * so a caller must keep both in between. Zooming runs from world extents through a margin to
 * display coordinates and ends in navZoomDisplayWindow. Database objects are mostly opened in
 * short scopes, so that they are closed before the next step opens or changes something.
 */
#include "navigation/NavigationOps.h"

#include <cmath>

#include "db/KxDbBlockReference.h"
#include "db/KxDbLayout.h"
#include "db/KxDbSymbolTableRecord.h"
#include "db/KxDbViewport.h"
#include "ed/KxEdFormat.h"
#include "ed/KxEdOutput.h"
#include "ed/display/KxEdHighlight.h"
#include "ed/display/KxEdLayoutManager.h"
#include "ed/display/KxEdView.h"
#include "ed/display/KxenInternalServices.h"
#include "ed/display/NvHostTaskDialog.h"
#include "frame/KxPurgeResources.h"
#include "navigation/KxZoomToObject.h"
#include "rx/KxRxVariablesDictionary.h"

namespace {
constexpr unsigned kMsgLayerTurnedOn = 62690;  // takes the layer name
constexpr unsigned kMsgLayerThawed = 62691;    // takes the layer name

// The first viewport of a paper layout's block; null for model space and other blocks.
KxDbObjectId firstViewportOfPaperLayout(const KxDbObjectId& block) {
    KxDbObjectPointer<KxDbBlockTableRecord> btr(block, KxDb::kForRead);
    if (!btr || !btr->isLayout() || kxutEqualNoCase(btr->getName(), L"*Model_Space")) return {};
    // The class is read from the id, so no entity has to be opened to find the viewport. The first
    // match in the block's order wins.
    for (KxDbObjectId id : btr->entityIds())
        if (id.objectClass() && id.objectClass()->isDerivedFrom(KxDbViewport::desc())) return id;
    return {};
}

void announce(unsigned id, const KxDbObjectId& layer) {
    KxDbObjectPointer<KxDbLayerTableRecord> rec(layer, KxDb::kForRead);
    KxString name = rec ? rec->getName() : KxString();
    // The name is held in a local string, so the record can be closed before anything is printed.
    rec.close();
    KxString text = loadKxPurgeResourceString(id);
    if (text.empty()) return;
    // The finished text goes through %ls, so a percent sign in a layer name is printed as it is
    // and not read as a format.
    kxutPrintf(L"%ls", kxutFormat(text.c_str(), name.c_str()).c_str());
}

Kxen::ErrorStatus setViewportFrozen(const KxDbObjectId& viewport, const KxDbObjectId& layer, bool freeze) {
    KxDbObjectPointer<KxDbViewport> vp(viewport, KxDb::kForWrite);
    if (!vp) return vp.openStatus();
    KxDbObjectIdArray layers;
    layers.append(layer);
    return freeze ? vp->freezeLayersInViewport(layers) : vp->thawLayersInViewport(layers);
}
}  // namespace

bool navGetLayerState(const KxDbObjectId& entity, NavLayerState& state) {
    // Resetting first keeps flags of an earlier entity out of a reused state. A layer that is off
    // and also frozen in the viewport ends up with flags 0x10001.
    state = NavLayerState();
    KxDbObjectId owner;
    {
        KxDbObjectPointer<KxDbEntity> ent(entity, KxDb::kForRead);
        if (!ent) return false;
        state.layer = ent->layerId();
        owner = ent->ownerId();
    }
    {
        KxDbObjectPointer<KxDbLayerTableRecord> layer(state.layer, KxDb::kForRead);
        if (!layer) return false;
        state.off = layer->isOff();
        state.frozen = layer->isFrozen();
    }
    KxDbObjectId vp = firstViewportOfPaperLayout(owner);
    if (!vp.isNull()) {
        KxDbObjectPointer<KxDbViewport> viewport(vp, KxDb::kForRead);
        // The viewport is recorded only when it hides the layer. Otherwise it stays null, and the
        // show and hide functions skip their viewport step.
        if (viewport && viewport->isLayerFrozenInViewport(state.layer)) {
            state.vpFrozen = true;
            state.viewport = vp;
        }
    }
    return true;
}

// Each flag is acted on only if the layer is still in that state, so a layer already shown by
// other means gives no message for being off or frozen. If the layer record cannot be opened, the
// viewport step is skipped too. Redrawing is tied to announceChanges: a caller passing false has
// to refresh the display itself.
void navShowLayer(const KxDbObjectId& layerId, int flags, const KxDbObjectId& viewport,
                  bool announceChanges) {
    if (flags & (kNavLayerOff | kNavLayerFrozen)) {
        KxDbObjectPointer<KxDbLayerTableRecord> layer(layerId, KxDb::kForWrite);
        if (!layer) return;
        bool turnedOn = false, thawed = false;
        if ((flags & kNavLayerOff) && layer->isOff()) {
            layer->setIsOff(false);
            turnedOn = true;
        }
        if ((flags & kNavLayerFrozen) && layer->isFrozen()) {
            layer->setIsFrozen(false);
            thawed = true;
        }
        // Must come before the messages and the redraw, since announce opens the same record for
        // reading.
        layer.close();
        if (announceChanges && turnedOn) {
            announce(kMsgLayerTurnedOn, layerId);
            navRedrawLayer(layerId);
        }
        if (announceChanges && thawed) {
            announce(kMsgLayerThawed, layerId);
            navRedrawLayer(layerId);
        }
    }
    if ((flags & kNavLayerVpFrozen) && !viewport.isNull() &&
        setViewportFrozen(viewport, layerId, false) == Kxen::eOk && announceChanges) {
        announce(kMsgLayerThawed, layerId);
        navRedrawLayer(layerId);
    }
}

// Sets the flagged states without looking at the present ones, so flags must hold only what was
// hidden before. Nothing is redrawn here.
void navHideLayer(const KxDbObjectId& layerId, int flags, const KxDbObjectId& viewport) {
    if (flags & (kNavLayerOff | kNavLayerFrozen)) {
        KxDbObjectPointer<KxDbLayerTableRecord> layer(layerId, KxDb::kForWrite);
        if (layer) {
            if (flags & kNavLayerOff) layer->setIsOff(true);
            if (flags & kNavLayerFrozen) layer->setIsFrozen(true);
        }
    }
    if ((flags & kNavLayerVpFrozen) && !viewport.isNull()) setViewportFrozen(viewport, layerId, true);
}

// Only entities that the active layout's block owns directly are looked at, not those inside block
// definitions. The ids are collected first and updated after the block and its entities are
// closed.
void navRedrawLayer(const KxDbObjectId& layer) {
    KxDbObjectIdArray onLayer;
    bool viewport = false;
    {
        KxDbObjectPointer<KxDbBlockTableRecord> block(kxedLayoutManager()->getActiveLayoutBTRId(),
                                                      KxDb::kForRead);
        if (!block) return;
        for (KxDbObjectId id : block->entityIds()) {
            KxDbObjectPointer<KxDbEntity> ent(id, KxDb::kForRead);
            if (!ent || ent->layerId() != layer) continue;
            onLayer.append(id);
            if (KxDbViewport::cast(ent.object())) viewport = true;
        }
    }
    // One viewport on the layer is enough for a full regeneration, which makes the updates of
    // single entities unnecessary.
    if (viewport) {
        cregen();
        return;
    }
    for (const KxDbObjectId& id : onLayer) KxenInternalServices::kxUpdateEntityGraphics(id);
    KxenInternalServices::kxRefreshDisplay();
}

int promptLayerVisibility(bool vpFrozen) {
    NvHostTaskDialog dialog;
    const wchar_t* id =
        vpFrozen ? L"KxPurge.SelectObjects_VPFrozen" : L"KxPurge.SelectObjects_LayerNotVisible";
    // The -1 matches neither kLayerAnswerMakeVisible nor kLayerAnswerSkipObject, so a dialog that
    // fails to load is not taken for either answer.
    if (!dialog.loadFromFile(L"/KxTaskDialogs;component/TaskDialogs.xaml", id)) return -1;
    return dialog.showDialog(nullptr);
}

KxGePoint3d navTrans(const KxGePoint3d& p, int from, int to) {
    return kxedTransPoint(p, from, to);
}

// The navigation flag is set back to its earlier value, not to 0, so a caller that had already set
// it keeps it. Without a current viewport the zoom still runs, just without the flag.
void navZoomDisplayWindow(double x1, double y1, double x2, double y2) {
    KxEdCurrentViewport* vp = KxenInternalServices::kxGetCurVP();
    const int before = vp ? vp->navigationZoom : 0;
    if (vp) vp->navigationZoom = 1;
    kxedZoomAuto(5, x1, y1, x2, y2);
    if (vp) vp->navigationZoom = before;
}

// Extents that are not valid leave the view alone. A factor near 0 counts as 1, which avoids
// dividing by almost zero below.
void zoomToWindow(const KxDbExtents& extents, double fillFactor) {
    if (!extents.isValid()) return;
    double f = fillFactor;
    if (std::fabs(f) < 0.0001) f = 1;
    KxGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
    if (std::fabs(f - 1) > 0.0001) {
        // Growth at each end as a share of the size. With f = 0.8, k is 0.25, so 10 units become
        // 15; with f = 0.5, k is 1 and they become 30. Above 1, k is negative and the window
        // shrinks: 1.25 turns 10 units into 6.
        const double k = (1 - f) / f;
        const KxGeVector3d grow = (hi - lo) * k;
        lo = lo - grow;
        hi = hi + grow;
    }
    const KxGePoint3d a = navTrans(lo, 0, 2), b = navTrans(hi, 0, 2);
    navZoomDisplayWindow(a.x, a.y, b.x, b.y);
}

KxDbExtents expandExtents(const KxDbExtents& extents, double factor) {
    // Growing needs real corner points, so invalid extents are handed back as they are, and
    // zoomToWindow then ignores them.
    if (!extents.isValid()) return extents;
    if (factor <= 0) factor = 0.2;
    const KxGeVector3d grow = (extents.maxPoint() - extents.minPoint()) * factor;
    return KxDbExtents(extents.minPoint() - grow, extents.maxPoint() + grow);
}

// Model space counts as a layout here, unlike in firstViewportOfPaperLayout. An entity or owner
// that cannot be opened as expected gives false.
bool isInLayout(const KxDbObjectId& id) {
    KxDbObjectId owner;
    {
        KxDbObjectPointer<KxDbEntity> ent(id, KxDb::kForRead);
        if (!ent) return false;
        owner = ent->ownerId();
    }
    KxDbObjectPointer<KxDbBlockTableRecord> block(owner, KxDb::kForRead);
    return block && block->isLayout();
}

// Climbs two levels: the owner must itself be an entity, and the owner's owner a layout block. A
// plain entity in a layout fails the first test, because its owner is a block record, and comes
// back unchanged. So does a part whose owner lies in an ordinary block definition.
KxDbObjectId selectableEntityId(const KxDbObjectId& id) {
    KxDbObjectId owner;
    {
        KxDbObjectPointer<KxDbEntity> ent(id, KxDb::kForRead);
        if (!ent) return id;
        owner = ent->ownerId();
    }
    KxDbObjectId ownerBlock;
    {
        KxDbObjectPointer<KxDbEntity> ownerEntity(owner, KxDb::kForRead);
        if (!ownerEntity) return id;
        ownerBlock = ownerEntity->ownerId();
    }
    KxDbObjectPointer<KxDbBlockTableRecord> block(ownerBlock, KxDb::kForRead);
    return block && block->isLayout() ? owner : id;
}

void highlightEntity(const KxDbObjectId& id, bool rollover) {
    KxDbObjectPointer<KxDbEntity> ent(id, KxDb::kForRead);
    if (!ent) return;
    // The rollover mode is shared by all highlighting, so it is saved here and put back at the
    // end. An early return added in between would leave the wrong mode set.
    const bool before = KxEdHighlight::rolloverMode();
    KxEdHighlight::setRolloverMode(rollover);
    // Any PRESELECTIONEFFECT value of 1 or more selects the glow style, and lower ones the dashed
    // style.
    const int style = KxRxVariablesDictionary::getInt16(L"PRESELECTIONEFFECT", 0) >= 1 ? kKxHighlightGlow
                                                                                       : kKxHighlightDashed;
    KxDbObjectPointer<KxDbBlockReference> blockRef(ent->ownerId(), KxDb::kForRead);
    KxDbObjectIdArray path;
    if (blockRef) {
        // A nested object (an attribute) is shown through its block reference.
        path.append(blockRef->objectId());
        path.append(id);
        KxEdHighlight::pushHighlight(blockRef.object(), KxDbFullSubentPath(path), style);
    } else {
        path.append(id);
        KxEdHighlight::pushHighlight(ent.object(), KxDbFullSubentPath(path), style);
    }
    KxEdHighlight::setRolloverMode(before);
}

void unhighlightEntity(const KxDbObjectId& id) {
    KxDbObjectPointer<KxDbEntity> ent(id, KxDb::kForRead);
    if (!ent) return;
    // Must pick the same target as highlightEntity: for a nested object the highlight was pushed
    // on the block reference, so it has to be removed there.
    KxDbObjectPointer<KxDbBlockReference> blockRef(ent->ownerId(), KxDb::kForRead);
    if (blockRef)
        KxEdHighlight::unhighlight(blockRef.object(), KxDbFullSubentPath(), false);
    else
        KxEdHighlight::unhighlight(ent.object(), KxDbFullSubentPath(), false);
}

// True means that the entity's layout was identified, not that the switch worked: a layout record
// that cannot be opened still gives true, and the status of changeCurrentLayout is not passed on.
bool navChangeLayoutForEnt(const KxDbObjectId& id, const KxDbObjectIdArray& path) {
    KxDbObjectId target;
    if (KxZoomToObject::getLayoutIdForEnt(id, path, target) != Kxen::eOk) return false;
    KxDbObjectId currentLayout;
    {
        KxDbObjectPointer<KxDbBlockTableRecord> block(kxedLayoutManager()->getActiveLayoutBTRId(),
                                                      KxDb::kForRead);
        if (!block) return false;
        currentLayout = block->getLayoutId();
    }
    // Switching only when the layout differs spares a needless change when stepping through
    // objects of one layout. The name is copied out so that the layout record is closed before the
    // switch.
    if (currentLayout != target) {
        KxString name;
        {
            KxDbObjectPointer<KxDbLayout> layout(target, KxDb::kForRead);
            if (!layout) return true;
            name = layout->getName();
        }
        KxZoomToObject::changeCurrentLayout(name.c_str());
    }
    return true;
}
