/*
 * Decides which objects a purge must leave alone, and defines the catalog classes with their DXF
 * descriptions. The hard-purge extension, attached to KxDbObject at load time, forwards to
 * kxdbIsSystemObject, which compares ids first and opens the object only when none matches.
 * Associative actions store the ids they depend on, and a cached scan of the database turns those
 * lists around to find the actions for a given object. Two static objects do the installing and
 * registering while the library loads.
 */
#include "db/catalog/KxDbHardPurgeClasses.h"

#include <unordered_map>

#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbLayout.h"
#include "db/KxDbStyles.h"
#include "db/KxDbSymbolTable.h"
#include "db/catalog/KxDbCatalogServices.h"

KX_RX_DEFINE_MEMBERS(KxDbObjectHardPurgePE, KxRxObject, nullptr, nullptr)

namespace {

template <typename T>
KxRxObject* create() {
    return new T;
}

bool isStandardName(const KxString& name) {
    return kxutEqualNoCase(name, L"Standard");
}

// The name of a style kept by key in a dictionary, or the record's own name.
KxString styleName(KxDbObject* obj) {
    if (auto* rec = KxDbSymbolTableRecord::cast(obj)) return rec->name();
    if (auto* ml = KxDbMlineStyle::cast(obj)) return ml->name();
    if (auto* named = KxDbNamedStyle::cast(obj)) return named->name();
    return KxString();
}

// Standard objects are installed once, when the library is loaded.
struct InstallDefaultPE {
    InstallDefaultPE() {
        // This code owns whatever pointer addX hands back and deletes it; a null there is
        // harmless.
        delete KxDbObject::desc()->addX(KxDbObjectHardPurgePE::desc(), new KxDbObjectHardPurgePE);
    }
} g_installDefaultPE;

}  // namespace

// Virtual so that an extension attached to a more specific class can answer differently; the
// default is the shared function below.
bool KxDbObjectHardPurgePE::isSystemObject(KxDbObjectId id) const {
    return kxdbIsSystemObject(id);
}

bool kxdbIsSystemObject(KxDbObjectId id) {
    KxDbDatabase* db = id.database();
    if (!db || !id.isValid()) return false;
    // These objects are known by id, so they are settled without opening anything. Whatever passes
    // this point is judged by its class, owner or name.
    if (id == db->namedObjectsDictionaryId() || id == db->layerZero() || id == db->modelSpaceId() ||
        id == db->paperSpaceId() || id == db->byLayerLinetype() || id == db->byBlockLinetype() ||
        id == db->continuousLinetype() || id == db->byLayerMaterial() || id == db->byBlockMaterial() ||
        id == db->globalMaterial())
        return true;
    KxDbObjectPointer<KxDbObject> obj(id, KxDb::kForRead, true);
    // An object that cannot be opened counts as not being a system object, so false does not prove
    // that the object was examined.
    if (!obj) return false;
    if (KxDbSymbolTable::cast(obj.object()) || KxDbLayout::cast(obj.object())) return true;
    // The dictionaries held by the named-objects dictionary.
    if (KxDbDictionary::cast(obj.object()) && obj->ownerId() == db->namedObjectsDictionaryId()) return true;
    // Settles every block record here: layout blocks beyond the two matched by id are kept, and
    // all other blocks are ordinary.
    if (auto* block = KxDbBlockTableRecord::cast(obj.object())) return block->isLayout();
    // Layer "0" was already matched by id, so only the DEFPOINTS name is left to test.
    if (auto* layer = KxDbLayerTableRecord::cast(obj.object()))
        return KxDbSymbolUtilities::servicesPtr106()->isLayerDefpointsName(layer->name().c_str());
    // Only the entry named Standard is protected, in any case: "STANDARD" gives true, a text style
    // named "Notes" gives false.
    if (KxDbTextStyleTableRecord::cast(obj.object()) || KxDbDimStyleTableRecord::cast(obj.object()) ||
        KxDbMlineStyle::cast(obj.object()) || KxDbTableStyle::cast(obj.object()) ||
        KxDbMLeaderStyle::cast(obj.object()))
        return isStandardName(styleName(obj.object()));
    // A plot style is recognised by the key its owner dictionary files it under, so the dictionary
    // is opened to look up that key. If it cannot be opened or has no key for the id, the answer
    // is false.
    if (obj->ownerId() == db->plotStyleNameDictionaryId()) {
        KxDbObjectPointer<KxDbDictionary> dict(obj->ownerId(), KxDb::kForRead, true);
        KxString key;
        return dict && dict->nameAt(id, key) == Kxen::eOk && kxutEqualNoCase(key, L"Normal");
    }
    return false;
}

