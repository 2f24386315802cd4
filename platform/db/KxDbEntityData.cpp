// Entity-data lists, built from and written back through each class's DXF description.
#include "db/KxDbEntityData.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "db/KxDbEntityDataDetail.h"
#include "db/KxDbRawObject.h"
#include "db/KxDbSymbolTable.h"

using kxdb_entdata::objectIn;
using kxdb_entdata::recordName;

namespace {
constexpr double kPi = 3.14159265358979323846;

// Appends result buffers at the end of a list under construction; releases it unless taken.
class ListBuilder {
  public:
    // Builders are not copyable because two of them would release the same chain.
    ListBuilder() = default;
    ListBuilder(const ListBuilder&) = delete;
    ListBuilder& operator=(const ListBuilder&) = delete;
    ~ListBuilder() { kxutRelRb(m_head); }

    KxResBuf* add(int code) { return append(kxutNewRb(code)); }
    // Takes a single element or a whole chain and walks to its end, so m_last is the true tail
    // afterwards. entGet relies on this to attach the extended data in one call. `rb` must not be
    // null.
    KxResBuf* append(KxResBuf* rb) {
        (m_last ? m_last->rbnext : m_head) = rb;
        m_last = rb;
        while (m_last->rbnext) m_last = m_last->rbnext;
        return rb;
    }
    // Takes one element, not a chain, since its rbnext is overwritten. A null `at` or the tail
    // goes through append(), which keeps m_last right.
    void insertAfter(KxResBuf* at, KxResBuf* rb) {
        if (!at || at == m_last) {
            append(rb);
            return;
        }
        rb->rbnext = at->rbnext;
        at->rbnext = rb;
    }
    void text(int code, const wchar_t* s);
    // An id that yields no entity name is left out of the list without an error.
    void name(int code, KxDbObjectId id) {
        kx_name n;
        if (kxdbGetAdsName(n, id) != Kxen::eOk) return;
        KxResBuf* rb = add(code);
        rb->resval.rlname[0] = n[0];
        rb->resval.rlname[1] = n[1];
    }
    // A number into whichever member the code's value kind uses.
    void number(int code, int64_t i, double d, bool isReal) {
        // The code, not the caller's type, decides which member is filled, because readers of the
        // list pick the member by code. A real on an integer code loses its fraction: 2.9 is
        // stored as 2.
        const KxResBufValueKind kind = kxutResBufValueKind(code);
        if (kind == KxResBufValueKind::String) {
            // std::to_wstring gives a real six decimals, so 1.5 becomes "1.500000".
            text(code, (isReal ? std::to_wstring(d) : std::to_wstring(i)).c_str());
            return;
        }
        KxResBuf* rb = add(code);
        switch (kind) {
            case KxResBufValueKind::Real:
                rb->resval.rreal = isReal ? d : static_cast<double>(i);
                break;
            case KxResBufValueKind::Short:
                rb->resval.rint = static_cast<short>(isReal ? d : i);
                break;
            case KxResBufValueKind::Long:
                rb->resval.rlong = static_cast<int32_t>(isReal ? d : i);
                break;
            case KxResBufValueKind::Long64:
                rb->resval.rlong64 = isReal ? static_cast<int64_t>(d) : i;
                break;
            default:
                break;  // a code that carries no number keeps a zero value
        }
    }
    void point(int code, double x, double y, double z) {
        KxResBuf* rb = add(code);
        if (kxutResBufValueKind(code) != KxResBufValueKind::Point) return;
        rb->resval.rpoint[0] = x;
        rb->resval.rpoint[1] = y;
        rb->resval.rpoint[2] = z;
    }
    KxResBuf* last() const { return m_last; }
    // Hands the chain to the caller, who must release it. The builder is left empty, so its
    // destructor no longer touches the elements.
    KxResBuf* release() {
        KxResBuf* h = m_head;
        m_head = m_last = nullptr;
        return h;
    }

  private:
    KxResBuf* m_head = nullptr;
    KxResBuf* m_last = nullptr;
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Binary chunks are kept as hexadecimal text.
void addBinary(ListBuilder& out, int code, const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) break;
        bytes.push_back(static_cast<char>(hi * 16 + lo));
    }
    kxutRbSetBinary(out.add(code), bytes.data(), static_cast<int32_t>(bytes.size()));
}

