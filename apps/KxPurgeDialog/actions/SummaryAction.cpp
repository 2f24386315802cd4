// Summary: every kind with its item and purgeable counts, then the proxy groups.
#include "PurgeDialogActions.h"
#include "PurgeDialogTextIds.h"
#include "PurgeDialogTexts.h"

void runSummaryAction(PurgeDialogCatalog& catalog) {
    catalog.refresh();
    dlgPrint(kDlgSummaryHeader, dlgText(kDlgSummaryKindColumn).c_str(),
             dlgText(kDlgSummaryItemsColumn).c_str(), dlgText(kDlgSummaryPurgeableColumn).c_str());
    int items = 0;
    for (int k = 0; k < kPurgeDialogCategoryCount; ++k) {
        const auto kind = static_cast<PurgeDialogKind>(k);
        dlgPrint(kDlgSummaryLine, PurgeDialogCatalog::displayName(kind).c_str(), catalog.itemCount(kind),
                 catalog.purgeableCount(kind));
        items += catalog.itemCount(kind);
    }
    for (const KxDbProxyPurgeCategory& proxy : catalog.proxies())
        dlgPrint(kDlgSummaryProxyLine, proxy.name.c_str(), static_cast<int>(proxy.ids.length()));
    items += catalog.itemCount(PurgeDialogKind::kProxy);
    const int purgeable = catalog.totalPurgeableCount();
    dlgPrint(kDlgSummaryTotal, dlgText(kDlgSummaryTotalLabel).c_str(), items, purgeable);
}
