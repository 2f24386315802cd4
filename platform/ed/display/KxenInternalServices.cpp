/*
 * Stands in for drawing by counting requests in the shared display state: graphics updates per
 * entity, display refreshes and regenerations. The query functions read those same counters back,
 * and the viewport handed out is the one whose flag is logged with zooms.
 */
#include "ed/display/KxenInternalServices.h"

#include "db/KxDbEntity.h"
#include "ed/display/KxEdDisplayState.h"

KxEdCurrentViewport* KxenInternalServices::kxGetCurVP() {
    return &kxedDisplayState().viewport;
}

Kxen::ErrorStatus KxenInternalServices::kxUpdateEntityGraphics(KxDbObjectId entity) {
    KxDbObjectPointer<KxDbEntity> ent(entity, KxDb::kForRead);
    if (!ent) return ent.openStatus();
    // Only entities that open are counted; a first update starts from zero.
    ++kxedDisplayState().graphicsUpdates[entity];
    return Kxen::eOk;
}

void KxenInternalServices::kxRefreshDisplay() {
    ++kxedDisplayState().refreshes;
}

int KxenInternalServices::graphicsUpdateCount(KxDbObjectId entity) {
    auto& updates = kxedDisplayState().graphicsUpdates;
    // Looked up with find, so that asking about an entity does not add an entry for it.
    auto it = updates.find(entity);
    return it == updates.end() ? 0 : it->second;
}

int KxenInternalServices::totalGraphicsUpdateCount() {
    int n = 0;
    for (const auto& e : kxedDisplayState().graphicsUpdates) n += e.second;
    return n;
}

int KxenInternalServices::displayRefreshCount() {
    return kxedDisplayState().refreshes;
}

void cregen() {
    ++kxedDisplayState().cregens;
}

int kxedCregenCount() {
    return kxedDisplayState().cregens;
}
