#pragma once
// Choosing items: a kind, then a name or a wildcard pattern, matched against the kind's list.
#include <vector>

#include "PurgeDialogCatalog.h"

// Asks for a kind. False on an empty answer or a cancel.
bool askPurgeDialogKind(PurgeDialogKind& kind);

// Asks for a kind and a name pattern (Enter: every item) and gives the matching items in display
// order. False, after a message, when nothing matches; false on a cancel.
bool choosePurgeDialogItems(PurgeDialogCatalog& catalog, std::vector<PurgeDialogItem>& items);

// Asks for a kind and a name that must name one item; a pattern that matches several is asked
// again. False on a cancel or when nothing matches.
bool choosePurgeDialogItem(PurgeDialogCatalog& catalog, PurgeDialogItem& item);

// The items of `kind` whose names match `pattern` (the usual CAD wildcards, case-insensitive).
std::vector<PurgeDialogItem> matchPurgeDialogItems(const PurgeDialogCatalog& catalog, PurgeDialogKind kind,
                                                   const KxString& pattern);
