#pragma once
// The objects that use a dialog item, as the navigator and the selection take them.
#include "PurgeDialogCatalog.h"

// Every object that refers to the item by a hard reference (for a proxy group: to any of its
// objects), each once. Nested objects are included; the navigator drops them itself.
KxDbObjectIdArray purgeDialogReferrers(const PurgeDialogCatalog& catalog, const PurgeDialogItem& item);
// How many of `ids` lie directly in a layout, the only ones that can be shown or selected.
int countInLayout(const KxDbObjectIdArray& ids);
