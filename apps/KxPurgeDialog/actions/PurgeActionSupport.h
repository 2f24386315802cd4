#pragma once
// What preview, purge and hard purge share: choosing the items and gathering their objects.
#include <vector>

#include "PurgeDialogCatalog.h"

// Asks for items (kind and names). With `purgeableOnly`, items that cannot be purged are named
// and left out. False when nothing is left to act on (after a message) or on a cancel.
bool choosePurgeActionItems(PurgeDialogCatalog& catalog, bool purgeableOnly,
                            std::vector<PurgeDialogItem>& items);

// The objects of the items, each once, in item order.
KxDbObjectIdArray purgeActionIds(const std::vector<PurgeDialogItem>& items);

// Asks a yes/no question of the table with the item count; false for no or a cancel.
bool confirmPurgeAction(unsigned int promptId, int itemCount, bool defaultYes);

// How many items of all the lists can be purged now (the lists are refreshed first).
int countPurgeableItems(PurgeDialogCatalog& catalog);
