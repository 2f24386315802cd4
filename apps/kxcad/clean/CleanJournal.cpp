/*
 * Builds the net list of changes that commands made to one drawing's objects. The base journal
 * keeps a state for each touched object; firstTouched() stores a description under the same id,
 * because name, layer and owner may be out of reach once the object is erased. entries() joins the
 * two by id, folds sub-entity changes into their entity, leaves out what went with an erased owner
 * and sorts the rest. kxcadJournalToJson() turns that list into JSON.
 */
#include "CleanJournal.h"

#include <algorithm>

#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbEntity.h"
#include "db/KxDbProxy.h"
#include "db/KxDbRawObject.h"
#include "db/KxDbSymbolTableRecord.h"
#include "ed/KxEdCommandLine.h"

namespace {
// Gives only what is already in memory: null for a null id and for a stub with no object attached.
const KxDbObject* loadedObject(KxDbObjectId id) {
    KxDbStub* stub = id.stub();
    return stub ? stub->object : nullptr;
}

// Raw and proxy objects carry a DXF name themselves, so they are asked before the class; a proxy
// with an empty name falls through to it.
std::string dxfTypeOf(const KxDbObject* obj) {
    if (auto* raw = dynamic_cast<const KxDbRawTags*>(obj)) return raw->dxfName();
    if (auto* proxy = dynamic_cast<const KxDbProxyOriginalClass*>(obj))
        if (!proxy->originalDxfName().empty()) return proxy->originalDxfName().toUtf8();
    return obj->isA() ? obj->isA()->dxfName().toUtf8() : std::string();
}

const char* changeWord(KxCadChangeJournal::Change c) {
    switch (c) {
        case KxCadChangeJournal::Change::kErased:
            return "erased";
        case KxCadChangeJournal::Change::kModified:
            return "modified";
        case KxCadChangeJournal::Change::kAppended:
            return "appended";
    }
    return "";
}
}  // namespace

void KxCadChangeJournal::firstTouched(const KxDbObject* obj) {
    Described& d = m_described[obj->objectId()];
    d.info.command = KxEdCommandProcessor::instance().activeCommand().toUtf8();
    describe(obj, d);
    // A sub-entity's change is reported as its entity's: know the entity from now on.
    if (d.ownedByEntity) touch(loadedObject(d.owner));
}

// Taken when the object is first seen: an erased object's dictionary entry may be gone later.
void KxCadChangeJournal::describe(const KxDbObject* obj, Described& d) {
    d.info.type = dxfTypeOf(obj);
    d.info.handle = obj->handle().toString().toUtf8();
    if (auto* rec = dynamic_cast<const KxDbSymbolTableRecord*>(obj)) d.info.name = rec->name().toUtf8();
    if (auto* style = dynamic_cast<const KxDbTextStyleTableRecord*>(obj))
        d.info.shapeFile = style->isShapeFile();
    if (auto* ent = dynamic_cast<const KxDbEntity*>(obj)) d.info.layer = ent->layer().toUtf8();
    const KxDbObject* owner = loadedObject(obj->ownerId());
    if (!owner) return;
    d.owner = obj->ownerId();
    if (auto* dict = dynamic_cast<const KxDbDictionary*>(owner)) {
        KxString key;
        if (d.info.name.empty() && dict->nameAt(obj->objectId(), key) == Kxen::eOk)
            d.info.name = key.toUtf8();
    }
    d.ownedByEntity = dynamic_cast<const KxDbEntity*>(owner) != nullptr;
}

void KxCadChangeJournal::erasedOrRestored(const KxDbObject* obj, const State& state) {
    // An erasure replaces the command noted at first touch: a layer modified by one command and
    // then erased by -PURGE is listed under -PURGE. Restoring leaves the command as it is.
    if (state.erased)
        m_described[obj->objectId()].info.command = KxEdCommandProcessor::instance().activeCommand().toUtf8();
}

std::vector<KxCadChangeJournal::Entry> KxCadChangeJournal::entries() const {
    const auto& states = this->states();
    auto erasedOwner = [&](const Described& d) {
        // Owner chains are short (entity → block, vertex → polyline, entry → dictionary → object).
        for (KxDbObjectId owner = d.owner; !owner.isNull();) {
            auto it = states.find(owner);
            if (it == states.end()) return owner.isErased();
            if (it->second.erased) return true;
            owner = m_described.at(owner).owner;
        }
        return false;
    };
    // Net change of each object; sub-entities hand theirs to their entity.
    std::unordered_map<KxDbObjectId, std::pair<const State*, const Described*>> changedEntities;
    std::vector<std::pair<size_t, Entry>> out;
    for (const auto& [id, s] : states) {
        // Each id in states() must have its description by now; at() throws if firstTouched() did
        // not run for it.
        const Described& d = m_described.at(id);
        if (!(s.removed() || s.changed()) || erasedOwner(d)) continue;
        if (d.ownedByEntity) {
            const State& owner = states.at(d.owner);
            // An entity with a change of its own is listed in its own turn of the loop. emplace()
            // keeps one entry per entity, so three moved vertices of a polyline make one
            // "modified".
            if (!owner.erased && !owner.appended && !owner.modified)
                changedEntities.emplace(d.owner, std::make_pair(&owner, &m_described.at(d.owner)));
            continue;
        }
        Entry e = d.info;
        // Erased outranks appended, and appended outranks modified: a new line edited later is
        // still "appended".
        e.change = s.erased ? Change::kErased : s.appended ? Change::kAppended : Change::kModified;
        out.emplace_back(s.order, std::move(e));
    }
    for (const auto& [id, owner] : changedEntities) {
        Entry e = owner.second->info;
        e.change = Change::kModified;
        out.emplace_back(owner.first->order, std::move(e));
    }
    // The hash maps iterate in no useful order; the state's order number restores the sequence.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Entry> result;
    result.reserve(out.size());
    for (auto& [order, e] : out) result.push_back(std::move(e));
    return result;
}

nlohmann::json kxcadJournalToJson(const std::vector<KxCadChangeJournal::Entry>& entries) {
    nlohmann::json list = nlohmann::json::array();
    for (const KxCadChangeJournal::Entry& e : entries) {
        nlohmann::json j = {
            {"change", changeWord(e.change)}, {"command", e.command}, {"type", e.type}, {"handle", e.handle}};
        // Empty fields are left out, and purgeKind() in CleanReport.cpp relies on that: a "layer"
        // key marks an entity.
        if (!e.name.empty()) j["name"] = e.name;
        if (!e.layer.empty()) j["layer"] = e.layer;
        if (e.shapeFile) j["shapeFile"] = true;
        list.push_back(std::move(j));
    }
    return list;
}