// Defined after the class because it needs addBinary, which itself takes a ListBuilder. Null text
// is listed as an empty string.
void ListBuilder::text(int code, const wchar_t* s) {
    switch (kxutResBufValueKind(code)) {
        case KxResBufValueKind::String:
            kxutRbSetString(add(code), s ? s : L"");
            break;
        case KxResBufValueKind::Binary:
            addBinary(*this, code, kxutWideToUtf8(s ? s : L""));
            break;
        default:
            break;  // text on a code that cannot carry it is left out
    }
}

// The name a 1001 group stands for: the id of its registered application, or the name itself.
KxString appNameOf(const KxDbDatabase* db, const KxDbDxfTag& t) {
    if (t.isId()) return recordName(objectIn(db, t.asId()));
    return KxString::fromUtf8(t.asString());
}

// Tags as list elements: a point's y and z groups join its x group; pointers become entity names,
// except in extended data, where 1005 is handle text and 1001 the application's name.
void addTags(ListBuilder& out, const KxDbDatabase* db, const KxDbDxfTags& tags) {
    for (size_t i = 0; i < tags.size(); ++i) {
        const KxDbDxfTag& t = tags[i];
        const KxResBufValueKind kind = kxutResBufValueKind(t.code);
        if (kind == KxResBufValueKind::Point) {
            // Groups 10, 20, 30 in a row become one element with code 10, since y has code + 10
            // and z has code + 20. The inner loop moves `i` past the groups it joins. A missing z
            // stays 0, so 10, 20 alone gives a flat point.
            double v[3] = {t.isInt() ? static_cast<double>(t.asInt()) : t.asDouble(), 0, 0};
            for (int k = 1; k <= 2 && i + 1 < tags.size() && tags[i + 1].code == t.code + 10 * k; ++k)
                v[k] = tags[++i].asDouble();
            out.point(t.code, v[0], v[1], v[2]);
        } else if (t.code == 1001) {
            // Tested before isId(), because an application kept as an id must still come out as
            // its name.
            out.text(t.code, appNameOf(db, t).c_str());
        } else if (t.isId()) {
            if (kind == KxResBufValueKind::Name)
                out.name(t.code, t.asId());
            else if (t.code == 1005)
                out.text(t.code, t.asId().handle().toString().c_str());
            else  // a group that names a record (the layer of an object kept as tags)
                out.text(t.code, recordName(objectIn(db, t.asId())).c_str());
        } else if (t.isString()) {
            // The string tag already holds hexadecimal digits, so it goes to addBinary directly
            // instead of being converted to wide text first.
            if (kind == KxResBufValueKind::Binary)
                addBinary(out, t.code, t.asString());
            else
                out.text(t.code, KxString::fromUtf8(t.asString()).c_str());
        } else if (t.isInt()) {
            out.number(t.code, t.asInt(), 0, false);
        } else {
            out.number(t.code, 0, t.asDouble(), true);
        }
    }
}

// Lists one field of the description. Fields without a getter, or custom ones without an output
// function, add nothing.
void addField(ListBuilder& out, const KxDbObject* obj, const KxDbDxfField& f, KxDbDxfTags& scratch) {
    const KxDbDatabase* db = obj->database();
    if (f.type == KxDbDxfType::Custom) {
        if (!f.custom.out) return;
        // One buffer serves all custom fields of an object, so the tags of the previous field have
        // to go first.
        scratch.clear();
        f.custom.out(obj, scratch);
        addTags(out, db, scratch);
        return;
    }
    if (!f.get) return;
    KxDbDxfValue v;
    f.get(obj, v);
    // Defaults are left out as in a file: an entity whose colour is 256 (by layer) gets no 62
    // group. Fields marked kDxfAlwaysWrite, such as the layer, are listed regardless.
    if (!(f.flags & kDxfAlwaysWrite) && kxdbDxfValueIsDefault(f, v)) return;
    switch (f.type) {
        case KxDbDxfType::Int16:
        case KxDbDxfType::Int32:
        case KxDbDxfType::Int64:
        case KxDbDxfType::Int8:
        case KxDbDxfType::Bool:
            out.number(f.code, v.i, 0, false);
            break;
        case KxDbDxfType::Double:
            out.number(f.code, 0, v.d, true);
            break;
        // The field gives degrees, as the file has them; data lists carry radians.
        case KxDbDxfType::Angle:
            // A field value of 90 is listed as 90 * kPi / 180, about 1.5708. valueOf applies the
            // reverse, so a list passed back unchanged keeps its angle apart from rounding.
            out.number(f.code, 0, v.d * kPi / 180.0, true);
            break;
        case KxDbDxfType::Point3d:
            out.point(f.code, v.p.x, v.p.y, v.p.z);
            break;
        case KxDbDxfType::Point2d:
            out.point(f.code, v.p.x, v.p.y, 0);
            break;
        case KxDbDxfType::String:
            out.text(f.code, v.s.c_str());
            break;
        case KxDbDxfType::Pointer:
            out.name(f.code, v.id);
            break;
        case KxDbDxfType::NameRef: {
            // A reference whose record cannot be found leaves the group out, since there is no
            // name to give.
            const KxDbObject* rec = objectIn(db, v.id);
            if (rec) out.text(f.code, recordName(rec).c_str());
            break;
        }
        case KxDbDxfType::Custom:
            break;
    }
}

