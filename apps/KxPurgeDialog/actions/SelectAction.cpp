// Select: makes the objects that use one item the pick-first selection, after moving the view to
// show them; the purge module reports how many it selected.
#include "NavigateReferrers.h"
#include "NavigateTextIds.h"
#include "PurgeDialogActions.h"
#include "PurgeDialogChooser.h"
#include "PurgeDialogTexts.h"
#include "navigation/SelectRefObjects.h"

void runSelectAction(PurgeDialogCatalog& catalog) {
    catalog.refresh();
    PurgeDialogItem item;
    if (!choosePurgeDialogItem(catalog, item)) return;
    KxDbObjectIdArray referrers = purgeDialogReferrers(catalog, item);
    if (referrers.isEmpty()) {
        dlgPrint(kSelNothingRefers, item.name.c_str());
        return;
    }
    dlgPrint(kSelUsedBy, item.name.c_str(), referrers.length(), countInLayout(referrers));
    selectRefObjects(referrers);
}
