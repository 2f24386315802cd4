/*
 * Remembers which layout of a drawing is current by keeping the id of its block in the shared
 * per-drawing display state; the manager object itself holds no data. Setting goes from a name
 * through the layout dictionary to a block, and reading the name goes back from the block to its
 * layout. A null database argument stands for the working database.
 */
#include "ed/display/KxEdLayoutManager.h"

#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbLayout.h"
#include "db/KxDbSymbolTableRecord.h"
#include "ed/display/KxEdDisplayState.h"

namespace {
KxDbDatabase* orWorking(KxDbDatabase* db) {
    return db ? db : kxdbHostApplicationServices()->workingDatabase();
}
}  // namespace

KxDbObjectId KxEdLayoutManager::getActiveLayoutBTRId(KxDbDatabase* db) const {
    return kxedCurrentLayoutBlock(orWorking(db));
}

KxString KxEdLayoutManager::findActiveLayout(KxDbDatabase* db) const {
    KxDbObjectPointer<KxDbBlockTableRecord> block(getActiveLayoutBTRId(db), KxDb::kForRead);
    if (!block) return {};
    KxDbObjectPointer<KxDbLayout> layout(block->getLayoutId(), KxDb::kForRead);
    if (layout) return layout->getName();
    // Reached when the block has no layout that can be opened, so the caller still gets a name to
    // show.
    return block->isModelSpace() ? KxString(L"Model") : block->getName();
}

Kxen::ErrorStatus KxEdLayoutManager::setCurrentLayout(const wchar_t* layoutName, KxDbDatabase* db) {
    db = orWorking(db);
    if (!db) return Kxen::eNoDatabase;
    if (!layoutName || !*layoutName) return Kxen::eInvalidInput;
    KxDbObjectId block;
    {
        KxDbObjectPointer<KxDbDictionary> layouts(db->layoutDictionaryId(), KxDb::kForRead);
        if (!layouts) return Kxen::eKeyNotFound;
        // Layout names are matched as the user types them, without regard to case.
        KxDbDictionary::Iterator* it = layouts->newIterator();
        // Stops at the first match whose layout opens; a match that does not open leaves `block`
        // null and the search goes on.
        for (; !it->done() && block.isNull(); it->next()) {
            if (!kxutEqualNoCase(it->name(), layoutName)) continue;
            KxDbObjectPointer<KxDbLayout> layout(it->objectId(), KxDb::kForRead);
            if (layout) block = layout->getBlockTableRecordId();
        }
        delete it;
    }
    if (block.isNull() || !block.isValid() || block.isErased()) return Kxen::eKeyNotFound;
    KxEdDrawingDisplay& d = kxedDisplayState().drawing(db);
    // Choosing the layout that is already current succeeds but is not counted as a switch.
    if (kxedCurrentLayoutBlock(db) != block) {
        d.currentLayoutBlock = block;
        ++kxedDisplayState().layoutSwitches;
    }
    return Kxen::eOk;
}

int KxEdLayoutManager::layoutSwitchCount() const {
    return kxedDisplayState().layoutSwitches;
}

KxEdLayoutManager* kxedLayoutManager() {
    static KxEdLayoutManager manager;
    return &manager;
}
