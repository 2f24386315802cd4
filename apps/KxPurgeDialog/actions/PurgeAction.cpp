// Purge: a nested purge of the chosen purgeable items, after the user agreed.
#include "PurgeActionSupport.h"
#include "PurgeActionTextIds.h"
#include "PurgeDialogActions.h"
#include "PurgeDialogTexts.h"
#include "hardpurge/KxPurgeHardDbUtil.h"

void runPurgeAction(PurgeDialogCatalog& catalog) {
    std::vector<PurgeDialogItem> items;
    if (!choosePurgeActionItems(catalog, true, items)) return;
    // Only unused objects go, so agreeing is the usual answer.
    if (!confirmPurgeAction(kDlgPurgeConfirm, static_cast<int>(items.size()), true)) {
        dlgPrint(kDlgPurgeDeclined);
        return;
    }
    KxPurgeHardDbUtil::purgeNested(purgeActionIds(items), false, true);
    // The drawing changed: the lists are built again before they are counted.
    dlgPrint(kDlgPurgeRemaining, countPurgeableItems(catalog));
}
