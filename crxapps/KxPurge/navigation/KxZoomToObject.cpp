// The navigator's life: construction, initialization, layouts, layers and what destruction restores.
#include "navigation/KxZoomToObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbLayout.h"
#include "db/KxDbSymbolTableRecord.h"
#include "ed/KxApDocManager.h"
#include "ed/display/KxEdExtents.h"
#include "ed/display/KxEdLayoutManager.h"
#include "ed/display/KxEdPickfirst.h"
#include "ed/display/KxEdView.h"
#include "ed/display/KxenInternalServices.h"
#include "ed/selection/KxEdSelectionSet.h"
#include "navigation/NavigationOps.h"

// Only stores its arguments. The document lock, the saved view and the filtered, sorted list come
// from initialize().
KxZoomToObject::KxZoomToObject(const KxDbObjectIdArray& ids, double factor)
    : promptLayerCallback(&promptLayerVisibility), objectIds(ids), zoomFactor(factor) {}

// The lock goes last, because restoring the layers and the view changes the document.
KxZoomToObject::~KxZoomToObject() {
    unhighlightEntities();
    restoreLayerStatus();
    restoreView();
    documentLock.reset();
}

void KxZoomToObject::initialize() {
    documentLock = std::make_unique<KxAxDocLock>();
    // Without the lock the method stops before saving the view, so restoreView() later has nothing
    // to do, and the list keeps the caller's ids and order.
    if (documentLock->lockStatus() != Kxen::eOk) {
        documentLock.reset();
        return;
    }
    // Saved here, before any navigation can move the view.
    viewSaved = getCurrentViewParameter(savedView) == Kxen::eOk;
    KxDbObjectIdArray inLayout;
    for (const KxDbObjectId& id : objectIds)
        if (isInLayout(id)) inLayout.append(id);
    objectIds = inLayout;
    // Any other sorting mode keeps the order in which the ids were passed.
    if (positionSorting == kDefault || positionSorting == kUcs) sortObjects();
}

void KxZoomToObject::setCurrentIndex(int index) {
    // Setting the same index twice makes previous equal to current.
    previous = current;
    current = index;
}

Kxen::ErrorStatus KxZoomToObject::getCurrentViewParameter(KxZoomToViewParameter& view) {
    KxResBuf screen, size, center;
    // These defaults stand when a view variable cannot be read: a square ratio, zero height and a
    // centre at the origin. The method returns eOk even then.
    double ratio = 1, height = 0;
    KxGePoint3d ucsCenter;
    if (kxedGetViewVar(L"ScreenSize", &screen) == RTNORM && screen.resval.rpoint[1] != 0)
        ratio = screen.resval.rpoint[0] / screen.resval.rpoint[1];
    if (kxedGetViewVar(L"ViewSize", &size) == RTNORM) height = size.resval.rreal;
    if (kxedGetViewVar(L"ViewCtr", &center) == RTNORM)
        ucsCenter = {center.resval.rpoint[0], center.resval.rpoint[1], center.resval.rpoint[2]};
    const KxGePoint3d dcs = navTrans(ucsCenter, 1, 2);
    // Only the height is read from the host; the width follows from the screen's proportions. A
    // 1600 by 800 screen and a height of 50 give a width of 100.
    view.width = ratio * height;
    view.height = height;
    view.centerX = view.targetX = dcs.x;
    view.centerY = view.targetY = dcs.y;
    view.centerZ = dcs.z;
    view.layoutBlockId = kxdbHostApplicationServices()->workingDatabase()
                             ? kxedLayoutManager()->getActiveLayoutBTRId()
                             : KxDbObjectId();
    return Kxen::eOk;
}

