/*
 * Builds the texts under which drawing objects are shown: class names, item names, block names,
 * sizes and layer states. A class name is sought in several sources in turn, from localized texts
 * down to the raw class name. An anonymous block is described by what uses it or what it was
 * generated from, and both getBlockName() and getObjectName() prefer that description to the plain
 * name. Localized names and table texts are kept in static storage between calls.
 */
#include <cinttypes>
#include <cstdio>
#include <map>
#include <mutex>

#include "db/KxDbBlockReference.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbEntityData.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbLayout.h"
#include "db/KxDbProxy.h"
#include "db/KxDbRelationGraph.h"
#include "db/KxDbSymbolTable.h"
#include "db/KxResBuf.h"
#include "db/catalog/KxDbHardPurgeClasses.h"
#include "ed/KxEdFormat.h"
#include "frame/KxPurgeResources.h"
#include "hardpurge/KxPurgeHardDbUtil.h"
#include "hardpurge/NamingTexts.h"
#include "hardpurge/ObjectNamingTextIds.h"

using namespace kxpurge::naming;

namespace {

// Extended data that ties an anonymous block to the dynamic block it was generated from.
const KxString g_blockRepAppName(L"KxDbBlockRepBTag");

// A null class counts as not derived, so callers can pass the result of objectClass() without
// testing it.
bool derives(const KxRxClass* cls, const KxRxClass* base) {
    return cls && cls->isDerivedFrom(base);
}

KxString text(unsigned int id) {
    return loadKxPurgeResourceString(id);
}

// Localized names by class, computed once per class (block references excepted).
std::map<const KxRxClass*, KxString>& localizedNameCache() {
    static std::map<const KxRxClass*, KxString> cache;
    return cache;
}

// DXF names that have a display name of the module's own. A row's text is loaded on its first
// match and again while it is empty.
struct DxfNameRow {
    const wchar_t* dxfName;
    unsigned int textId;
};
constexpr DxfNameRow kDxfNameRows[] = {
    {L"INSERT", kxpurge::text::kNameBlockReference},
    {L"VIEWPORT", kxpurge::text::kNameViewport},
    {L"DIMSTYLE", kxpurge::text::kNameDimensionStyle},
    {L"MLEADERSTYLE", kxpurge::text::kNameMultileaderStyle},
    {L"LTYPE", kxpurge::text::kNameLinetype},
    {L"KXDBDETAILVIEWSTYLE", kxpurge::text::kNameDetailViewStyle},
    {L"KXDBSECTIONVIEWSTYLE", kxpurge::text::kNameSectionViewStyle},
    {L"TABLESTYLE", kxpurge::text::kNameTableStyle},
    {L"LAYER", kxpurge::text::kNameLayer},
    {L"STYLE", kxpurge::text::kNameTextStyle},
    {L"BLOCK_RECORD", kxpurge::text::kNameBlock},
    {L"KXDBVIEWREPBLOCKREFERENCE", kxpurge::text::kNameDrawingViewBlockReference},
    {L"KXDBVIEWREP", kxpurge::text::kNameDrawingView},
    {L"MLINESTYLE", kxpurge::text::kNameMultilineStyle},
    {L"LAYOUT", kxpurge::text::kNameLayout},
    {L"KXDBPOINTCLOUDEX", kxpurge::text::kNamePointCloud},
};
constexpr size_t kDxfNameRowCount = sizeof(kDxfNameRows) / sizeof(kDxfNameRows[0]);

KxString dxfNameTableText(const KxString& dxfName) {
    // Runs parallel to kDxfNameRows: slot i holds the loaded text of row i.
    static KxString slots[kDxfNameRowCount];
    const KxString name = dxfName.empty() ? text(kEmptyDxfName) : dxfName;
    for (size_t i = 0; i < kDxfNameRowCount; ++i) {
        if (!kxutEqualNoCase(name, kDxfNameRows[i].dxfName)) continue;
        if (slots[i].empty()) slots[i] = text(kDxfNameRows[i].textId);
        return slots[i];
    }
    return KxString();
}

KxString propertyText(KxDbObjectId id) {
    KxDbObjectPointer<KxDbObject> obj(id, KxDb::kForRead, true);
    if (!obj) return KxString();
    return KxPurgeHardDbUtil::rxValueToString(KxPurgeHardDbUtil::getObjProp(obj.object(), L"LocalizedName"));
}

// The proxy's own class would say nothing about the object it stands for, so the name comes from
// the original class, followed by the qualifier in brackets.
template <typename Proxy>
KxString proxyClassName(KxDbObjectId id, unsigned int qualifier) {
    KxDbObjectPointer<Proxy> proxy(id, KxDb::kForRead, true);
    if (!proxy) return KxString();
    return proxy->originalClassName() + L" (" + text(qualifier) + L")";
}

// The record is opened even when erased, and the flag then decides whether an erased record still
// gives its name.
KxString recordName(KxDbObjectId id, bool evenWhenErased) {
    KxDbObjectPointer<KxDbSymbolTableRecord> rec(id, KxDb::kForRead, true);
    if (!rec || (!evenWhenErased && rec->isErased())) return KxString();
    KxString name;
    rec->getName(name);
    return name;
}

// Lower-case hexadecimal without prefix or leading zeros: a handle value of 0x2AF gives "2af". A
// 64-bit value needs at most 16 digits, which fit the buffer.
KxString handleText(KxDbObjectId id) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%" PRIx64, static_cast<uint64_t>(id.handle().value()));
    return KxString::fromUtf8(buf);
}

