// The end of reading: names that waited for their records, kept groups that name records,
// proxies' classes, the header's objects, and owner chains checked for loops.
#include <algorithm>
#include <unordered_set>

#include "db/KxDbProxy.h"
#include "dxf/KxDxfCommon.h"
#include "dxf/KxDxfReader.h"

namespace {
constexpr uint16_t kDroppedTag = 0xFFFE;  // a kept group marked to go (a section number never used)
}  // namespace

void KxDxfReader::finish() {
    makeMissingTables();
    resolvePendingNames();
    resolveRawNames();
    nameXdataApps();
    nameProxies();
    resolveHeader();
    checkOwnerLoops();
}

// Names that fields took before their records were read: the record's id in the field, or the name
// kept where it stood.
void KxDxfReader::resolvePendingNames() {
    std::vector<KxDbObject*> withDropped;  // names resolved: their stand-ins go
    for (PendingName& p : m_pendingNames) {
        KxDbDxfValue v;
        if (p.pointer) {
            v.id = recordNamed(p.name, p.table);
            KxDbHandle h = p.obj->objectId().handle();
            if (v.id.isNull())
                issue(KxDbAuditCode::UnresolvedPointer, p.line, h,
                      "group " + std::to_string(p.field->code) + " holds \"" + p.name.substr(0, 40) +
                          "\", neither a handle nor the name of a record: kept as it stands",
                      false);
            else
                issue(KxDbAuditCode::NameForPointer, p.line, h,
                      "group " + std::to_string(p.field->code) + " holds the name \"" + p.name.substr(0, 40) +
                          "\" where a handle belongs: the record of that name taken");
        } else {
            v.id = lookupName(p.field->nameTable, p.name);
        }
        if (v.id.isNull()) continue;  // a name of no record: kept as it stood, in the field's place
        p.field->set(p.obj, v);
        p.obj->extra().keptTags[p.keptAt].section = kDroppedTag;
        withDropped.push_back(p.obj);
    }
    for (KxDbObject* obj : withDropped) {
        auto& kept = obj->extra().keptTags;
        kept.erase(std::remove_if(kept.begin(), kept.end(),
                                  [](const KxDbKeptTag& k) { return k.section == kDroppedTag; }),
                   kept.end());
    }
    m_pendingNames.clear();
}

// Kept objects: the groups that name a record become that record's id where it exists.
void KxDxfReader::resolveRawNames() {
    for (KxDbRawTags* raw : m_rawWithNames) {
        KxDbDxfTags tags = raw->tags();
        std::vector<std::pair<size_t, KxDbNameTable>> refs;
        for (size_t k = 0; k < tags.size(); ++k) {
            KxDbNameTable table = kxdxfRawNameRef(raw->dxfName(), tags[k].code, raw->isEntity());
            if (table == KxDbNameTable::None || !tags[k].isString()) continue;
            KxDbObjectId id = lookupName(table, tags[k].asString());
            if (!id.isNull()) {
                tags[k].value = id;
                refs.emplace_back(k, table);
            }
        }
        if (refs.empty()) continue;
        raw->clearTags();
        size_t r = 0;
        for (size_t k = 0; k < tags.size(); ++k) {
            const KxDbDxfTag& t = tags[k];
            if (r < refs.size() && refs[r].first == k) {
                raw->appendNameRef(t.code, t.asId(), refs[r].second);
                ++r;
            } else if (t.isInt()) {
                raw->appendInt(t.code, t.asInt());
            } else if (t.isDouble()) {
                raw->appendDouble(t.code, t.asDouble());
            } else if (t.isString()) {
                raw->appendString(t.code, t.asString());
            } else {
                raw->appendId(t.code, t.asId());
            }
        }
    }
    for (KxDbRawTags* raw : m_rawWithNames)
        if (auto* e = dynamic_cast<KxDbRawEntity*>(raw)) e->syncCommonProperties();
}

// Extended data: the application name is kept as its registered application.
void KxDxfReader::nameXdataApps() {
    for (KxDbObject* obj : m_withXdata) {
        for (KxDbDxfTag& t : obj->extra().xdata) {
            if (t.code != 1001 || !t.isString()) continue;
            KxDbObjectId app = lookupName(KxDbNameTable::RegApp, t.asString());
            if (!app.isNull()) t.value = app;
        }
    }
}

// A proxy's group 91 numbers the class it stands in for: the entries of the CLASSES section count
// from 500 in file order.
void KxDxfReader::nameProxies() {
    if (m_proxies.empty()) return;
    struct ClassEntry {
        std::wstring dxfName, className, appName;
    };
    std::vector<ClassEntry> classes;
    for (const KxDbDxfTag& t : m_info->classes) {
        if (t.code == 0) classes.emplace_back();
        if (classes.empty() || !t.isString()) continue;
        std::wstring text = kxutUtf8ToWide(t.asString());
        if (t.code == 1) classes.back().dxfName = std::move(text);
        if (t.code == 2) classes.back().className = std::move(text);
        if (t.code == 3) classes.back().appName = std::move(text);
    }
    for (KxDbObject* obj : m_proxies) {
        int64_t number = -1;
        for (const KxDbKeptTag& kept : obj->extra().keptTags)
            if (kept.tag.code == 91 && kept.tag.isInt()) number = kept.tag.asInt();
        if (number < 500 || number - 500 >= static_cast<int64_t>(classes.size())) continue;
        const ClassEntry& c = classes[static_cast<size_t>(number - 500)];
        if (auto* e = KxDbProxyEntity::cast(obj))
            e->setOriginalClass(c.className.c_str(), c.dxfName.c_str(), c.appName.c_str());
        else if (auto* o = KxDbProxyObject::cast(obj))
            o->setOriginalClass(c.className.c_str(), c.dxfName.c_str(), c.appName.c_str());
    }
}

void KxDxfReader::checkOwnerLoops() {
    // Owner chains are short (entity, block, block table); only a long one can hide a loop. Finding
    // the long ones reads every object once and changes nothing: a large drawing's objects are
    // walked in runs on several threads, and the few long chains looked at in file order.
    constexpr int kShort = 64;
    auto isLong = [&](KxDbStub* s) {
        for (int steps = 0; s && s->object && steps < kShort; ++steps) {
            s = s->object->ownerId().stub();
            if (s && s->database != m_db.get()) s = nullptr;
        }
        return s && s->object;
    };
    const std::vector<std::vector<size_t>> found =
        kxdxfInRuns<std::vector<size_t>>(m_placed.size(), 8192, [&](size_t from, size_t to) {
            std::vector<size_t> run;
            for (size_t k = from; k < to; ++k)
                if (isLong(m_placed[k].first)) run.push_back(k);
            return run;
        });
    for (const std::vector<size_t>& run : found)
        for (size_t k : run) {
            KxDbStub* const stub = m_placed[k].first;
            std::unordered_set<KxDbStub*> seen;
            for (KxDbStub* s = stub; s && s->object; s = s->object->ownerId().stub()) {
                if (s->database != m_db.get()) break;
                if (!seen.insert(s).second) {
                    uint64_t line = m_placed[k].second;
                    for (auto& [st2, p2] : m_placed)
                        if (st2 == s) line = p2;
                    fail(line,
                         "the owners of object " + kxutWideToUtf8(s->handle.toString()) + " form a loop");
                }
            }
        }
}
