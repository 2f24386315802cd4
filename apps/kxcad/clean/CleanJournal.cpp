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
const KxDbObject* loadedObject(KxDbObjectId id) {
    KxDbStub* stub = id.stub();
    return stub ? stub->object : nullptr;
}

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

KxCadChangeJournal::KxCadChangeJournal(KxDbDatabase* db) : m_db(db) {
    if (m_db) m_db->addReactor(this);
}

KxCadChangeJournal::~KxCadChangeJournal() {
    if (m_db) m_db->removeReactor(this);
}

void KxCadChangeJournal::goodbye(const KxDbDatabase* db) {
    if (db == m_db) m_db = nullptr;
}

KxCadChangeJournal::State& KxCadChangeJournal::stateOf(const KxDbObject* obj) {
    auto [it, added] = m_states.try_emplace(obj->objectId());
    State& s = it->second;
    if (added) {
        s.order = m_states.size();
        s.info.command = KxEdCommandProcessor::instance().activeCommand().toUtf8();
        describe(obj, s);
        // A sub-entity's change is reported as its entity's: know the entity from now on.
        if (s.ownedByEntity) stateOf(loadedObject(s.owner));
    }
    return s;
}

// Taken when the object is first seen: an erased object's dictionary entry may be gone later.
void KxCadChangeJournal::describe(const KxDbObject* obj, State& s) {
    s.info.type = dxfTypeOf(obj);
    s.info.handle = obj->handle().toString().toUtf8();
    if (auto* rec = dynamic_cast<const KxDbSymbolTableRecord*>(obj)) s.info.name = rec->name().toUtf8();
    if (auto* style = dynamic_cast<const KxDbTextStyleTableRecord*>(obj))
        s.info.shapeFile = style->isShapeFile();
    if (auto* ent = dynamic_cast<const KxDbEntity*>(obj)) s.info.layer = ent->layer().toUtf8();
    const KxDbObject* owner = loadedObject(obj->ownerId());
    if (!owner) return;
    s.owner = obj->ownerId();
    if (auto* dict = dynamic_cast<const KxDbDictionary*>(owner)) {
        KxString key;
        if (s.info.name.empty() && dict->nameAt(obj->objectId(), key) == Kxen::eOk)
            s.info.name = key.toUtf8();
    }
    s.ownedByEntity = dynamic_cast<const KxDbEntity*>(owner) != nullptr;
}

void KxCadChangeJournal::objectAppended(const KxDbDatabase*, const KxDbObject* obj) {
    stateOf(obj).appended = true;
}

void KxCadChangeJournal::objectModified(const KxDbDatabase*, const KxDbObject* obj) {
    State& s = stateOf(obj);
    if (!s.appended) s.modified = true;
}

void KxCadChangeJournal::objectErased(const KxDbDatabase*, const KxDbObject* obj, bool pErased) {
    State& s = stateOf(obj);
    s.erased = pErased;
    if (pErased) s.info.command = KxEdCommandProcessor::instance().activeCommand().toUtf8();
}

std::vector<KxCadChangeJournal::Entry> KxCadChangeJournal::entries() const {
    auto erasedOwner = [&](const State& s) {
        // Owner chains are short (entity → block, vertex → polyline, entry → dictionary → object).
        for (KxDbObjectId owner = s.owner; !owner.isNull();) {
            auto it = m_states.find(owner);
            if (it == m_states.end()) return owner.isErased();
            if (it->second.erased) return true;
            owner = it->second.owner;
        }
        return false;
    };
    // Net change of each object; sub-entities hand theirs to their entity.
    std::unordered_map<KxDbObjectId, const State*> changedEntities;
    std::vector<std::pair<size_t, Entry>> out;
    for (const auto& [id, s] : m_states) {
        bool net = s.erased ? !s.appended : (s.appended || s.modified);
        if (!net || erasedOwner(s)) continue;
        if (s.ownedByEntity) {
            const State& owner = m_states.at(s.owner);
            if (!owner.erased && !owner.appended && !owner.modified) changedEntities.emplace(s.owner, &owner);
            continue;
        }
        Entry e = s.info;
        e.change = s.erased ? Change::kErased : s.appended ? Change::kAppended : Change::kModified;
        out.emplace_back(s.order, std::move(e));
    }
    for (const auto& [id, s] : changedEntities) {
        Entry e = s->info;
        e.change = Change::kModified;
        out.emplace_back(s->order, std::move(e));
    }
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
        if (!e.name.empty()) j["name"] = e.name;
        if (!e.layer.empty()) j["layer"] = e.layer;
        if (e.shapeFile) j["shapeFile"] = true;
        list.push_back(std::move(j));
    }
    return list;
}
