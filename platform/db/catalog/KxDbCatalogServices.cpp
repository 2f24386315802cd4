#include "db/catalog/KxDbCatalogServices.h"

#include "db/KxDbDatabase.h"
#include "db/KxDbProxy.h"
#include "rx/KxRxResourceInstance.h"

namespace {

struct Reserved {
    int kind;
    unsigned int coreMessage;
    const wchar_t* english;
};
// Core messages 60100 + kind carry the localized forms.
constexpr Reserved kReserved[] = {
    {0, 60100, L"ByLayer"},  {1, 60101, L"ByBlock"}, {2, 60102, L"None"},      {3, 60103, L"Continuous"},
    {4, 60104, L"Standard"}, {5, 60105, L"Normal"},  {6, 60106, L"DefPoints"}, {11, 60111, L"Global"},
};

const Reserved* reserved(int kind) {
    for (const Reserved& r : kReserved)
        if (r.kind == kind) return &r;
    return nullptr;
}

}  // namespace

KxString kxdbGetReservedString(int kind, bool localized) {
    const Reserved* r = reserved(kind);
    if (!r) return KxString();
    return localized ? rcCoreMsg(r->coreMessage, r->english) : KxString(r->english);
}

bool kxdbIsReservedString(const wchar_t* name, int kind) {
    const Reserved* r = reserved(kind);
    if (!r || !name) return false;
    return kxutEqualNoCase(name, r->english) || kxutEqualNoCase(name, kxdbGetReservedString(kind, true));
}

// ---- symbol utilities ----

bool KxDbSymbolUtilities::Services::isLinetypeByBlockName(const wchar_t* name) const {
    return name && kxutEqualNoCase(name, L"ByBlock");
}
bool KxDbSymbolUtilities::Services::isLinetypeByLayerName(const wchar_t* name) const {
    return name && kxutEqualNoCase(name, L"ByLayer");
}
bool KxDbSymbolUtilities::Services::isLinetypeContinuousName(const wchar_t* name) const {
    return name && kxutEqualNoCase(name, L"Continuous");
}
bool KxDbSymbolUtilities::Services::isLayerZeroName(const wchar_t* name) const {
    return name && kxutEqualNoCase(name, L"0");
}
bool KxDbSymbolUtilities::Services::isLayerDefpointsName(const wchar_t* name) const {
    return name && kxutEqualNoCase(name, L"DEFPOINTS");
}
KxDbObjectId KxDbSymbolUtilities::Services::blockModelSpaceId(const KxDbDatabase* db) const {
    return db ? db->modelSpaceId() : KxDbObjectId();
}
KxDbObjectId KxDbSymbolUtilities::Services::blockPaperSpaceId(const KxDbDatabase* db) const {
    return db ? db->paperSpaceId() : KxDbObjectId();
}

const KxDbSymbolUtilities::Services* KxDbSymbolUtilities::servicesPtr106() {
    static const Services services;
    return &services;
}

// ---- sizes and proxies ----

size_t kxdbGetObjectSize(KxDbObjectId id) {
    if (!id.isValid()) return 0;
    return id.stub()->object->objectSize();
}

Kxen::ErrorStatus kxdbGetProxyEntities(KxDbDatabase* db, KxDbObjectIdArray& ids) {
    ids.removeAll();
    if (!db) return Kxen::eNoDatabase;
    KxRxClass* proxy = KxDbProxyEntity::desc();
    db->forEachId([&](KxDbObjectId id) {
        if (id.isErased()) return;
        const KxRxClass* cls = id.objectClass();
        if (cls && cls->isDerivedFrom(proxy)) ids.append(id);
    });
    return Kxen::eOk;
}
