/*
 * Answers questions about the names and objects of a drawing. Reserved names come from one fixed
 * table, with the localized form looked up in the core messages and the stored form as fallback.
 * The symbol utilities compare against literal names, independent of the language, and take the
 * space blocks from the database. The last two functions read object data through ids.
 */
#include "db/catalog/KxDbCatalogServices.h"

#include "db/KxDbDatabase.h"
#include "db/KxDbProxy.h"
#include "rx/KxCoreMessages.h"
#include "rx/KxRxResourceInstance.h"

namespace {

// The names drawings store. They are data, not texts of the interface: every language keeps them,
// and core message kReservedBase + kind gives the form a language shows.
struct Reserved {
    int kind;
    const wchar_t* stored;
};
constexpr Reserved kReserved[] = {
    {0, L"ByLayer"},  {1, L"ByBlock"}, {2, L"None"},      {3, L"Continuous"},
    {4, L"Standard"}, {5, L"Normal"},  {6, L"DefPoints"}, {11, L"Global"},
};

// Searches by value because kinds are not array positions: 11 follows 6 in the table, and 7 gives
// null.
const Reserved* reserved(int kind) {
    for (const Reserved& r : kReserved)
        if (r.kind == kind) return &r;
    return nullptr;
}

}  // namespace

KxString kxdbGetReservedString(int kind, bool localized) {
    const Reserved* r = reserved(kind);
    if (!r) return KxString();
    if (!localized) return KxString(r->stored);
    // A table without the name (or no table at all) shows the stored one.
    const KxString shown = rcCoreMsg(KxCoreMsg::kReservedBase + static_cast<unsigned int>(kind));
    return shown.empty() ? KxString(r->stored) : shown;
}

bool kxdbIsReservedString(const wchar_t* name, int kind) {
    const Reserved* r = reserved(kind);
    if (!r || !name) return false;
    // The stored form is compared first, so "bylayer" matches kind 0 without a message look-up.
    return kxutEqualNoCase(name, r->stored) || kxutEqualNoCase(name, kxdbGetReservedString(kind, true));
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
    // One shared instance, built on the first call; callers must not delete it.
    static const Services services;
    return &services;
}

// ---- sizes and proxies ----

size_t kxdbGetObjectSize(KxDbObjectId id) {
    if (!id.isValid()) return 0;
    // Reads the object straight from its stub, without opening it.
    return id.stub()->object->objectSize();
}

Kxen::ErrorStatus kxdbGetProxyEntities(KxDbDatabase* db, KxDbObjectIdArray& ids) {
    // Cleared before the database check, so a failed call also leaves the list empty.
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
