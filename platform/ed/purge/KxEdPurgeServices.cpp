/*
 * Erases the entities of a block and clears the INSNAME variable; the multiline style, OOPS and
 * regeneration calls each just raise an atomic counter that a matching function reads.
 */
#include "ed/purge/KxEdPurgeServices.h"

#include <atomic>

#include "db/KxDbSymbolTable.h"
#include "rx/KxRxVariablesDictionary.h"

namespace {
std::atomic<int> g_mlStyleCloses{0};
std::atomic<int> g_oopsClears{0};
std::atomic<int> g_regens{0};
}  // namespace

Kxen::ErrorStatus kxediEraseBTRContents(KxDbObject* record) {
    auto* block = KxDbBlockTableRecord::cast(record);
    if (!block) return Kxen::eOk;
    if (!block->isWriteEnabled()) return Kxen::eNotOpenForWrite;
    Kxen::ErrorStatus result = Kxen::eOk;
    for (KxDbObjectId id : block->entityIds()) {
        KxDbObjectPointer<KxDbEntity> entity(id, KxDb::kForWrite);
        // An entity that cannot be opened counts as a failure too, with its open status as the
        // error; only the first failure is kept.
        Kxen::ErrorStatus es = entity ? entity->erase() : entity.openStatus();
        if (es != Kxen::eOk && result == Kxen::eOk) result = es;
    }
    return result;
}

void kxediReSetLastInsertBlockName() {
    KxRxVariablesDictionary::setString(L"INSNAME", L"");
}

void closeCachedMLStyle() {
    ++g_mlStyleCloses;
}
int kxedCachedMLStyleCloseCount() {
    return g_mlStyleCloses;
}

void ClearOopsSSet() {
    ++g_oopsClears;
}
int kxedOopsSetClearCount() {
    return g_oopsClears;
}

void regenall() {
    ++g_regens;
}
int kxedRegenCount() {
    return g_regens;
}