// The one non-layout block that holds every reference to `blockId`, or null.
KxDbObjectId containingBlock(KxDbObjectId blockId) {
    KxDbObjectIdArray refs;
    {
        KxDbObjectPointer<KxDbBlockTableRecord> block(blockId, KxDb::kForRead, true);
        if (!block) return KxDbObjectId();
        block->getBlockReferenceIds(refs, true, false);
    }
    if (refs.isEmpty()) return KxDbObjectId();
    KxDbObjectId candidate;
    // The first reference sets the candidate and every later one must have the same owner. Owners
    // A, A, A give A, while A, A, B give null. The layout test on the first owner is enough,
    // because a different owner ends the search anyway.
    for (int i = 0; i < refs.length(); ++i) {
        KxDbObjectPointer<KxDbBlockReference> ref(refs[i], KxDb::kForRead, true);
        // One unreadable reference makes the answer null, since the result has to hold for all of
        // them.
        if (!ref) return KxDbObjectId();
        const KxDbObjectId owner = ref->ownerId();
        if (i == 0) {
            candidate = owner;
            KxDbObjectPointer<KxDbBlockTableRecord> holder(candidate, KxDb::kForRead, true);
            if (holder && holder->isLayout()) return KxDbObjectId();
        } else if (owner != candidate) {
            return KxDbObjectId();
        }
    }
    return candidate;
}

}  // namespace

KxString KxPurgeHardDbUtil::rxValueToString(const KxRxValue& value) {
    wchar_t buffer[260];
    // Terminated up front, so a conversion that writes nothing gives an empty text.
    buffer[0] = L'\0';
    value.toString(buffer, 260, 0);
    return KxString(buffer);
}

KxRxValue KxPurgeHardDbUtil::getObjProp(const KxRxObject* object, const KxString& propertyName) {
    const KxRxMember* member = KxRxMemberQueryEngine::theEngine()->find(
        object, propertyName.c_str(), KxRxMemberQueryEngine::defaultContext());
    const KxRxProperty* property = KxRxProperty::cast(member);
    KxRxValue value;
    // On failure a fresh empty value is returned, not the one getValue() may have touched. A name
    // that does not lead to a property ends the same way.
    if (!property || property->getValue(object, value) != Kxen::eOk) return KxRxValue();
    return value;
}

