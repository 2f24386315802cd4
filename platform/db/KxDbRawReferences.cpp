// The references an object kept as tags holds: every pointer group, and every group that names a
// record, whether the reader turned the name into the record's id or kept the text (a kind of
// entity the reader does not know names for, extended data read before its application).
#include <string_view>

#include "db/KxDbDatabase.h"
#include "db/KxDbRawObject.h"
#include "db/KxDbReferenceWalk.h"

namespace {
bool isOneOf(std::string_view type, std::initializer_list<std::string_view> types) {
    for (std::string_view t : types)
        if (type == t) return true;
    return false;
}

// Entities whose group 2 names a block: block references and tables (their picture), and the
// dimensions of every kind (their geometry block).
bool namesBlock(std::string_view type) {
    return isOneOf(
        type, {"INSERT", "MINSERT", "ACAD_TABLE", "DIMENSION", "ARC_DIMENSION", "LARGE_RADIAL_DIMENSION"});
}

bool namesDimStyle(std::string_view type) {
    return isOneOf(type, {"DIMENSION", "ARC_DIMENSION", "LARGE_RADIAL_DIMENSION", "LEADER", "TOLERANCE"});
}

// The table a text group of a kept object names, by its code; None for text that names nothing.
// Codes 1000 and above are extended data, where only the application name (1001) names a record.
KxDbNameTable nameTableOf(std::string_view type, bool isEntity, int code) {
    if (code == 1001) return KxDbNameTable::RegApp;
    if (!isEntity) return type == "LAYER" && code == 6 ? KxDbNameTable::Linetype : KxDbNameTable::None;
    switch (code) {
        case 8:
            return KxDbNameTable::Layer;
        case 6:
            return KxDbNameTable::Linetype;
        case 7:
            return KxDbNameTable::TextStyle;
        case 2:
            return namesBlock(type) ? KxDbNameTable::Block : KxDbNameTable::None;
        case 3:
            return namesDimStyle(type) ? KxDbNameTable::DimStyle : KxDbNameTable::None;
        default:
            return KxDbNameTable::None;
    }
}

// The live record a text group names, or null.
KxDbObjectId recordNamed(const KxDbDatabase* db, KxDbNameTable table, std::string_view name) {
    if (!db || table == KxDbNameTable::None || name.empty()) return KxDbObjectId();
    KxDbObjectId id = db->getRecordId(table, KxString::fromUtf8(name).c_str());
    return id.isErased() ? KxDbObjectId() : id;
}
}  // namespace

namespace kxdb_refs {
void addNamedReference(const KxDbObject* obj, std::string_view type, bool isEntity, int code,
                       std::string_view text, KxDbReferenceList& refs) {
    KxDbObjectId named = recordNamed(obj->database(), nameTableOf(type, isEntity, code), text);
    if (!named.isNull()) refs.push_back({named, kHardPointerRef});
}
}  // namespace kxdb_refs

void KxDbRawTags::addTagReferences(const KxDbDatabase* db, KxDbReferenceList& refs) const {
    const std::string& type = dxfName();
    forEachTag([&](int code, Kind kind, int64_t, double, std::string_view s, KxDbObjectId id, KxDbNameTable) {
        if (kind == Kind::String) {
            // A name of a record the reader did not resolve is a use of that record all the same.
            KxDbObjectId named = recordNamed(db, nameTableOf(type, m_isEntity, code), s);
            if (!named.isNull()) refs.push_back({named, kHardPointerRef});
            return;
        }
        if (id.isNull()) return;
        if (kind == Kind::NameRef)
            refs.push_back({id, kHardPointerRef});
        else if (kind == Kind::Id)
            refs.push_back({id, kxdbRefTypeOfPointerCode(code)});
    });
}

