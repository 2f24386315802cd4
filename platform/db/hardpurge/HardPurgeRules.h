#pragma once
// Internal to the hard purge handler: what becomes of one reference to an object being purged.
#include <vector>

#include "db/KxDbDatabase.h"

namespace kxdb_hardpurge {

enum class Action {
    Redirect,        // point the reference at `replacement`
    Clear,           // remove the reference
    EraseDependent,  // the referring object exists only through the target: erase it too
    RemoveXData,     // drop the referring object's extended data of the target application
};

struct Decision {
    Action action = Action::Clear;
    KxDbObjectId replacement;
};

// What to do with `referrer`'s reference to `target` (referrer null: the database header).
Decision decide(KxDbDatabase* db, const KxDbObject* target, const KxDbObject* referrer);

// The object and everything it owns (members, extension dictionaries), erased ones included,
// the object first.
void ownershipTree(KxDbObjectId id, std::vector<KxDbObjectId>& out);

// Symbol table records and the entries of the named-objects dictionary's dictionaries: the
// objects a nested purge may take once nothing holds them.
bool isNamedObject(KxDbDatabase* db, const KxDbObject* obj);

// Removes the extended data of one application from an object open for write; true if any went.
bool removeXDataOf(KxDbObject* obj, KxDbObjectId regApp);

}  // namespace kxdb_hardpurge
