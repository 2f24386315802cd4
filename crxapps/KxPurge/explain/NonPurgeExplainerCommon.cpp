/*
 * Holds the checks shared by the explainers: finding the record to explain, testing its name or id
 * and loading the chosen text. A null record is the signal to fall back on the general text.
 */
#include "explain/NonPurgeExplainerCommon.h"

#include <initializer_list>

#include "db/KxDbDatabase.h"
#include "db/catalog/KxDbCatalogServices.h"
#include "frame/KxPurgeResources.h"

namespace kxpurge::explain {

const DBOBJECTINFO* recordToExplain(const KxDbPurgeCategory* category, bool generic, int index) {
    if (generic || !category) return nullptr;
    // An index of -1 turns into 4294967295 here, so one comparison covers both ends of the list.
    if (static_cast<uint64_t>(static_cast<unsigned int>(index)) >= category->size()) return nullptr;
    return (*category)[index];
}

bool nameIs(const DBOBJECTINFO& info, const wchar_t* name) {
    return kxutEqualNoCase(info.name, name);
}

bool nameIsReserved(const DBOBJECTINFO& info, std::initializer_list<int> kinds) {
    for (int kind : kinds)
        if (kxutEqualNoCase(info.name, kxdbGetReservedString(kind, true))) return true;
    return false;
}

bool isCurrent(const DBOBJECTINFO& info, KxDbDatabase* db, KxDbObjectId (KxDbDatabase::*current)() const) {
    if (!db) return false;
    const KxDbObjectId id = (db->*current)();
    // The null test keeps an unset current object from matching a record whose id is null.
    return !id.isNull() && id == info.objectId;
}

void setReason(KxString& reason, unsigned int resourceId) {
    reason = loadKxPurgeResourceString(resourceId);
}

}  // namespace kxpurge::explain
