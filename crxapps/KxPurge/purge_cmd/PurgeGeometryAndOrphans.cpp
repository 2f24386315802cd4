/*
 * Erases what is not a named object (zero-length geometry, empty texts, orphaned data), as the
 * options ask, and supplies the listing limit for the passes. Each chosen purge tells the user its
 * result and enters a number in the shared counts, which the caller reports at the end.
 */
#include "db/KxDbDatabase.h"
#include "db/KxDbHostApplicationServices.h"
#include "ed/KxEdOutput.h"
#include "ed/purge/KxEdOrphanData.h"
#include "ed/purge/KxEdPurgeServices.h"
#include "frame/KxPurgeResources.h"
#include "frame/KxPurgeTextIds.h"
#include "purge_cmd/PurgeExecution.h"
#include "rx/KxCoreMessages.h"
#include "rx/KxRxResourceInstance.h"

namespace {
void printPurgedCount(int n, unsigned int coreMessageOne) {
    // The plural text has the number after the singular one: n = 1 takes the first, n = 5 the
    // second.
    KxString label = rcCoreMsg(coreMessageOne + (n != 1 ? 1 : 0));
    aprintf(loadKxPurgeResourceString(kxpurge::text::kPurgedCount).c_str(), n, label.c_str());
}

void displayString(const KxString& text) {
    kxedDisplayString(text.c_str(), static_cast<int>(text.size()));
}
}  // namespace

int purgeListingLimit() {
    // The pointer is looked up once, but the limit is read through it on each call, so a changed
    // preference takes effect.
    static KxDbHostPreferences* prefs =
        static_cast<KxDbHostPreferences*>(kxdbHostApplicationServices()->kxenInternalGetvar(L"prefs"));
    int limit = prefs ? prefs->listingLimit : 0;
    return limit == 0 ? 1000 : limit;
}

void runSpecialPurges(KxDbDatabase* db, const PurgeOptions& options, PurgeCounts& counts) {
    if (options.purgeZeroLength) {
        int n = db->eraseEmptyObjects(1);
        if (n > 0) {
            regenall();
            printPurgedCount(n, KxCoreMsg::kZeroLengthOne);
        }
        // Stored even when n is 0, so a purge that found nothing still has its entry.
        counts[purgeCountKey(KxEdPurgeActivity::kZeroLengthGeometry)] = n;
    }
    if (options.purgeEmptyText) {
        int n = db->eraseEmptyObjects(2);
        if (n > 0) printPurgedCount(n, KxCoreMsg::kEmptyTextOne);
        counts[purgeCountKey(KxEdPurgeActivity::kEmptyText)] = n;
    }
    if (options.purgeOrphanData) {
        int n = kxedPurgeOrphanDgnData(db);
        int m = kxediPurgeOrphanedSolidHistory(db);
        KxString message;
        // Both messages can be joined: n = 3 and m = 2 show the two together, while n = 0 and m =
        // 0 show the "none" text.
        if (n != 0) message = loadKxPurgeResourceString(kxpurge::text::kOrphanedDgnPurged);
        if (m > 0) message += loadKxPurgeResourceString(kxpurge::text::kOrphanedHistoryPurged);
        if (n == 0 && m <= 0) message = loadKxPurgeResourceString(kxpurge::text::kNoOrphanedData);
        displayString(message);
        counts[purgeCountKey(KxEdPurgeActivity::kOrphanedData)] = n;
    }
}
