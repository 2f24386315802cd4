#pragma once
// Selects, in one step, the objects that reference an item: the view moves to show them, hidden
// layers are made visible after asking once per layer, and the objects become the pick-first
// selection.
#include "KxPurgeExport.h"
#include "db/KxDbObjectId.h"

// `layerPrompt` is asked (with the viewport-frozen flag) before a hidden layer is shown; null
// leaves hidden layers hidden and selects their objects anyway.
KXPURGE_API void selectAllRefObjects(KxDbObjectIdArray ids, int (*layerPrompt)(bool));
// The same with the host's layer dialog; empties `ids`.
KXPURGE_API void selectRefObjects(KxDbObjectIdArray& ids);
