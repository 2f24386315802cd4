#pragma once
// What every kind's explainer does first, and the small tests the kinds' rows are made of.
#include <initializer_list>

#include "catalog/KxDbPurgeCategory.h"
#include "db/KxDbObjectId.h"
#include "rx/KxString.h"

class KxDbDatabase;

namespace kxpurge::explain {

// The record to explain, or null when the kind's generic text is the answer: generic asked for, no
// category, an index outside the list (a negative one counts as too large) or an empty slot.
const DBOBJECTINFO* recordToExplain(const KxDbPurgeCategory* category, bool generic, int index);

// Case-insensitive name test ('A'-'Z' folded directly, other letters through the C library).
bool nameIs(const DBOBJECTINFO& info, const wchar_t* name);
// The item is one of the drawing's reserved names of these kinds, in the current language.
bool nameIsReserved(const DBOBJECTINFO& info, std::initializer_list<int> kinds);
// The item is the current object that `current` reads from the database; false without one.
bool isCurrent(const DBOBJECTINFO& info, KxDbDatabase* db, KxDbObjectId (KxDbDatabase::*current)() const);

void setReason(KxString& reason, unsigned int resourceId);

// The common shape of a kind: the generic text, or the text of the number `rule(info, db)` picks.
template <typename Rule>
void explainItem(KxDbPurgeCategory* category, bool generic, int index, KxString& reason,
                 unsigned int genericId, Rule&& rule) {
    const DBOBJECTINFO* info = recordToExplain(category, generic, index);
    if (!info) {
        setReason(reason, genericId);
        return;
    }
    setReason(reason, rule(*info, category->getCurrentDatabase()));
}

}  // namespace kxpurge::explain