// An entry "*" accepts every application; other names match without regard to case. Elements that
// carry no string are skipped.
bool wantsApp(const KxResBuf* apps, const KxString& app) {
    for (const KxResBuf* a = apps; a; a = a->rbnext) {
        if (kxutResBufValueKind(a->restype) != KxResBufValueKind::String || !a->resval.rstring) continue;
        if (std::wcscmp(a->resval.rstring, L"*") == 0 || kxutEqualNoCase(a->resval.rstring, app)) return true;
    }
    return false;
}

// Extended data of the applications that `want` accepts, each application's block whole.
template <typename Want>
void addXData(ListBuilder& out, const KxDbObject* obj, Want&& want) {
    const KxDbDxfTags* x = obj->xData();
    if (!x) return;
    const KxDbDatabase* db = obj->database();
    KxDbDxfTags block;
    // Judges a block by its first tag, which is a 1001 because the loop below starts a block with
    // nothing else.
    auto flush = [&] {
        if (!block.empty() && want(appNameOf(db, block.front()))) addTags(out, db, block);
        block.clear();
    };
    for (const KxDbDxfTag& t : *x) {
        // A new 1001 closes the block before it. With 1001 A, 1000 x, 1001 B, the second 1001
        // sends out A with its 1000 group and then starts B. Tags ahead of the first 1001 belong
        // to no application and are dropped.
        if (t.code == 1001) flush();
        if (t.code == 1001 || !block.empty()) block.push_back(t);
    }
    // No 1001 follows the last block, so it has to be sent out here.
    flush();
}

// Builds the list in a fixed order: entity name, type, owner, handle, the groups of each section,
// any raw tags, then extended data if asked for. Returns null when the name leads to no object;
// otherwise the caller owns the list.
KxResBuf* entGet(const kx_name ent, const KxResBuf* apps) {
    KxDbObject* obj = kxdb_entdata::objectOfName(ent);
    if (!obj) return nullptr;
    ListBuilder out;
    out.name(-1, obj->objectId());
    const KxDbRawTags* raw = kxdbRawTags(obj);
    // An object kept as raw tags reports the type name it was read with instead of the one its
    // class would give.
    out.text(0, raw ? KxString::fromUtf8(raw->dxfName()).c_str() : kxdb_entdata::dxfNameOf(obj));
    if (!obj->ownerId().isNull()) out.name(330, obj->ownerId());
    out.text(5, obj->handle().toString().c_str());

    KxResBuf* lastMarker = nullptr;
    KxDbDxfTags scratch;
    if (const KxDbDxfClass* cls = obj->dxfClass()) {
        for (const KxDbDxfSection& sec : cls->sections) {
            if (sec.marker) {
                out.text(100, sec.marker);
                // Kept so that the 66 flag can go behind the last marker once the owned objects
                // are known. It stays null for a class without markers, and the flag then goes to
                // the end.
                lastMarker = out.last();
            }
            for (const KxDbDxfField& f : sec.fields) {
                // 66 says whether sub-entities follow; it is worked out below from what the entity owns.
                if ((f.flags & (kDxfNoEntGet | kDxfR12Only)) || f.code == 66) continue;
                addField(out, obj, f, scratch);
            }
        }
    }
    // An object of a class the host does not model lists the groups it was read with.
    if (raw) addTags(out, obj->database(), raw->tags());
    std::vector<KxDbObjectId> owned;
    // Only entities get the flag; other objects that own things are listed without it. Erased
    // sub-entities do not count, so an entity whose sub-entities are all erased has no 66 group.
    if (kxdb_entdata::isEntity(obj)) {
        obj->getOwnedObjects(owned);
        if (std::any_of(owned.begin(), owned.end(),
                        [](KxDbObjectId m) { return m.isValid() && !m.isErased(); })) {
            // (66 . 1): sub-entities follow, right after the last subclass marker.
            KxResBuf* flag = kxutNewRb(66);
            flag->resval.rint = 1;
            out.insertAfter(lastMarker, flag);
        }
    }
    // The closing entity of a sub-entity sequence names the entity it belongs to, so a caller
    // walking the sequence can get back to it.
    if (std::wcscmp(kxdb_entdata::dxfNameOf(obj), L"SEQEND") == 0 && !obj->ownerId().isNull())
        out.name(-2, obj->ownerId());
    if (apps) {
        // Collected in a separate builder first, so that the -3 element is added only when at
        // least one application's data was accepted.
        ListBuilder x;
        addXData(x, obj, [&](const KxString& app) { return wantsApp(apps, app); });
        if (KxResBuf* xl = x.release()) {
            out.add(-3);
            out.append(xl);
        }
    }
    return out.release();
}

