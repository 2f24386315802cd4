/*
 * Answers questions about visual styles through the dictionary that owns them, whose keys serve as
 * the style names. The overloads taking a name resolve it with findVSByName and pass the id to the
 * overload taking an id, so both forms apply the same test. Lookup and open failures are returned
 * unchanged, which is why a caller must tell eIsInUse from other statuses.
 */
#include "db/catalog/KxVSUtil.h"

#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbRelationGraph.h"
#include "db/KxDbStyles.h"
#include "db/catalog/KxVSStandardNames.h"

Kxen::ErrorStatus KxVSUtil::getVSList(KxDbObjectIdArray& ids, KxDbDatabase* db) {
    // Emptied before the checks, so a caller never sees old ids after a failure.
    ids.removeAll();
    if (!db) return Kxen::eNoDatabase;
    KxDbDictionary* dict = nullptr;
    Kxen::ErrorStatus es = db->getVisualStyleDictionary(dict, KxDb::kForRead);
    if (es != Kxen::eOk) return es;
    for (KxDbDictionary::Iterator it = dict->iterator(); !it.done(); it.next()) ids.append(it.objectId());
    // The dictionary arrives open through a raw pointer, so it has to be closed by hand once the
    // open has succeeded.
    dict->close();
    return Kxen::eOk;
}

Kxen::ErrorStatus KxVSUtil::getVSNameById(KxString& name, KxDbObjectId id, bool) {
    KxDbObjectId owner;
    {
        // The inner scope closes the style before its owner is opened; just the owner id is
        // carried out.
        KxDbObjectPointer<KxDbVisualStyle> style(id, KxDb::kForRead);
        if (!style) return style.openStatus();
        owner = style->ownerId();
    }
    KxDbObjectPointer<KxDbDictionary> dict(owner, KxDb::kForRead);
    if (!dict) return dict.openStatus();
    KxString key;
    Kxen::ErrorStatus es = dict->nameAt(id, key);
    if (es != Kxen::eOk) return es;
    if (key.empty()) return Kxen::eKeyNotFound;
    // Assigned last, so name keeps its old value on failure.
    name = key;
    return Kxen::eOk;
}

Kxen::ErrorStatus KxVSUtil::isVSInUse(KxDbObjectId id) {
    KxDbObjectId owner;
    {
        KxDbObjectPointer<KxDbVisualStyle> style(id, KxDb::kForRead);
        if (!style) return style.openStatus();
        owner = style->ownerId();
    }
    KxDbObjectIdArray referrers;
    kxdbGetObjectsReferTo(id, kxdbAnyRefType, referrers);
    // The owning dictionary does not count as a use. Referrers {dictionary, viewport} give
    // eIsInUse, the dictionary alone gives eOk.
    for (const KxDbObjectId& ref : referrers)
        if (ref != owner) return Kxen::eIsInUse;
    return Kxen::eOk;
}

// The visual styles every drawing comes with (the same list the purge candidates leave out), and
// the styles a drawing keeps for internal use.
Kxen::ErrorStatus KxVSUtil::isKxenDefault(KxDbObjectId id) {
    KxString name;
    Kxen::ErrorStatus es = getVSNameById(name, id, false);
    if (es != Kxen::eOk) return es;
    if (kxdbIsStandardVisualStyleName(name)) return Kxen::eIsInUse;
    KxDbObjectPointer<KxDbVisualStyle> style(id, KxDb::kForRead);
    if (!style) return style.openStatus();
    return style->isInternalUseOnly() ? Kxen::eIsInUse : Kxen::eOk;
}

Kxen::ErrorStatus KxVSUtil::findVSByName(const KxString& name, KxDbDatabase* db, KxDbObjectId& id) {
    if (!db) db = kxdbHostApplicationServices()->workingDatabase();
    if (!db) return Kxen::eNoDatabase;
    KxDbDictionary* dict = nullptr;
    Kxen::ErrorStatus es = db->getVisualStyleDictionary(dict, KxDb::kForRead);
    if (es != Kxen::eOk) return es;
    es = dict->getAt(name.c_str(), id);
    dict->close();
    // A lookup that succeeds with a null id becomes an error, so eOk from here means a usable id.
    if (es == Kxen::eOk && id.isNull()) es = Kxen::eKeyNotFound;
    return es;
}

Kxen::ErrorStatus KxVSUtil::isVSInUse(const KxString& name, KxDbDatabase* db) {
    KxDbObjectId id;
    Kxen::ErrorStatus es = findVSByName(name, db, id);
    return es == Kxen::eOk ? isVSInUse(id) : es;
}

Kxen::ErrorStatus KxVSUtil::isKxenDefault(const KxString& name, KxDbDatabase* db) {
    KxDbObjectId id;
    Kxen::ErrorStatus es = findVSByName(name, db, id);
    return es == Kxen::eOk ? isKxenDefault(id) : es;
}
