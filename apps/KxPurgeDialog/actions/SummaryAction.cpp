// Summary: every kind with its item and purgeable counts, then the proxy groups.
#include "PurgeDialogActions.h"
#include "PurgeDialogTextIds.h"
#include "PurgeDialogTexts.h"

void runSummaryAction(PurgeDialogCatalog& catalog) {
    catalog.refresh();
    dlgPrint(kDlgSummaryHeader, dlgText(kDlgSummaryKindColumn).c_str(), dlgText(kDlgSummaryItemsColumn).c_str(),
             dlgText(kDlgSummaryPurgeableColumn).c_str());
    int items = 0, purgeable = 0;
    for (int k = 0; k < kPurgeDialogCategoryCount; ++k) {
        const auto kind = static_cast<PurgeDialogKind>(k);
        KxDbPurgeCategory* cat = catalog.category(kind);
        const int size = cat ? static_cast<int>(cat->size()) : 0;
        const int marked = cat && cat->purgeableCount() > 0 ? cat->purgeableCount() : 0;
        dlgPrint(kDlgSummaryLine, PurgeDialogCatalog::displayName(kind).c_str(), size, marked);
        items += size;
        purgeable += marked;
    }
    for (const KxDbProxyPurgeCategory& proxy : catalog.proxies()) {
        dlgPrint(kDlgSummaryProxyLine, proxy.name.c_str(), static_cast<int>(proxy.ids.length()));
        items += 1;
        purgeable += proxy.ids.isEmpty() ? 0 : 1;
    }
    dlgPrint(kDlgSummaryTotal, dlgText(kDlgSummaryTotalLabel).c_str(), items, purgeable);
}
