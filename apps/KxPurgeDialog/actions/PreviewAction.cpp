// Preview: what a nested purge of the chosen items would erase, with the drawing left as it is.
#include <map>

#include "PurgeActionSupport.h"
#include "PurgeActionTextIds.h"
#include "PurgeDialogActions.h"
#include "PurgeDialogTexts.h"
#include "dependents/KxDbPurgeCaches.h"
#include "hardpurge/KxPreviewDbRestore.h"
#include "hardpurge/KxPurgeHardDbUtil.h"

void runPreviewAction(PurgeDialogCatalog& catalog) {
    std::vector<PurgeDialogItem> items;
    if (!choosePurgeActionItems(catalog, true, items)) return;
    const KxDbObjectIdArray ids = purgeActionIds(items);

    KxDbObjectIdArray erased;
    {
        // Asking the handler must leave the host's state as the user left it.
        KxPreviewDbRestore restore;
        const KxDbPurgeGraphPin graph(catalog.database());
        KxPurgeHardDbUtil::getNestedPurgeableObjects(ids, graph.get(), erased);
    }
    if (erased.isEmpty()) {
        dlgPrint(kDlgPreviewNothing);
        return;
    }
    dlgPrint(kDlgPreviewHeader, static_cast<int>(items.size()));
    // Named objects one a line in erase order, the unnamed ones (a block's entities) counted by class.
    std::map<KxString, int> unnamed;
    for (int i = 0; i < erased.length(); ++i) {
        const KxString className = KxPurgeHardDbUtil::getLocalizedObjectClassName(erased[i]);
        const KxString name = KxPurgeHardDbUtil::getObjectItemName(erased[i], false, false);
        if (name.isEmpty())
            ++unnamed[className];
        else
            dlgPrint(kDlgPreviewLine, className.c_str(), name.c_str());
    }
    for (const auto& [className, count] : unnamed) dlgPrint(kDlgPreviewUnnamedLine, className.c_str(), count);
    dlgPrint(kDlgPreviewTotal, erased.length());
}