KxString KxPurgeHardDbUtil::getObjLocalizedName(KxDbObjectId id) {
    if (id.isNull()) return KxString();
    const KxRxClass* cls = id.objectClass();
    if (!cls) return KxString();
    // Block references are asked one by one, because their name can depend on the object and not
    // just on the class; a cached name would be wrong for the next one.
    if (derives(cls, KxDbBlockReference::desc())) return propertyText(id);
    auto& cache = localizedNameCache();
    auto it = cache.find(cls);
    if (it != cache.end()) return it->second;
    KxString name = propertyText(id);
    // An empty name is not cached. Otherwise one unreadable object would leave its whole class
    // without a localized name for the rest of the session.
    if (!name.empty()) cache.emplace(cls, name);
    return name;
}

KxString KxPurgeHardDbUtil::getLocalizedObjectClassName(KxDbObjectId id) {
    const KxRxClass* cls = id.objectClass();
    if (!cls) return KxString();
    // Proxies are handled before the general lookup and return directly, so an unreadable proxy
    // gives an empty text and not a class name from the fallbacks below.
    if (derives(cls, KxDbProxyObject::desc()))
        return proxyClassName<KxDbProxyObject>(id, kProxyObjectQualifier);
    if (derives(cls, KxDbProxyEntity::desc()))
        return proxyClassName<KxDbProxyEntity>(id, kProxyEntityQualifier);
    KxString name = getObjLocalizedName(id);
    if (!name.empty()) return name;
    // From here on the names depend on the class alone: first the module's own text, then the DXF
    // name as it stands, and the class name only when the DXF name is empty.
    name = dxfNameTableText(cls->dxfName());
    if (!name.empty()) return name;
    if (!cls->dxfName().empty()) return cls->dxfName();
    return cls->name();
}

KxString KxPurgeHardDbUtil::getBlockRefLocalizedName(KxDbObjectId blockReferenceId) {
    KxString name = getObjLocalizedName(blockReferenceId);
    // The plain block-reference name tells the user nothing special, so it is reported as empty,
    // like a name that could not be read.
    if (name.empty() || name == text(kBlockReferenceName)) return KxString();
    return name;
}

KxString KxPurgeHardDbUtil::getObjectItemName(KxDbObjectId id, bool includeBlockBeginEnd,
                                              bool handleWhenEmpty) {
    if (id.isNull()) return text(kNullItemName);
    const KxRxClass* cls = id.objectClass();
    // This return and the one for symbol tables come before the handle fallback, so these objects
    // stay unnamed even when handleWhenEmpty is set.
    if (!includeBlockBeginEnd && (derives(cls, KxDbBlockBegin::desc()) || derives(cls, KxDbBlockEnd::desc())))
        return KxString();
    if (derives(cls, KxDbSymbolTable::desc())) return KxString();
    KxString name;
    if (derives(cls, KxDbSymbolTableRecord::desc())) {
        name = recordName(id, true);
    } else {
        // An object that is not a symbol table record does not know its own name; the dictionary
        // that owns it does. The inner scope closes the object before its owner is opened. An
        // owner that is no dictionary leaves the name empty.
        KxDbObjectId owner;
        {
            KxDbObjectPointer<KxDbObject> obj(id, KxDb::kForRead, true);
            if (obj) owner = obj->ownerId();
        }
        KxDbObjectPointer<KxDbDictionary> dict(owner, KxDb::kForRead, true);
        if (dict && dict->nameAt(id, name) != Kxen::eOk) name.clear();
    }
    // The handle in brackets still tells unnamed objects apart: handle 0x1F gives "[1f]".
    if (handleWhenEmpty && name.empty()) name = L"[" + handleText(id) + L"]";
    return name;
}