// ---- kxdbEntMod ----
KxDbObjectId findRecord(KxDbDatabase* db, KxDbNameTable table, const wchar_t* name) {
    const wchar_t* type = kxdbTableName(table);
    KxDbObjectId found;
    if (!*type || !name) return found;
    db->forEachId([&](KxDbObjectId id) {
        // The walk is not stopped from inside the callback, so the first match is protected by
        // skipping the rest.
        if (!found.isNull() || id.isErased()) return;
        const KxDbObject* o = id.stub()->object;
        if (std::wcscmp(kxdb_entdata::dxfNameOf(o), type) == 0 && kxutEqualNoCase(recordName(o), name))
            found = id;
    });
    return found;
}

// The field value an element gives, or false when it cannot be taken.
bool valueOf(const KxResBuf* rb, const KxDbDxfField& f, KxDbDatabase* db, KxDbDxfValue& v) {
    const KxResBufValueKind kind = kxutResBufValueKind(rb->restype);
    auto integer = [&]() -> int64_t {
        switch (kind) {
            case KxResBufValueKind::Short:
                return rb->resval.rint;
            case KxResBufValueKind::Long:
                return rb->resval.rlong;
            case KxResBufValueKind::Long64:
                return rb->resval.rlong64;
            case KxResBufValueKind::Real:
                return static_cast<int64_t>(rb->resval.rreal);
            default:
                return 0;
        }
    };
    switch (f.type) {
        case KxDbDxfType::Int16:
        case KxDbDxfType::Int32:
        case KxDbDxfType::Int64:
        case KxDbDxfType::Int8:
        case KxDbDxfType::Bool:
            v.i = integer();
            return true;
        case KxDbDxfType::Double:
            // Whole numbers are accepted for real fields, so an element holding 5 sets 5.0.
            v.d = kind == KxResBufValueKind::Real ? rb->resval.rreal : static_cast<double>(integer());
            return true;
        case KxDbDxfType::Angle:
            if (kind != KxResBufValueKind::Real) return false;
            v.d = rb->resval.rreal * 180.0 / kPi;
            return true;
        case KxDbDxfType::Point3d:
        case KxDbDxfType::Point2d:
            if (kind != KxResBufValueKind::Point) return false;
            // A 2D field ignores the z the element carries, matching addField, which lists it as
            // 0.
            v.p = KxGePoint3d(rb->resval.rpoint[0], rb->resval.rpoint[1],
                              f.type == KxDbDxfType::Point3d ? rb->resval.rpoint[2] : 0.0);
            return true;
        case KxDbDxfType::String:
            if (kind != KxResBufValueKind::String) return false;
            v.s = rb->resval.rstring ? rb->resval.rstring : L"";
            return true;
        case KxDbDxfType::Pointer: {
            if (kind != KxResBufValueKind::Name) return false;
            // `v.id` is still null here, so returning true stores a null pointer, while an unknown
            // name fails below.
            if (kxdbNameNil(rb->resval.rlname)) return true;  // clears the pointer
            if (kxdbGetObjectId(v.id, rb->resval.rlname) != Kxen::eOk) return false;
            // A pointer may only refer to an object of the same database as the one being changed.
            return v.id.database() == db;
        }
        case KxDbDxfType::NameRef:
            if (kind != KxResBufValueKind::String || !rb->resval.rstring) return false;
            // Names are resolved but never created: a layer name with no record makes the whole
            // modification fail.
            v.id = findRecord(db, f.nameTable, rb->resval.rstring);
            return !v.id.isNull();
        case KxDbDxfType::Custom:
            return false;
    }
    return false;
}

