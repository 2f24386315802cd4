#include "PurgeActionSupport.h"

#include <unordered_set>

#include "PurgeActionTextIds.h"
#include "PurgeDialogChooser.h"
#include "PurgeDialogTexts.h"
#include "ed/KxEdFormat.h"
#include "ed/KxEdInput.h"

bool choosePurgeActionItems(PurgeDialogCatalog& catalog, bool purgeableOnly,
                            std::vector<PurgeDialogItem>& items) {
    if (!choosePurgeDialogItems(catalog, items)) return false;
    if (!purgeableOnly) return true;
    std::vector<PurgeDialogItem> kept;
    for (PurgeDialogItem& item : items) {
        if (item.purgeable) {
            kept.push_back(std::move(item));
        } else {
            dlgPrint(kDlgPurgeLeftOut, item.name.c_str(), PurgeDialogCatalog::displayName(item.kind).c_str());
        }
    }
    items = std::move(kept);
    if (items.empty()) {
        dlgPrint(kDlgPurgeNothingPurgeable);
        return false;
    }
    return true;
}

KxDbObjectIdArray purgeActionIds(const std::vector<PurgeDialogItem>& items) {
    KxDbObjectIdArray ids;
    std::unordered_set<KxDbObjectId> seen;
    for (const PurgeDialogItem& item : items)
        for (int i = 0; i < item.ids.length(); ++i)
            if (!item.ids[i].isNull() && seen.insert(item.ids[i]).second) ids.append(item.ids[i]);
    return ids;
}

bool confirmPurgeAction(unsigned int promptId, int itemCount, bool defaultYes) {
    // The prompt is our own text; the count is its argument.
    const KxString prompt = kxutFormat(dlgText(promptId).c_str(), itemCount);
    return kxediYoun1(prompt.c_str(), defaultYes ? 1 : 0);
}

int countPurgeableItems(PurgeDialogCatalog& catalog) {
    catalog.refresh();
    return catalog.totalPurgeableCount();
}