void KxZoomToObject::sortObjects() {
    struct Keyed {
        KxDbObjectId id;
        double x, roundedX, y;
        bool placed;
    };
    const int to = positionSorting == kUcs ? 1 : 2;
    // Ten to the number of decimals in the drawing's linear precision; it sets how close two x
    // values must be to share a column.
    const double scale = std::pow(10.0, kxedGetLuprec(kxdbHostApplicationServices()->workingDatabase()));
    std::vector<Keyed> keyed;
    for (const KxDbObjectId& id : objectIds) {
        KxDbExtents ext;
        if (getEntityExtents(id, ext) != Kxen::eOk) {
            keyed.push_back({id, 0, 0, 0, false});
            continue;
        }
        const KxGePoint3d mid((ext.minPoint().x + ext.maxPoint().x) / 2,
                              (ext.minPoint().y + ext.maxPoint().y) / 2,
                              (ext.minPoint().z + ext.maxPoint().z) / 2);
        const KxGePoint3d p = navTrans(mid, 0, to);
        // With two decimals, x = 3.147 becomes floor(314.7) / 100 = 3.14. The exact x is kept as
        // well.
        keyed.push_back({id, p.x, std::floor(p.x * scale) / scale, p.y, true});
    }
    // Objects without extents have no place: they go last, in their order.
    auto placedEnd =
        std::stable_partition(keyed.begin(), keyed.end(), [](const Keyed& k) { return k.placed; });
    // Objects in one column go by y, the others by x. With no decimals, (2.9, 1) comes before
    // (2.1, 5), because both round down to 2. Comparing the exact x is consistent with the
    // columns, since rounding down never reverses two values.
    std::sort(keyed.begin(), placedEnd, [](const Keyed& a, const Keyed& b) {
        if (a.roundedX == b.roundedX) return a.y < b.y;
        return a.x < b.x;
    });
    // Objects without extents are written back too, so the list keeps its length and only the
    // order changes.
    objectIds.removeAll();
    for (const Keyed& k : keyed) objectIds.append(k.id);
}

void KxZoomToObject::restoreView() {
    // Without a lock nothing was saved; zooming to the empty view would only lose the user's view.
    if (!restoreViewOnExit || !viewSaved) return;
    // The saved window is in the coordinates of the saved layout, so that layout has to be current
    // before the zoom.
    if (kxedLayoutManager()->getActiveLayoutBTRId() != savedView.layoutBlockId) {
        KxString name;
        {
            KxDbObjectPointer<KxDbBlockTableRecord> block(savedView.layoutBlockId, KxDb::kForRead);
            KxDbObjectPointer<KxDbLayout> layout(block ? block->getLayoutId() : KxDbObjectId(),
                                                 KxDb::kForRead);
            if (layout) name = layout->getName();
        }
        if (!name.empty()) changeCurrentLayout(name.c_str());
    }
    // The window is rebuilt around the saved target: width 100, height 50 and target (10, 20) give
    // the corners (-40, -5) and (60, 45).
    const double hw = savedView.width / 2, hh = savedView.height / 2;
    navZoomDisplayWindow(savedView.targetX - hw, savedView.targetY - hh, savedView.targetX + hw,
                         savedView.targetY + hh);
}

Kxen::ErrorStatus KxZoomToObject::getLayoutIdForEnt(const KxDbObjectId& id, const KxDbObjectIdArray& path,
                                                    KxDbObjectId& layoutId) {
    // An entity nested in a block is owned by a block definition, which does not tell the layout.
    // With a path, its first id is therefore examined in place of the entity.
    const KxDbObjectId examined = path.isEmpty() ? id : path.first();
    KxDbObjectId owner;
    {
        KxDbObjectPointer<KxDbEntity> ent(examined, KxDb::kForRead);
        if (!ent) return ent.openStatus();
        owner = ent->ownerId();
    }
    if (owner.isNull()) return Kxen::eInvalidInput;
    KxDbObjectPointer<KxDbBlockTableRecord> block(owner, KxDb::kForRead);
    if (!block) return block.openStatus();
    layoutId = block->getLayoutId();
    return Kxen::eOk;
}

Kxen::ErrorStatus KxZoomToObject::changeCurrentLayout(const wchar_t* layoutName) {
    KxApDocManager* docs = kxDocManagerPtr();
    KxEdLayoutManager* layouts = kxedLayoutManager();
    KxApDocument* doc = docs ? docs->curDocument() : nullptr;
    if (!docs || !layouts || !doc) return Kxen::eInvalidInput;
    Kxen::ErrorStatus es = docs->lockDocument(doc, KxAp::kWrite);
    if (es != Kxen::eOk) return es;
    es = layouts->setCurrentLayout(layoutName);
    // Unlocks whether or not the switch succeeded, and the caller gets the status of the switch.
    docs->unlockDocument(doc);
    return es;
}

