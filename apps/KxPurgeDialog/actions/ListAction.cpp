// List: the items of one kind in display order, marked purgeable and from an external reference.
#include "PurgeDialogActions.h"
#include "PurgeDialogChooser.h"
#include "PurgeDialogTextIds.h"
#include "PurgeDialogTexts.h"

// The kind is asked for before the refresh, so the items and the purgeable count in the header
// come from the same up-to-date lists.
void runListAction(PurgeDialogCatalog& catalog) {
    PurgeDialogKind kind;
    if (!askPurgeDialogKind(kind)) return;
    catalog.refresh();
    const std::vector<PurgeDialogItem> items = catalog.items(kind);
    const KxString kindName = PurgeDialogCatalog::displayName(kind);
    if (items.empty()) {
        dlgPrint(kDlgListEmpty, kindName.c_str());
        return;
    }
    // A single item gets a sentence in the singular, chosen by whether it can be purged; otherwise
    // the header carries both counts.
    if (items.size() == 1)
        dlgPrint(items.front().purgeable ? kDlgListHeaderOnePurgeable : kDlgListHeaderOneKept,
                 PurgeDialogCatalog::singularName(kind).c_str());
    else
        dlgPrint(kDlgListHeader, static_cast<int>(items.size()), kindName.c_str(),
                 catalog.purgeableCount(kind));
    for (const PurgeDialogItem& item : items) {
        const wchar_t mark = item.purgeable ? L'*' : L' ';
        // Proxy items never have dependent set, so their line shows the group's object count
        // instead of an x mark.
        if (kind == PurgeDialogKind::kProxy)
            dlgPrint(kDlgProxyListLine, mark, item.name.c_str(), static_cast<int>(item.ids.length()));
        else
            dlgPrint(kDlgListLine, mark, item.dependent ? L'x' : L' ', item.name.c_str());
    }
    dlgPrint(kDlgListLegend);
}