// Groups that entGet makes up itself from the object's identity, owner and structure. Changing
// them in a list has no effect on the object and is no error.
bool isStructureCode(int code) {
    return code == -1 || code == 0 || code == 5 || code == 330 || code == 66 || code == -2 || code == 100;
}
}  // namespace

KxResBuf* kxdbEntGet(const kx_name ent) {
    return entGet(ent, nullptr);
}

// With null `apps` this gives the same list as kxdbEntGet, without extended data.
KxResBuf* kxdbEntGetX(const kx_name ent, const KxResBuf* apps) {
    return entGet(ent, apps);
}

// A null `appName` takes the data of all applications. The result starts at the first 1001 group
// with no -3 element before it, is null when nothing matches, and belongs to the caller.
KxResBuf* kxdbGetXData(const KxDbObject* obj, const wchar_t* appName) {
    if (!obj) return nullptr;
    ListBuilder out;
    addXData(out, obj, [&](const KxString& app) { return !appName || kxutEqualNoCase(app, appName); });
    return out.release();
}

// Writes a list back in two passes: every element is matched to a field and converted, then all
// values are set. The list must hold a -1 element naming the object. Groups that match no field
// are passed over, while a value that does not fit its field gives RTERROR and leaves the object
// as it was.
int kxdbEntMod(const KxResBuf* list) {
    const KxResBuf* e = kxutFindRb(list, -1);
    if (!e) return RTERROR;
    KxDbObjectId id;
    if (kxdbGetObjectId(id, e->resval.rlname) != Kxen::eOk) return RTERROR;
    KxDbObject* obj = nullptr;
    if (kxdbOpenObject(obj, id, KxDb::kForWrite) != Kxen::eOk) return RTERROR;
    const KxDbDxfClass* cls = obj->dxfClass();
    KxDbDatabase* db = obj->database();

    // Resolve every element first, so that a value that cannot be taken changes nothing.
    struct Change {
        const KxDbDxfField* field;
        KxDbDxfValue value;
    };
    std::vector<Change> changes;
    // Each field takes one element. If a section has two fields with code 40, the first 40 in the
    // list goes to the first field and the second to the next; a third finds none and is ignored.
    std::vector<const KxDbDxfField*> taken;
    const KxDbDxfSection* section = nullptr;
    bool ok = cls != nullptr;
    for (const KxResBuf* rb = list; ok && rb; rb = rb->rbnext) {
        const int code = rb->restype;
        if (code == -3) break;  // extended data is not written back here
        if (code == 100) {
            const wchar_t* marker = rb->resval.rstring;
            // After a marker, codes are matched only within that section, because the same code
            // can stand for different fields in different sections.
            for (const KxDbDxfSection& s : cls->sections)
                if (s.marker && marker && std::wcscmp(s.marker, marker) == 0) section = &s;
            continue;
        }
        if (isStructureCode(code)) continue;
        const KxDbDxfField* field = nullptr;
        auto consider = [&](const KxDbDxfSection& s) {
            for (const KxDbDxfField& f : s.fields) {
                if (field) return;
                // Custom fields may spread over several groups, so a single element cannot set
                // them; fields without a setter are read-only here.
                if (f.code != code || f.type == KxDbDxfType::Custom || !f.set) continue;
                if (std::find(taken.begin(), taken.end(), &f) == taken.end()) field = &f;
            }
        };
        // Before any marker is seen, all sections are searched in order and the first free field
        // wins, so a short list such as (-1, 8) works without a 100 group.
        if (section)
            consider(*section);
        else
            for (const KxDbDxfSection& s : cls->sections) consider(s);
        if (!field) continue;  // repeated or structured groups stay as they are
        Change c{field, {}};
        // Clearing `ok` ends the loop. The change is still pushed, but the second pass does not
        // run, so it is never set.
        if (!valueOf(rb, *field, db, c.value)) ok = false;
        taken.push_back(field);
        changes.push_back(std::move(c));
    }
    if (ok) {
        for (const Change& c : changes) c.field->set(obj, c.value);
        if (!changes.empty()) obj->assertWriteEnabled();
    }
    // Reached on success and failure alike. Nothing between opening the object and this line
    // returns early, and new code has to keep it that way or the object stays open for write.
    obj->close();
    return ok ? RTNORM : RTERROR;
}
