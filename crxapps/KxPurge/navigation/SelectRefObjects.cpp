/*
 * Turns a list of object ids into the pick-first selection and moves the view to them. The ids are
 * first cut down to those isInLayout accepts, then the layout is switched for the first of them
 * and the view is zoomed; hidden layers are asked about after that. The final selection has to
 * follow the zoom, because the zoom's fallback path borrows the pick-first set. A redraw and a
 * printed count end the work.
 */
#include "navigation/SelectRefObjects.h"

#include <map>

#include "db/KxDbViewport.h"
#include "ed/KxEdFormat.h"
#include "ed/KxEdOutput.h"
#include "ed/display/KxEdExtents.h"
#include "ed/display/KxEdPickfirst.h"
#include "ed/display/KxEdView.h"
#include "ed/display/KxenInternalServices.h"
#include "ed/selection/KxEdSelectionSet.h"
#include "frame/KxPurgeResources.h"
#include "navigation/NavigationOps.h"

namespace {
constexpr unsigned kMsgObjectsSelected = 62705;  // takes the count
constexpr double kSelectionFill = 0.8;

KxResBuf pickSetBuffer(const kx_name ss) {
    KxResBuf rb;
    rb.restype = RTPICKS;
    rb.resval.rlname[0] = ss[0];
    rb.resval.rlname[1] = ss[1];
    return rb;
}

// Adds the objects to a new selection set, asking once per hidden layer; returns how many were added.
int selectWithLayerPrompts(const KxDbObjectIdArray& ids, int (*layerPrompt)(bool)) {
    std::map<KxDbObjectId, int> answers;
    kx_name ss = {0, 0};
    kxedSSAdd(nullptr, nullptr, ss);
    int selected = 0;
    for (const KxDbObjectId& id : ids) {
        NavLayerState state;
        // An object whose layer state cannot be read is neither selected nor counted.
        if (!navGetLayerState(id, state)) continue;
        if (state.hidden() && !answers.count(state.layer) && layerPrompt) {
            const int answer = layerPrompt(state.vpFrozen);
            answers[state.layer] = answer;
            // The user asked to see the layer: it stays visible, nothing is put back later.
            if (answer == kLayerAnswerMakeVisible)
                navShowLayer(state.layer, state.flags(), state.viewport, false);
        }
        // For a layer with no stored answer operator[] adds an entry of 0, so a layer nobody was
        // asked about is judged by that value.
        if (answers[state.layer] == kLayerAnswerSkipObject) continue;
        if (kxedSSAddId(ss, selectableEntityId(id)) == RTNORM) ++selected;
    }
    // With an empty list the current pick-first set is left as it was.
    if (!ids.isEmpty()) {
        const KxResBuf rb = pickSetBuffer(ss);
        kxedSSSetFirstCopy(&rb, nullptr);
    }
    kxedSSFree(ss);
    return selected;
}

bool isViewport(const KxDbObjectId& id) {
    const KxRxClass* cls = id.objectClass();
    return cls && cls->isDerivedFrom(KxDbViewport::desc());
}
}  // namespace

void selectAllRefObjects(KxDbObjectIdArray ids, int (*layerPrompt)(bool)) {
    KxDbObjectIdArray inLayout;
    for (const KxDbObjectId& id : ids)
        if (isInLayout(id)) inLayout.append(id);
    // The parameter is a by-value copy, so narrowing it leaves the caller's array alone;
    // selectRefObjects empties that one itself.
    ids = inLayout;

    if (!ids.isEmpty()) {
        navChangeLayoutForEnt(ids[0], KxDbObjectIdArray());
        KxDbExtents extents;
        if (getEntitiesExtents(ids, extents) == Kxen::eOk) {
            zoomToWindow(extents, kSelectionFill);
        } else {
            // Without extents there is no window to zoom to, so the objects become the pick-first
            // set for the zoom call below. No layer is asked about here; selectWithLayerPrompts
            // replaces this set afterwards.
            kx_name ss = {0, 0};
            kxedSSAdd(nullptr, nullptr, ss);
            for (const KxDbObjectId& id : ids) kxedSSAddId(ss, id);
            const KxResBuf rb = pickSetBuffer(ss);
            kxedSSSetFirstCopy(&rb, nullptr);
            kxedSSFree(ss);
            zoomax_objects_usepickfirst(1, 1);
        }
    }

    const int selected = selectWithLayerPrompts(ids, layerPrompt);

    bool viewport = false;
    for (const KxDbObjectId& id : ids) viewport = viewport || isViewport(id);
    // One viewport among the objects is enough to regenerate everything instead of updating entity
    // by entity.
    if (viewport) {
        cregen();
    } else {
        for (const KxDbObjectId& id : ids) KxenInternalServices::kxUpdateEntityGraphics(id);
        KxenInternalServices::kxRefreshDisplay();
    }
    ids.removeAll();

    const KxString text = loadKxPurgeResourceString(kMsgObjectsSelected);
    // The count is formatted first and the result printed through %ls, so a percent sign in it is
    // not read as a format again.
    if (!text.empty()) kxutPrintf(L"%ls", kxutFormat(text.c_str(), selected).c_str());
}

void selectRefObjects(KxDbObjectIdArray& ids) {
    selectAllRefObjects(ids, &promptLayerVisibility);
    ids.removeAll();
}
