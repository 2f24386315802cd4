// Dump: the purge module's diagnostic listing of one item, to compare with what the dialog shows.
#include "PurgeDialogActions.h"
#include "PurgeDialogChooser.h"
#include "dependents/KxPurgeDump.h"

void runDumpAction(PurgeDialogCatalog& catalog) {
    PurgeDialogItem item;
    if (!choosePurgeDialogItem(catalog, item)) return;
    for (const KxDbObjectId& id : item.ids) dumpPurgeProperties(id);
}
