// Hard purge: the chosen items go even while they are in use; their users are redirected or erased.
#include "PurgeActionSupport.h"
#include "PurgeActionTextIds.h"
#include "PurgeDialogActions.h"
#include "PurgeDialogTexts.h"
#include "hardpurge/HardPurgeDebugCommands.h"
#include "hardpurge/KxPurgeHardDbUtil.h"

void runHardPurgeAction(PurgeDialogCatalog& catalog) {
    // Offered only while the developer switch is on.
    if (!s_showHardPurgeContextMenu) return;
    std::vector<PurgeDialogItem> items;
    if (!choosePurgeActionItems(catalog, false, items)) return;
    // Objects in use are changed too: only a deliberate yes goes ahead.
    if (!confirmPurgeAction(kDlgHardPurgeConfirm, static_cast<int>(items.size()), false)) {
        dlgPrint(kDlgPurgeDeclined);
        return;
    }
    KxPurgeHardDbUtil::hardPurgeObjects(purgeActionIds(items));
    dlgPrint(kDlgPurgeRemaining, countPurgeableItems(catalog));
}
