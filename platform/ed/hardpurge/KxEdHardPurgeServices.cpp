/*
 * Lists the live entries of the DGN linetype dictionary and builds a one-line description of an
 * object from its class, handle, name, owner and erased state.
 */
#include "ed/hardpurge/KxEdHardPurgeServices.h"

#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbSymbolTableRecord.h"
#include "ed/purge/KxEdOrphanData.h"

Kxen::ErrorStatus kxedGetDgnDataIds(KxDbDatabase* db, std::set<KxDbObjectId>& ids) {
    // Cleared before the null check, so earlier contents are gone even when eNoDatabase is
    // returned.
    ids.clear();
    if (!db) return Kxen::eNoDatabase;
    KxDbObjectPointer<KxDbDictionary> dict(db->namedDictionaryEntry(KXDB_DGN_LINESTYLE_DICTIONARY),
                                           KxDb::kForRead);
    if (!dict) return Kxen::eOk;
    for (const KxDbDictionary::Entry& e : dict->entries())
        if (e.id.isValid() && !e.id.isErased()) ids.insert(e.id);
    return Kxen::eOk;
}

namespace {
// A record's name, or an object's key in the dictionary that owns it.
KxString nameOf(const KxDbObject* obj) {
    if (auto* rec = KxDbSymbolTableRecord::cast(obj)) return rec->name();
    KxString key;
    // An owner that does not open as a dictionary leaves `dict` null, and the name comes back
    // empty.
    KxDbObjectPointer<KxDbDictionary> dict(obj->ownerId(), KxDb::kForRead, true);
    if (dict && dict->nameAt(obj->objectId(), key) == Kxen::eOk) return key;
    return KxString();
}
}  // namespace

KxString kxdbiGetObjDumpStr(KxDbObjectId id, bool withOwner, bool withState) {
    if (id.isNull()) return KxString(L"<null>");
    // The last argument lets erased objects open too; without it the " erased" suffix below could
    // not be reached.
    KxDbObjectPointer<KxDbObject> obj(id, KxDb::kForRead, true);
    if (!obj) return KxString(L"<unloaded>");
    KxString text = obj->isA()->name();
    text += L"(" + id.handle().toString() + L")";
    const KxString name = nameOf(obj.object());
    if (!name.empty()) text += L" \"" + name + L"\"";
    if (withOwner && !obj->ownerId().isNull()) text += L" in " + obj->ownerId().handle().toString();
    if (withState && id.isErased()) text += L" erased";
    return text;
}
