/*
 * Holds the case table for references to a purged object, and the helpers that find what belongs
 * to it. decide() looks at the target's kind first and then at the referrer's, and changes nothing
 * itself: the caller carries out the returned Decision. A default Decision means Clear, so each
 * branch without a better answer returns one. removeXDataOf is the one function here that modifies
 * an object.
 */
#include "db/hardpurge/HardPurgeRules.h"

#include "db/KxDbBlockReference.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbStyles.h"
#include "db/KxDbSymbolTable.h"
#include "db/KxDbSymbolTableRecord.h"
#include "db/KxDbViewport.h"
#include "db/catalog/KxDbHardPurgeClasses.h"

namespace kxdb_hardpurge {
namespace {

Decision redirect(KxDbObjectId to) {
    Decision d;
    // A null or erased default leaves the Decision at Clear, so a reference is not moved onto a
    // dead object.
    if (!to.isNull() && !to.isErased()) {
        d.action = Action::Redirect;
        d.replacement = to;
    }
    return d;
}

KxDbObjectId dictionaryEntry(KxDbObjectId dictId, const wchar_t* key) {
    KxDbObjectPointer<KxDbDictionary> dict(dictId, KxDb::kForRead);
    if (!dict) return KxDbObjectId();
    return dict->getAt(key);
}

// Entities and symbol table records must name a layer, linetype, material or plot style; other
// objects (viewports' frozen-layer lists, filters, states) merely mention one.
bool needsProperty(const KxDbObject* referrer) {
    if (!referrer) return true;  // the header's current objects
    // Has to come before the entity test, which a viewport would pass as well.
    if (KxDbViewport::cast(referrer)) return false;
    return KxDbEntity::cast(referrer) || KxDbSymbolTableRecord::cast(referrer);
}

}  // namespace

Decision decide(KxDbDatabase* db, const KxDbObject* target, const KxDbObject* referrer) {
    const bool fromLayer = referrer && KxDbLayerTableRecord::cast(referrer);
    // A layer is a symbol table record too, so needsProperty alone would accept it; fromLayer
    // makes a layer's reference to another layer a cleared one.
    if (KxDbLayerTableRecord::cast(target))
        return needsProperty(referrer) && !fromLayer ? redirect(db->layerZero()) : Decision();
    if (KxDbLinetypeTableRecord::cast(target)) {
        if (fromLayer) return redirect(db->continuousLinetype());
        // Must precede needsProperty, which accepts any symbol table record and would send a
        // dimension style to ByLayer.
        if (referrer && KxDbDimStyleTableRecord::cast(referrer)) return Decision();
        return needsProperty(referrer) ? redirect(db->byLayerLinetype()) : Decision();
    }
    if (KxDbTextStyleTableRecord::cast(target))
        return redirect(db->getRecordId(KxDbNameTable::TextStyle, L"Standard"));
    if (KxDbDimStyleTableRecord::cast(target))
        return redirect(db->getRecordId(KxDbNameTable::DimStyle, L"Standard"));
    if (KxDbRegAppTableRecord::cast(target)) {
        Decision d;
        // The header carries no extended data, so with a null referrer the action stays Clear.
        if (referrer) d.action = Action::RemoveXData;
        return d;
    }
    if (KxDbBlockTableRecord::cast(target)) {
        auto* ref = referrer ? KxDbBlockReference::cast(referrer) : nullptr;
        // An insert is erased only if the target is the block it inserts; an insert that mentions
        // the block in some other way just loses the reference.
        if (ref && ref->blockTableRecord() == target->objectId() && !kxdbIsSystemObject(ref->objectId())) {
            Decision d;
            d.action = Action::EraseDependent;
            return d;
        }
        return Decision();
    }
    if (KxDbMaterial::cast(target)) {
        if (fromLayer) return redirect(db->globalMaterial());
        return needsProperty(referrer) ? redirect(db->byLayerMaterial()) : Decision();
    }
    // From here the owning dictionary matters: it identifies plot styles and supplies the default
    // entry, so a target without an owner gets a cleared reference.
    const KxDbObjectId owner = target->ownerId();
    if (owner.isNull()) return Decision();
    if (owner == db->plotStyleNameDictionaryId())
        return needsProperty(referrer) ? redirect(dictionaryEntry(owner, L"Normal")) : Decision();
    if (KxDbMlineStyle::cast(target) || KxDbNamedStyle::cast(target))
        return redirect(dictionaryEntry(owner, L"Standard"));
    return Decision();
}

// For a block B owning E1 and E2, with an extension dictionary D on E1, out becomes B, E1, E2, D.
void ownershipTree(KxDbObjectId id, std::vector<KxDbObjectId>& out) {
    out.clear();
    out.push_back(id);
    std::vector<KxDbObjectId> members;
    // Breadth first over `out` itself; ownership is a tree, the bound guards a broken one.
    for (size_t i = 0; i < out.size() && out.size() < 50'000'000; ++i) {
        KxDbObjectPointer<KxDbObject> obj(out[i], KxDb::kForRead, true);
        // An id that cannot be opened stays in out but contributes no members.
        if (!obj) continue;
        members.clear();
        obj->getOwnedObjects(members);
        for (KxDbObjectId m : members)
            if (!m.isNull()) out.push_back(m);
        if (!obj->extensionDictionary().isNull()) out.push_back(obj->extensionDictionary());
    }
}

bool isNamedObject(KxDbDatabase* db, const KxDbObject* obj) {
    if (!obj || KxDbEntity::cast(obj)) return false;
    if (KxDbSymbolTableRecord::cast(obj)) return true;
    const KxDbObjectId owner = obj->ownerId();
    // Entries must sit exactly one level down: a style inside a style dictionary qualifies, while
    // that dictionary itself, owned directly by the named-objects dictionary, does not.
    if (owner.isNull() || owner == db->namedObjectsDictionaryId()) return false;
    KxDbObjectPointer<KxDbDictionary> dict(owner, KxDb::kForRead, true);
    return dict && dict->ownerId() == db->namedObjectsDictionaryId();
}

bool removeXDataOf(KxDbObject* obj, KxDbObjectId regApp) {
    const KxDbDxfTags* xdata = obj->xData();
    if (!xdata) return false;
    KxDbDxfTags kept;
    bool inTarget = false, removed = false;
    for (const KxDbDxfTag& t : *xdata) {
        // Code 1001 opens an application's section, which runs to the next 1001. With sections
        // 1001 A, 1000, 1001 B, 1070 and regApp A, the first two tags go and the last two are
        // kept.
        if (t.code == 1001) inTarget = t.asId() == regApp;
        if (inTarget)
            removed = true;
        else
            kept.push_back(t);
    }
    // Written back only after a removal, so an object without that application's data is not
    // modified.
    if (removed) obj->setXData(std::move(kept));
    return removed;
}

}  // namespace kxdb_hardpurge