KxDbObjectId KxPurgeHardDbUtil::getOriginalDynamicBlockId(KxDbObjectId blockId) {
    KxDbObjectPointer<KxDbBlockTableRecord> block(blockId, KxDb::kForRead, true);
    if (!block || !block->isAnonymous()) return KxDbObjectId();
    KxResBuf* xdata = kxdbGetXData(block.object(), g_blockRepAppName.c_str());
    KxDbObjectId result;
    // The link is accepted only as three entries in this order: the application name (1001), an
    // integer (1070) equal to 1, and a handle (1005). Each pointer is null when the chain ends
    // early, and any deviation gives a null id.
    const KxResBuf* app = xdata;
    const KxResBuf* flag = app ? app->rbnext : nullptr;
    const KxResBuf* handle = flag ? flag->rbnext : nullptr;
    if (app && app->restype == 1001 && flag && flag->restype == 1070 && flag->resval.rint == 1 && handle &&
        handle->restype == 1005) {
        // A handle is unique only within its drawing, so the block's own database comes first and
        // the working one is just the fallback.
        KxDbDatabase* db =
            block->database() ? block->database() : kxdbHostApplicationServices()->workingDatabase();
        const wchar_t* handleText = handle->resval.rstring;
        KxDbHandle h;
        if (db && handleText && std::wstring_view(handleText) != L"0" &&
            KxDbHandle::fromString(handleText, h) && !h.isNull()) {
            KxDbObjectId found;
            if (db->getKxDbObjectId(found, false, h) == Kxen::eOk) result = found;
        }
    }
    // handleText points into this chain, so the chain may be released only after the handle has
    // been resolved.
    if (xdata) kxutRelRb(xdata);
    return result;
}

bool KxPurgeHardDbUtil::isAssociativeArrayBlock(const KxDbObjectId& blockId) {
    KxDbObjectIdArray actions;
    {
        KxDbObjectPointer<KxDbBlockTableRecord> block(blockId, KxDb::kForRead, true);
        if (!block) return false;
        if (KxDbAssocAction::getActionsDependentOnObject(block.object(), false, true, actions) != Kxen::eOk)
            return false;
    }
    // The block is closed by now; the class of each action's body is read from its id. One array
    // body among the actions is enough.
    for (const KxDbObjectId& action : actions)
        if (derives(KxDbAssocAction::actionBody(action).objectClass(), KxDbAssocArrayActionBody::desc()))
            return true;
    return false;
}

KxString KxPurgeHardDbUtil::getRealObjectNameReferenceToAnonymousBlock(const KxDbObjectRelationGraph* graph,
                                                                       KxDbObjectId blockId) {
    // When all references to the block sit in one other block, that container is examined in its
    // place: its dynamic source, array action or referrer explains the block. The base name in the
    // result stays that of blockId itself.
    const KxDbObjectId container = containingBlock(blockId);
    const KxDbObjectId working = container.isNull() ? blockId : container;
    {
        KxDbObjectPointer<KxDbBlockTableRecord> block(working, KxDb::kForRead, true);
        // An id that is no block table record fails to open here and gives an empty text, which is
        // why getObjectName() can pass ids of any kind.
        if (!block || !block->isAnonymous() || block->isErased()) return KxString();
    }
    const KxString baseName = recordName(blockId, false);
    const KxString leadIn = container.isNull() ? KxString() : text(kInsideBlockLeadIn) + L" ";

    const KxDbObjectId source = getOriginalDynamicBlockId(working);
    if (!source.isNull())
        return baseName + L" (" + text(kDynamicBlockLeadIn) + getObjectItemName(source, false, false) + L")";
    if (isAssociativeArrayBlock(working))
        return baseName + L" (" + leadIn + text(kAssociativeArrayOwner) + L")";
    // Without a graph only the dynamic block and array answers above are possible.
    if (!graph) return KxString();
    KxDbObjectIdArray referrers;
    graph->getObjectsReferTo(working, kHardPointerId, referrers);
    // Only a single referrer identifies the block. With none there is nothing to name, and with
    // two or more the choice would be arbitrary.
    if (referrers.length() != 1 || !derives(referrers[0].objectClass(), KxDbEntity::desc()))
        return KxString();
    KxString label = getLocalizedObjectClassName(referrers[0]);
    const KxString item = getObjectItemName(referrers[0], false, false);
    // For a block *D3 whose referrer is labelled Dimension, the result is "*D3 (Dimension)", or
    // "*D3 (Dimension:Item)" if the referrer has the item name Item.
    if (!item.empty()) label += L":" + item;
    return baseName + L" (" + leadIn + label + L")";
}