// ---- associative actions ----

struct KxDbAssocActionDxf {
    // Called with one tag at a time, so three 331 tags append three ids in the order read.
    // Returning false leaves the tag unclaimed. The unchecked cast holds only while this hook is
    // used in the KxDbAssocAction description alone.
    static bool in(KxDbObject* obj, const KxDbDxfTag& tag) {
        if (tag.code != 331 || !tag.isId()) return false;
        static_cast<KxDbAssocAction*>(obj)->m_dependsOn.push_back(tag.asId());
        return true;
    }
    // Writes one 331 tag per entry in stored order, so order and repeats survive writing and
    // reading back.
    static void out(const KxDbObject* obj, KxDbDxfTags& tags) {
        for (KxDbObjectId id : static_cast<const KxDbAssocAction*>(obj)->m_dependsOn)
            tags.emplace_back(331, id);
    }
    static const KxDbDxfClass* describe() {
        static const KxDbDxfClass cls = [] {
            KxDbDxfField body = kxdbDxfField<&KxDbAssocAction::m_body, KxDbDxfType::Pointer>(360);
            body.refType = kHardOwnershipRef;
            KxDbDxfField deps;
            deps.code = 331;
            // The dependency list has a variable length, so it goes through the in and out hooks,
            // while the single body id maps directly to its member.
            deps.type = KxDbDxfType::Custom;
            deps.refType = kSoftPointerRef;
            deps.custom.in = &in;
            deps.custom.out = &out;
            return KxDbDxfClass::derive(nullptr, L"KXDBASSOCACTION", {{L"KxDbAssocAction", {body, deps}}});
        }();
        return &cls;
    }
};

KX_RX_DEFINE_MEMBERS(KxDbAssocAction, KxDbObject, &create<KxDbAssocAction>, L"KXDBASSOCACTION")
const KxDbDxfClass* KxDbAssocAction::classDxf() {
    return KxDbAssocActionDxf::describe();
}
const KxDbDxfClass* KxDbAssocAction::dxfClass() const {
    return classDxf();
}

void KxDbAssocAction::setActionBody(KxDbObjectId body) {
    // The object must be open for write; the check comes before the member changes.
    assertWriteEnabled();
    m_body = body;
}

// Repeated ids are kept here; the scan in getActionsDependentOnObject drops the repeats.
void KxDbAssocAction::addDependentOnObject(KxDbObjectId id) {
    assertWriteEnabled();
    m_dependsOn.push_back(id);
}

KxDbObjectId KxDbAssocAction::actionBody(KxDbObjectId actionId) {
    KxDbObjectPointer<KxDbAssocAction> action(actionId, KxDb::kForRead);
    return action ? action->actionBody() : KxDbObjectId();
}

// Results are appended and actionIds is not cleared, so a caller can collect the actions of
// several objects in one array. An object without actions adds nothing and still gives eOk.
Kxen::ErrorStatus KxDbAssocAction::getActionsDependentOnObject(const KxDbObject* obj, bool, bool,
                                                               KxDbObjectIdArray& actionIds) {
    if (!obj || !obj->database()) return Kxen::eInvalidInput;
    // One scan lists the actions of every object they depend on; asked object after object (the
    // owners of thousands of anonymous blocks), the answers then cost a look-up each.
    struct ActionsByObject : KxDbScanCache {
        std::unordered_map<KxDbStub*, std::vector<KxDbObjectId>> map;
    };
    KxDbDatabase* db = obj->database();
    const auto& byObject = db->scanCache<ActionsByObject>([db](ActionsByObject& cache) {
        KxRxClass* actionClass = KxDbAssocAction::desc();
        db->forEachId([&](KxDbObjectId id) {
            if (id.isErased() || !id.objectClass() || !id.objectClass()->isDerivedFrom(actionClass)) return;
            // The object may be the one that is open: read the action straight from its stub.
            const auto* action = static_cast<const KxDbAssocAction*>(id.stub()->object);
            for (KxDbObjectId dep : action->m_dependsOn) {
                std::vector<KxDbObjectId>& actions = cache.map[dep.stub()];
                // Comparing with the last entry is enough, because all dependencies of one action
                // are handled in a row. An action A listing X, Y, X gives X: [A] and Y: [A], as
                // the second X finds A at the back.
                if (actions.empty() || actions.back() != id) actions.push_back(id);
            }
        });
    }).map;
    auto it = byObject.find(obj->objectId().stub());
    if (it != byObject.end())
        for (KxDbObjectId id : it->second) actionIds.append(id);
    return Kxen::eOk;
}