int KxDbRawTags::replaceTagReference(const KxDbDatabase* db, KxDbObjectId from, KxDbObjectId to) {
    uint8_t* p = m_buf.get();
    uint8_t* end = p + m_size;
    int here = 0;
    bool namedAsText = false;
    const std::string& type = dxfName();
    while (p < end) {
        int16_t code;
        std::memcpy(&code, p, 2);
        Kind kind = static_cast<Kind>(p[2]);
        p += 3;
        switch (kind) {
            case Kind::Int:
            case Kind::Double:
                p += 8;
                break;
            case Kind::String: {
                uint32_t len;
                std::memcpy(&len, p, 4);
                std::string_view s(reinterpret_cast<const char*>(p + 4), len);
                if (!to.isNull() && recordNamed(db, nameTableOf(type, m_isEntity, code), s) == from)
                    namedAsText = true;
                p += 4 + len;
                break;
            }
            case Kind::NameRef:
                ++p;
                [[fallthrough]];
            case Kind::Id: {
                KxDbStub* st;
                std::memcpy(&st, p, sizeof st);
                if (st == from.stub()) {
                    KxDbStub* nt = to.stub();
                    std::memcpy(p, &nt, sizeof nt);
                    ++here;
                }
                p += sizeof st;
                break;
            }
        }
    }
    if (namedAsText) here += renameTextReferences(db, from, to);
    if (m_owned) {
        for (auto it = m_owned->begin(); it != m_owned->end();) {
            if (*it == from) {
                ++here;
                if (to.isNull()) {
                    it = m_owned->erase(it);
                    continue;
                }
                *it = to;
            }
            ++it;
        }
    }
    return here;
}

// Text groups that name `from` become references to `to`, which the writer writes by its name.
// A reference that is only cleared (to null) keeps its text: a kept object has no way to say
// "no record" that every reader would take.
int KxDbRawTags::renameTextReferences(const KxDbDatabase* db, KxDbObjectId from, KxDbObjectId to) {
    struct Tag {
        int code;
        Kind kind;
        int64_t i;
        double d;
        std::string s;
        KxDbObjectId id;
        KxDbNameTable table;
    };
    std::vector<Tag> all;
    all.reserve(m_numTags);
    int renamed = 0;
    const std::string& type = dxfName();
    forEachTag([&](int code, Kind kind, int64_t i, double d, std::string_view s, KxDbObjectId id,
                   KxDbNameTable table) {
        Tag t{code, kind, i, d, std::string(s), id, table};
        if (kind == Kind::String) {
            KxDbNameTable named = nameTableOf(type, m_isEntity, code);
            if (named != KxDbNameTable::None && recordNamed(db, named, s) == from) {
                t.kind = Kind::NameRef;
                t.id = to;
                t.table = named;
                ++renamed;
            }
        }
        all.push_back(std::move(t));
    });
    clearTags();
    for (const Tag& t : all) {
        switch (t.kind) {
            case Kind::Int:
                appendInt(t.code, t.i);
                break;
            case Kind::Double:
                appendDouble(t.code, t.d);
                break;
            case Kind::String:
                appendString(t.code, t.s);
                break;
            case Kind::Id:
                appendId(t.code, t.id);
                break;
            case Kind::NameRef:
                appendNameRef(t.code, t.id, t.table);
                break;
        }
    }
    return renamed;
}

// ---- the object and the entity ----

void KxDbRawObject::getReferences(KxDbReferenceList& refs) const {
    KxDbObject::getReferences(refs);
    addTagReferences(database(), refs);
}

int KxDbRawObject::replaceReference(KxDbObjectId from, KxDbObjectId to) {
    int n = KxDbObject::replaceReference(from, to);
    int here = replaceTagReference(database(), from, to);
    if (here) assertWriteEnabled();
    return n + here;
}

void KxDbRawEntity::getReferences(KxDbReferenceList& refs) const {
    KxDbObject::getReferences(refs);
    addTagReferences(database(), refs);
}

int KxDbRawEntity::replaceReference(KxDbObjectId from, KxDbObjectId to) {
    int n = KxDbObject::replaceReference(from, to);
    int here = replaceTagReference(database(), from, to);
    if (here) {
        assertWriteEnabled();
        syncCommonProperties();
    }
    return n + here;
}