bool KxZoomToObject::changeLayoutForEnt(const KxDbObjectId& id, const KxDbObjectIdArray& path) {
    return navChangeLayoutForEnt(id, path);
}

void KxZoomToObject::turnOnObjectLayer(const KxDbObjectId& id) {
    NavLayerState state;
    // A visible layer is left alone. This also protects the record: a second object on a layer
    // already shown here does not overwrite the flags saved below.
    if (!navGetLayerState(id, state) || !state.hidden()) return;
    navShowLayer(state.layer, state.flags(), state.viewport, true);
    // The flags were read before the layer was shown, so they describe what restoreLayerStatus()
    // has to hide again.
    changedLayers[state.layer] = state.flags();
    if (state.vpFrozen) thawedInViewport[state.layer] = state.viewport;
}

void KxZoomToObject::restoreLayerStatus() {
    for (const auto& [layer, flags] : changedLayers) {
        auto vp = thawedInViewport.find(layer);
        navHideLayer(layer, flags, vp == thawedInViewport.end() ? KxDbObjectId() : vp->second);
    }
    // Cleared so that a second call does not hide the layers again after the user has changed
    // them.
    changedLayers.clear();
    thawedInViewport.clear();
    KxenInternalServices::kxRefreshDisplay();
}

void KxZoomToObject::unhighlightEntities() {
    // selectObjects() clears this flag, so objects handed over as a selection keep their
    // highlight.
    if (!unhighlightOnExit) return;
    for (const KxDbObjectId& id : objectIds) unhighlightEntity(id);
}

void KxZoomToObject::promptAndTurnOnLayer(const KxDbObjectId& id, std::map<KxDbObjectId, int>& answers) {
    NavLayerState state;
    if (!navGetLayerState(id, state)) return;
    int flags = state.flags();
    // A layer this navigator showed counts as hidden: it goes back at the end unless kept visible.
    if (auto changed = changedLayers.find(state.layer); changed != changedLayers.end())
        for (int bit : {kNavLayerOff, kNavLayerFrozen, kNavLayerVpFrozen})
            if (!(flags & bit)) flags |= changed->second & bit;
    // The layer is visible and was not shown by this navigator, so there is nothing to ask.
    if (flags == 0) return;
    int answer = 0;
    // Each layer is asked about once per answers map; later objects on it reuse the answer.
    if (auto known = answers.find(state.layer); known != answers.end()) {
        answer = known->second;
    } else {
        if (!promptLayerCallback) return;
        answer = promptLayerCallback((flags & kNavLayerVpFrozen) != 0);
        answers[state.layer] = answer;
    }
    if (answer != kLayerAnswerMakeVisible) return;
    // Forgetting the layer is what keeps it visible, since restoreLayerStatus() hides only the
    // layers still recorded.
    changedLayers.erase(state.layer);
    thawedInViewport.erase(state.layer);
    // "Make the layer visible" on a layer that is still hidden shows it for good.
    if (state.hidden()) navShowLayer(state.layer, state.flags(), state.viewport, false);
}

void KxZoomToObject::selectObjects(const KxDbObjectIdArray& ids) {
    std::map<KxDbObjectId, int> answers;
    kx_name ss = {0, 0};
    // Creates an empty selection set to which the ids are added one at a time.
    kxedSSAdd(nullptr, nullptr, ss);
    for (const KxDbObjectId& id : ids) {
        promptAndTurnOnLayer(id, answers);
        NavLayerState state;
        if (!navGetLayerState(id, state)) continue;
        int& answer = answers[state.layer];  // 0 when the layer was not asked about
        // The answer belongs to the layer, so one skip leaves out all the objects on it.
        if (answer == kLayerAnswerSkipObject) continue;
        kxedSSAddId(ss, selectableEntityId(id));
    }
    KxResBuf pick;
    pick.restype = RTPICKS;
    pick.resval.rlname[0] = ss[0];
    pick.resval.rlname[1] = ss[1];
    kxedSSSetFirstCopy(&pick, nullptr);
    // The set is released only after the call above has taken its name from the buffer.
    kxedSSFree(ss);
    unhighlightOnExit = false;
}