bool KxPurgeHardDbUtil::hasRealEntityReferenceToAnonymousBlock(const KxDbObjectRelationGraph* graph,
                                                               KxDbObjectId blockId) {
    // Tests the same text that the naming methods show, so the answer cannot disagree with the
    // displayed name.
    return !getRealObjectNameReferenceToAnonymousBlock(graph, blockId).empty();
}

KxString KxPurgeHardDbUtil::getBlockName(const KxDbObjectRelationGraph* graph, KxDbObjectId blockId) {
    KxString name;
    {
        KxDbObjectPointer<KxDbBlockTableRecord> block(blockId, KxDb::kForRead, true);
        if (!block || block->isLayout()) return KxString();
        block->getName(name);
    }
    // The owner text already begins with the block's own name, so it replaces the name and is not
    // appended to it.
    KxString owner = getRealObjectNameReferenceToAnonymousBlock(graph, blockId);
    return owner.empty() ? name : owner;
}

KxString KxPurgeHardDbUtil::getObjectName(const KxDbObjectRelationGraph* graph, KxDbObjectId id) {
    KxString owner = getRealObjectNameReferenceToAnonymousBlock(graph, id);
    // Item names are requested without the handle fallback, so the result can be empty.
    return owner.empty() ? getObjectItemName(id, false, false) : owner;
}

KxString KxPurgeHardDbUtil::getRoundSizeStr(int size) {
    if (size == 0) return KxString();
    // The argument type must match the format text: the kilo format takes a double, the other an
    // int. 999 is shown as it is, while 1500 is passed on as 1.5.
    if (size >= 1000) return kxutFormat(text(kSizeKiloFormat).c_str(), size / 1000.0);
    return kxutFormat(text(kSizeFormat).c_str(), size);
}

KxString KxPurgeHardDbUtil::getLayerStatusStr(KxDbObjectId layerId) {
    KxDbObjectPointer<KxDbLayerTableRecord> layer(layerId, KxDb::kForRead, true);
    if (!layer) return KxString();
    // Frozen wins over off, and the lock is added to whichever state was chosen: a layer that is
    // frozen, off and locked reads as frozen plus the locked suffix.
    KxString status = text(layer->isFrozen() ? kLayerFrozen : layer->isOff() ? kLayerOff : kLayerOn);
    if (layer->isLocked()) status += text(kLayerLockedSuffix);
    return status;
}

bool KxPurgeHardDbUtil::isAnonymousBlock(KxDbObjectId blockId) {
    KxDbObjectPointer<KxDbBlockTableRecord> block(blockId, KxDb::kForRead, true);
    return block && block->isAnonymous();
}

bool KxPurgeHardDbUtil::isLayoutBlock(KxDbObjectId blockId, KxString& layoutName, KxDbObjectId& layoutId) {
    KxDbObjectId layout;
    {
        KxDbObjectPointer<KxDbBlockTableRecord> block(blockId, KxDb::kForRead, true);
        if (!block || !block->isLayout()) return false;
        layout = block->getLayoutId();
    }
    // The id is set before the layout is opened. When the layout's name cannot be read the method
    // still returns true and leaves layoutName as the caller passed it; on false both outputs are
    // untouched.
    layoutId = layout;
    KxDbObjectPointer<KxDbLayout> layoutObj(layout, KxDb::kForRead, true);
    KxString name;
    if (layoutObj && layoutObj->getLayoutName(name) == Kxen::eOk) layoutName = name;
    return true;
}