namespace {
const KxDbDxfClass* plainDescription(const wchar_t* dxfName, const wchar_t* marker) {
    // Allocated once for each class and held by a static pointer in classDxf, so it is never
    // freed. The empty braces mean a marker without fields.
    return new KxDbDxfClass(KxDbDxfClass::derive(nullptr, dxfName, {{marker, {}}}));
}
}  // namespace

// CLASS serves both as the type and, turned into a wide string, as the subclass marker, so
// renaming a class also changes the marker in its DXF data. PARENT must name the real base class,
// since isDerivedFrom tests rely on the registered parent.
#define KX_DEFINE_PLAIN_CATALOG_CLASS(CLASS, PARENT, DXF)                   \
    KX_RX_DEFINE_MEMBERS(CLASS, PARENT, &create<CLASS>, DXF)                \
    const KxDbDxfClass* CLASS::classDxf() {                                 \
        static const KxDbDxfClass* cls = plainDescription(DXF, L## #CLASS); \
        return cls;                                                         \
    }                                                                       \
    const KxDbDxfClass* CLASS::dxfClass() const {                           \
        return classDxf();                                                  \
    }

KX_DEFINE_PLAIN_CATALOG_CLASS(KxDbAssocActionBody, KxDbObject, L"KXDBASSOCACTIONBODY")
KX_DEFINE_PLAIN_CATALOG_CLASS(KxDbAssocArrayActionBody, KxDbAssocActionBody, L"KXDBASSOCARRAYACTIONBODY")
KX_DEFINE_PLAIN_CATALOG_CLASS(KxDbShPrimitive, KxDbObject, L"KXDBSHPRIMITIVE")
KX_DEFINE_PLAIN_CATALOG_CLASS(KxDbDynamicBlockPurgePreventer, KxDbObject, L"KXDBDYNAMICBLOCKPURGEPREVENTER")
KX_DEFINE_PLAIN_CATALOG_CLASS(KxDbAssocViewStyleActionParam, KxDbObject, L"KXDBASSOCVIEWSTYLEACTIONPARAM")

// ---- block representation data ----

struct KxDbBlockRepresentationDataDxf {
    static const KxDbDxfClass* describe() {
        static const KxDbDxfClass cls = [] {
            KxDbDxfField block =
                kxdbDxfField<&KxDbBlockRepresentationData::m_block, KxDbDxfType::Pointer>(340);
            // A reference without ownership, unlike the 360 body of an action: the block belongs
            // to something else.
            block.refType = kHardPointerRef;
            return KxDbDxfClass::derive(nullptr, L"KXDBBLOCKREPRESENTATIONDATA",
                                        {{L"KxDbBlockRepresentationData", {block}}});
        }();
        return &cls;
    }
};

KX_RX_DEFINE_MEMBERS(KxDbBlockRepresentationData, KxDbObject, &create<KxDbBlockRepresentationData>,
                     L"KXDBBLOCKREPRESENTATIONDATA")
const KxDbDxfClass* KxDbBlockRepresentationData::classDxf() {
    return KxDbBlockRepresentationDataDxf::describe();
}
const KxDbDxfClass* KxDbBlockRepresentationData::dxfClass() const {
    return classDxf();
}

void KxDbBlockRepresentationData::setBlockId(KxDbObjectId block) {
    assertWriteEnabled();
    m_block = block;
}

// Registered with the library so that the classes are found by name before first use.
namespace {
// The desc() calls are made for their effect and the results dropped. They run during static
// initialization, so they must not rely on statics of other source files being ready.
struct RegisterCatalogClasses {
    RegisterCatalogClasses() {
        KxDbAssocAction::desc();
        KxDbAssocArrayActionBody::desc();
        KxDbBlockRepresentationData::desc();
        KxDbShPrimitive::desc();
        KxDbDynamicBlockPurgePreventer::desc();
        KxDbAssocViewStyleActionParam::desc();
    }
} g_registerCatalogClasses;
}  // namespace
