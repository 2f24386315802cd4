#include "db/catalog/KxVSUtil.h"

#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbRelationGraph.h"
#include "db/KxDbStyles.h"

Kxen::ErrorStatus KxVSUtil::getVSList(KxDbObjectIdArray& ids, KxDbDatabase* db) {
    ids.removeAll();
    if (!db) return Kxen::eNoDatabase;
    KxDbDictionary* dict = nullptr;
    Kxen::ErrorStatus es = db->getVisualStyleDictionary(dict, KxDb::kForRead);
    if (es != Kxen::eOk) return es;
    for (KxDbDictionary::Iterator it = dict->iterator(); !it.done(); it.next()) ids.append(it.objectId());
    dict->close();
    return Kxen::eOk;
}

Kxen::ErrorStatus KxVSUtil::getVSNameById(KxString& name, KxDbObjectId id, bool) {
    KxDbObjectId owner;
    {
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
    for (const KxDbObjectId& ref : referrers)
        if (ref != owner) return Kxen::eIsInUse;
    return Kxen::eOk;
}

Kxen::ErrorStatus KxVSUtil::isKxenDefault(KxDbObjectId id) {
    static const wchar_t* const kStandard[] = {
        L"2dWireframe", L"Basic",         L"Brighten",          L"ColorChange",
        L"Conceptual",  L"Dim",           L"EdgeColorOff",      L"Facepattern",
        L"Flat",        L"FlatWithEdges", L"Gouraud",           L"GouraudWithEdges",
        L"Hidden",      L"JitterOff",     L"Linepattern",       L"OverhangOff",
        L"Realistic",   L"Shaded",        L"Shaded with edges", L"Shades of Gray",
        L"Sketchy",     L"Thicken",       L"Wireframe",         L"X-Ray"};
    KxString name;
    Kxen::ErrorStatus es = getVSNameById(name, id, false);
    if (es != Kxen::eOk) return es;
    for (const wchar_t* s : kStandard)
        if (kxutEqualNoCase(name, s)) return Kxen::eIsInUse;
    return Kxen::eOk;
}
