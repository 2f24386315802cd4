#include "ed/display/KxEdDisplayState.h"

#include <algorithm>

#include "db/KxDbDatabase.h"
#include "db/KxDbSymbolTableRecord.h"
#include "rx/KxRxEvent.h"

namespace {
// Drops what the display knew of a drawing when it goes, so a new drawing at the same address
// starts afresh.
class DisplayDrawingWatcher : public KxRxEventReactor {
  public:
    void databaseToBeDestroyed(KxDbDatabase* db) override { kxedDisplayState().forget(db); }
};
}  // namespace

void KxEdDisplayState::forget(const KxDbDatabase* db) {
    drawings.erase(db);
    highlights.removeIf([db](const KxEdHighlightRecord& r) { return r.entity.database() == db; });
    std::erase_if(graphicsUpdates, [db](const auto& e) { return e.first.database() == db; });
    std::erase_if(zoomLog, [db](const KxEdZoomRecord& r) { return r.layoutBlock.database() == db; });
}

KxEdDisplayState& kxedDisplayState() {
    static KxEdDisplayState* state = [] {
        auto* s = new KxEdDisplayState;  // lives to process exit, as the event object does
        kxrxEvent()->addReactor(new DisplayDrawingWatcher);
        return s;
    }();
    return *state;
}

KxDbObjectId kxedCurrentLayoutBlock(KxDbDatabase* db) {
    if (!db) return {};
    KxEdDrawingDisplay& d = kxedDisplayState().drawing(db);
    if (!d.currentLayoutBlock.isNull() && d.currentLayoutBlock.isValid() && !d.currentLayoutBlock.isErased())
        return d.currentLayoutBlock;
    // A drawing saved with a paper layout current says so with $TILEMODE 0.
    bool paper = false;
    if (const KxDbDxfTags* t = db->headerVar(L"$TILEMODE"); t && !t->empty()) paper = t->front().asInt() == 0;
    d.currentLayoutBlock = paper && !db->paperSpaceId().isNull() ? db->paperSpaceId() : db->modelSpaceId();
    return d.currentLayoutBlock;
}
