/*
 * Writes a drawing database as ASCII DXF, keeping the order, names and leftover groups of the file
 * it was read from. m_info holds what is known of that file, or points to m_fresh for a database
 * that has no such record. write() settles the order of the sections and runs them; they pass
 * objects to object(), which chooses rawObject or fieldObject, and these end in the small group
 * writers that append to m_out. With a sink, m_out is emptied into it from time to time; without
 * one it gathers the whole text. object() notes each object in m_written, by which objects() later
 * finds what is still to be saved.
 */
#include "dxf/KxDxfWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <future>
#include <thread>

#include "db/KxDbBlockReference.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbSymbolTable.h"
#include "dxf/KxDxfCommon.h"
#include "dxf/KxDxfFile.h"
#include "dxf/KxDxfNames.h"

// Appends the shortest text that reads back as the same double: 250 gives "250" and then "250.0",
// while "1e+22" already shows that it is a real and stays as it is.
void kxdxfFormatDouble(double v, std::string& out) {
    if (!std::isfinite(v)) v = 0.0;  // DXF has no infinities; nothing sane reads them back
    if (v == 0.0) v = 0.0;           // no "-0.0"
    char buf[40];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    size_t n = static_cast<size_t>(p - buf);
    out.append(buf, n);
    // Other readers expect a decimal point in a real number.
    if (std::none_of(buf, p, [](char c) { return c == '.' || c == 'e'; })) out += ".0";
}

namespace {
const char* const kStandardOrder[] = {"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"};
}  // namespace

// With a sink, m_out refers to the writer's own m_buffer. The other constructor only binds that
// reference and writes no text, so m_sink can be set after it.
KxDxfWriter::KxDxfWriter(const KxDbDatabase& db, KxDxfSink& sink) : KxDxfWriter(db, m_buffer) {
    m_sink = &sink;
}

KxDxfWriter::KxDxfWriter(const KxDbDatabase& db, std::string& out) : m_db(db), m_out(out) {
    // m_info must be settled first: the code page for the codec is taken from it below, and the
    // writing methods read it without a null test.
    m_info = kxdxfDrawingInfo(&db, false);
    if (!m_info) {
        m_info = &m_fresh;
        m_fresh.version = db.dxfVersion();
        describeFreshDrawing();
    }
    m_version = db.dxfVersion();
    m_r12 = m_version == KxDbDxfVersion::R12;
    // The code page matters only before R2007; from then on the text is written as UTF-8.
    m_codec.setEncoding(m_version >= KxDbDxfVersion::R2007, m_info->codePage);
}

// ---- groups ----

namespace {
// The line of a group code, right-aligned to three places, made at compile time for every code.
constexpr int kFirstCode = -5, kLastCode = 1071;
struct CodeLine {
    char text[7] = {};
    uint8_t size = 0;
};
// The digits come out last first and are copied back in reverse. Code 5 gives "  5\n" with size 4,
// -5 gives " -5\n", and 1071 fills four places. The test n == 0 makes code 0 yield one digit
// instead of none.
constexpr auto kCodeLines = [] {
    std::array<CodeLine, kLastCode - kFirstCode + 1> t{};
    for (int c = kFirstCode; c <= kLastCode; ++c) {
        char digits[6] = {};
        size_t n = 0;
        for (int v = c < 0 ? -c : c; n == 0 || v > 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
        if (c < 0) digits[n++] = '-';
        CodeLine& l = t[static_cast<size_t>(c - kFirstCode)];
        size_t at = 0;
        for (; at + n < 3; ++at) l.text[at] = ' ';
        while (n) l.text[at++] = digits[--n];
        l.text[at++] = '\n';
        l.size = static_cast<uint8_t>(at);
    }
    return t;
}();
}  // namespace

void KxDxfWriter::code(int c) {
    if (c >= kFirstCode && c <= kLastCode) {
        const CodeLine& l = kCodeLines[static_cast<size_t>(c - kFirstCode)];
        m_out.append(l.text, l.size);
        return;
    }
    // A code outside the table is laid out in the same way, only made at run time.
    char buf[16];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, c);
    size_t n = static_cast<size_t>(p - buf);
    if (n < 3) m_out.append(3 - n, ' ');
    m_out.append(buf, n);
    m_out += '\n';
}

// For text that is already in the file's encoding or is plain ASCII, such as keywords, hex data
// and kept sections. It does no conversion; drawing text has to go through text().
void KxDxfWriter::rawText(int c, std::string_view v) {
    code(c);
    // A value holds no line break: that would end the group early.
    if (std::any_of(v.begin(), v.end(), [](char ch) { return ch == '\r' || ch == '\n'; })) {
        // Each break turns into one space, so the value keeps its length.
        for (char ch : v) m_out += (ch == '\r' || ch == '\n') ? ' ' : ch;
    } else {
        m_out.append(v);
    }
    m_out += '\n';
}

void KxDxfWriter::text(int c, std::string_view v) {
    // The encoded view may lie in m_scratch, so it is used up here before the next call can
    // overwrite it.
    rawText(c, m_codec.encode(v, m_scratch));
}

void KxDxfWriter::integer(int c, int64_t v) {
    code(c);
    char buf[24];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    m_out.append(buf, static_cast<size_t>(p - buf));
    m_out += '\n';
}

void KxDxfWriter::real(int c, double v) {
    code(c);
    kxdxfFormatDouble(v, m_out);
    m_out += '\n';
}

void KxDxfWriter::handle(int c, KxDbHandle h) {
    code(c);
    char buf[24];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, h.value(), 16);
    // to_chars writes hex digits in lower case; DXF handles are written in upper case, without
    // leading zeros. A value of 0 comes out as "0".
    for (char* q = buf; q < p; ++q)
        if (*q >= 'a' && *q <= 'f') *q = static_cast<char>(*q - 'a' + 'A');
    m_out.append(buf, static_cast<size_t>(p - buf));
    m_out += '\n';
}

bool KxDxfWriter::holdsLive(KxDbObjectId container) const {
    std::vector<KxDbObjectId> owned;
    // A container that is not live leaves the list empty, so the answer is false.
    if (live(container)) container.stub()->object->getOwnedObjects(owned);
    return std::any_of(owned.begin(), owned.end(), [&](KxDbObjectId r) { return live(r); });
}

// The guard for each use of stub()->object in this writer: the id has a stub, its object is
// present and not erased, and it belongs to this database. An id from another database would
// otherwise be written as a handle that means something else here.
bool KxDxfWriter::live(KxDbObjectId id) const {
    KxDbStub* s = id.stub();
    return s && s->object && !s->erased && s->database == &m_db;
}

void KxDxfWriter::pointer(int c, KxDbObjectId id) {
    // A pointer to an object that is gone is written as none.
    handle(c, live(id) ? id.handle() : KxDbHandle());
}

void KxDxfWriter::nameOf(int c, KxDbObjectId id) {
    // Code 8 is the layer of an entity. It may not be empty, so layer "0", which each drawing has,
    // stands in for one that is gone.
    if (!live(id)) return text(c, c == 8 ? "0" : "");
    // Many entities name the same few records: each name is made once for the whole save (nothing
    // changes while the drawing is written).
    auto [it, fresh] = m_recordNames.try_emplace(id.stub());
    // try_emplace puts an empty name in first, and it is filled only for a new key. Each writer
    // has a map of its own, so helper writers on other threads need no lock for it.
    if (fresh) it->second = kxdxfRecordName(id.stub()->object);
    text(c, it->second.empty() && c == 8 ? std::string_view("0") : std::string_view(it->second));
}

void KxDxfWriter::tag(const KxDbDxfTag& t, bool dictionary) {
    if (t.isInt()) {
        integer(t.code, t.asInt());
    } else if (t.isDouble()) {
        real(t.code, t.asDouble());
    } else if (t.isString()) {
        // Code 3 in a dictionary is the name of an entry and goes through kxdxfFileName. Handles
        // and binary data are plain hex and skip the codec.
        if (dictionary && t.code == 3)
            text(t.code, kxdxfFileName(t.asString()));
        else if (kxdbDxfCodeKind(t.code) == KxDbDxfCodeKind::Handle ||
                 kxdbDxfCodeKind(t.code) == KxDbDxfCodeKind::Binary)
            rawText(t.code, t.asString());
        else
            text(t.code, t.asString());
    } else if (kxdbDxfCodeIsPointer(t.code)) {
        // The tag holds an id: the code decides whether the file shows it as a handle or, below,
        // as the name of the record.
        pointer(t.code, t.asId());
    } else {
        nameOf(t.code, t.asId());
    }
}

// ---- objects ----

void KxDxfWriter::flushIfFull() {
    // Called between objects only, so m_out passes kChunk by at most what was added since the last
    // call. Without a sink nothing is ever handed on.
    if (!m_sink || m_out.size() < kChunk) return;
    m_sink->put(m_out);
    m_out.clear();
}

void KxDxfWriter::object(const KxDbObject* obj) {
    flushIfFull();
    // An object must be noted for each call, as objects() compares the size of this list with the
    // number of objects in the database.
    m_written.push_back(obj->objectId().stub());
    if (const KxDbRawTags* raw = kxdbRawTags(obj))
        rawObject(obj, raw);
    else
        fieldObject(obj, obj->dxfClass());
}

void KxDxfWriter::rawObject(const KxDbObject* obj, const KxDbRawTags* raw) {
    const bool dictionary = kxdxfIsDictionaryType(raw->dxfName());
    rawText(0, raw->dxfName());
    uint16_t index = 0;
    // The object's own handle and its owner are not among the raw tags; only their positions are
    // kept, so that the current values can be put in the same places.
    const uint16_t hp = raw->handlePos(), op = raw->ownerPos();
    // An R12 file may leave objects without handles; they stay so (readers number them again).
    if (hp == KxDbRawTags::kNoPos && !(m_r12 && m_info->withoutHandle.count(obj->objectId().stub())))
        handle(5, obj->handle());
    // Dictionary entries whose object is gone are left out (name and pointer together).
    std::string pendingName;
    bool havePending = false;
    raw->forEachTag([&](int c, KxDbRawTags::Kind kind, int64_t i, double d, std::string_view s,
                        KxDbObjectId id, KxDbNameTable) {
        // The two are written in front of the tag with that number. With hp = 0 and op = 3 the
        // handle comes before the first tag and the owner before the fourth. The index also counts
        // tags that are left out below, so dropping an entry does not shift the positions.
        if (index == hp) handle(raw->handleCode(), obj->handle());
        if (index == op) pointer(330, obj->ownerId());
        ++index;
        // An entry name is held back until the next tag shows whether its object is still there.
        if (dictionary && c == 3 && kind == KxDbRawTags::Kind::String) {
            // Two names in a row: the first has no pointer and is written as it stood.
            if (havePending) text(3, kxdxfFileName(pendingName));
            pendingName.assign(s);
            havePending = true;
            return;
        }
        if (havePending) {
            bool entry = (c == 350 || c == 360) && kind == KxDbRawTags::Kind::Id;
            // If the next tag is no 350 or 360 pointer, the name is written and the tag goes its
            // normal way. If it is one to an object that is gone, both are dropped; a name without
            // its pointer would pair up with the next entry.
            if (!entry || live(id)) text(3, kxdxfFileName(pendingName));
            havePending = false;
            if (entry && !live(id)) return;
        }
        switch (kind) {
            case KxDbRawTags::Kind::Int:
                integer(c, i);
                break;
            case KxDbRawTags::Kind::Double:
                real(c, d);
                break;
            case KxDbRawTags::Kind::String:
                if (kxdbDxfCodeKind(c) == KxDbDxfCodeKind::Handle ||
                    kxdbDxfCodeKind(c) == KxDbDxfCodeKind::Binary)
                    rawText(c, s);
                else
                    text(c, s);
                break;
            case KxDbRawTags::Kind::Id:
                pointer(c, id);
                break;
            case KxDbRawTags::Kind::NameRef:
                nameOf(c, id);
                break;
        }
    });
    if (havePending) text(3, kxdxfFileName(pendingName));
    // A position at or past the number of tags was never met in the loop. With two tags and op = 2
    // the owner is written here, after the last one.
    if (hp != KxDbRawTags::kNoPos && hp >= index) handle(raw->handleCode(), obj->handle());
    if (op != KxDbRawTags::kNoPos && op >= index) pointer(330, obj->ownerId());
    xdata(obj);
}

// Kept tags are groups the class has no field for, each filed under the section and field it
// followed in the file. Field 0xFFFF stands for the place before a section's first field, and
// 0xFFFF for both for the end of the object. Tags for one place keep their order in the list.
void KxDxfWriter::keptTags(const KxDbObject* obj, uint16_t section, uint16_t afterField) {
    const KxDbObjectExtra* x = obj->extraIfAny();
    if (!x) return;
    for (const KxDbKeptTag& k : x->keptTags)
        if (k.section == section && k.afterField == afterField) tag(k.tag);
}

const KxDxfWriter::ClassText& KxDxfWriter::classText(const KxDbObject* obj, const KxDbDxfClass* cls) {
    auto it = m_classTexts.find(obj->isA());
    if (it != m_classTexts.end()) return it->second;
    // Made from the first object of a class and then used for all others of it, so nothing that
    // differs between two objects of one class may go in here.
    ClassText& c = m_classTexts[obj->isA()];
    c.type = kxdxfTypeName(obj);
    c.dictionary = kxdxfIsDictionaryType(c.type);
    if (auto* table = KxDbSymbolTable::cast(obj)) c.tableName = kxutWideToUtf8(table->tableName());
    // A section without a marker gets an empty string, which keeps the markers in step with
    // cls->sections: fieldObject uses one index for both.
    if (cls)
        for (const KxDbDxfSection& sec : cls->sections)
            c.markers.push_back(sec.marker ? kxutWideToUtf8(sec.marker) : std::string());
    return c;
}

// Writes an object from the field table of its class, in the order DXF readers go by: type,
// handle, application groups, owner, then the sections with their markers and fields, and extended
// data last. With a null `cls` there are no sections, and only the common groups, the kept tags of
// the end and the extended data come out.
void KxDxfWriter::fieldObject(const KxDbObject* obj, const KxDbDxfClass* cls) {
    const ClassText& ct = classText(obj, cls);
    const std::string& type = ct.type;
    const bool dictionary = ct.dictionary;
    rawText(0, type);
    if (!ct.tableName.empty()) text(2, ct.tableName);
    // In an R12 drawing, an object the file had without a handle stays without one. DIMSTYLE has
    // its handle under 105, as DXF uses code 5 there for something else.
    if (!m_r12 || !m_info->withoutHandle.count(obj->objectId().stub()))
        handle(type == "DIMSTYLE" ? 105 : 5, obj->handle());
    const KxDbObjectExtra* x = obj->extraIfAny();
    // The groups in braces and the owner pointer came after R12, so an R12 file gets none of them.
    if (!m_r12) {
        if (x) {
            for (const KxDbDxfTags& g : x->keptAppGroups) {
                for (const KxDbDxfTag& t : g) tag(t);
                // Closes a group whose last tag is not a 102. A group of one tag has only its
                // opening 102, so it needs the brace as well; one that ends in its own "}" gets no
                // second.
                if (!g.empty() && (g.back().code != 102 || g.size() == 1)) rawText(102, "}");
            }
            if (!x->reactors.empty()) {
                rawText(102, "{ACAD_REACTORS");
                for (KxDbObjectId r : x->reactors)
                    if (live(r)) pointer(330, r);
                rawText(102, "}");
            }
            if (live(x->extensionDictionary)) {
                rawText(102, "{ACAD_XDICTIONARY");
                pointer(360, x->extensionDictionary);
                rawText(102, "}");
            }
        }
        // Written even when the owner is gone; pointer() then puts none in its place.
        pointer(330, obj->ownerId());
    }
    if (cls) {
        bool markers = !m_r12 || markersInR12(obj);
        for (size_t s = 0; s < cls->sections.size(); ++s) {
            const KxDbDxfSection& sec = cls->sections[s];
            // A section with fields keeps its marker whenever markers are written, as a reader
            // tells by it which class the codes belong to. Only a section without fields can go
            // without, if the file had none for it.
            if (markers && sec.marker && !(sec.fields.empty() && markerLeftOut(obj, s)))
                rawText(100, markerAsRead(obj, s, ct.markers[s]));
            // Tags the file had between the marker and the first field.
            keptTags(obj, static_cast<uint16_t>(s), 0xFFFF);
            for (size_t f = 0; f < sec.fields.size(); ++f) {
                field(obj, sec.fields[f], dictionary, static_cast<uint16_t>(s), static_cast<uint16_t>(f));
                keptTags(obj, static_cast<uint16_t>(s), static_cast<uint16_t>(f));
            }
        }
    }
    keptTags(obj, 0xFFFF, 0xFFFF);
    xdata(obj);
}

// Gives the marker in the form the file used. The view may point into the object's kept tags or at
// `marker` itself, so it has to be used while both exist.
std::string_view KxDxfWriter::markerAsRead(const KxDbObject* obj, size_t section,
                                           const std::string& marker) const {
    const KxDbObjectExtra* x = obj->extraIfAny();
    if (!x || x->fieldsAsRead.empty()) return marker;
    // The section number is in the upper half and 0xFFFE, in place of a field index, in the lower:
    // section 2 gives 0x0002FFFE. An entry with this key means that the file had another marker
    // than the class.
    uint32_t key = static_cast<uint32_t>(section << 16 | 0xFFFE);
    if (std::find(x->fieldsAsRead.begin(), x->fieldsAsRead.end(), key) == x->fieldsAsRead.end())
        return marker;
    // The text itself, if it was kept, comes before the alias known for this marker; the marker of
    // the class is the last resort.
    for (const KxDbKeptTag& k : x->keptTags)
        if (k.section == section && k.afterField == kxdxfMarkerAsReadSlot && k.tag.isString())
            return k.tag.asString();
    const char* alias = kxdxfAliasForMarker(marker);
    return alias ? std::string_view(alias) : std::string_view(marker);
}

// True for an object that an R12 file wrote with markers in the later form. Both the markers in
// fieldObject and the later fields in field() depend on it, so that such an object comes out
// whole.
bool KxDxfWriter::markersInR12(const KxDbObject* obj) const {
    const KxDbObjectExtra* x = obj->extraIfAny();
    return x && std::find(x->fieldsAsRead.begin(), x->fieldsAsRead.end(), KxDbObjectExtra::kMarkersInR12) !=
                    x->fieldsAsRead.end();
}

bool KxDxfWriter::markerLeftOut(const KxDbObject* obj, size_t section) const {
    const KxDbObjectExtra* x = obj->extraIfAny();
    if (!x) return false;
    // The same layout of the key with 0xFFFF in the lower half, plus the absent bit: for section 1
    // it is 0x0001FFFF with kFieldAbsent added.
    uint32_t key = static_cast<uint32_t>(section << 16 | 0xFFFF) | KxDbObjectExtra::kFieldAbsent;
    return std::find(x->fieldsAsRead.begin(), x->fieldsAsRead.end(), key) != x->fieldsAsRead.end();
}

// A name the file had for a record it lacks is kept right after its field: the field is not written.
bool KxDxfWriter::keptInPlace(const KxDbObject* obj, const KxDbDxfField& f, uint16_t section,
                              uint16_t index) const {
    const KxDbObjectExtra* x = obj->extraIfAny();
    // The group code has to match too, as unrelated tags may be kept after the same field. Writing
    // the field as well would put the same code in the object twice.
    return x && std::any_of(x->keptTags.begin(), x->keptTags.end(), [&](const KxDbKeptTag& k) {
               return k.section == section && k.afterField == index && k.tag.code == f.code;
           });
}

void KxDxfWriter::field(const KxDbObject* obj, const KxDbDxfField& f, bool dictionary, uint16_t section,
                        uint16_t index) {
    // Groups of later versions stay out of R12, but for objects an R12 file wrote in the later form.
    if (m_r12 && (f.flags & kDxfR2000Plus) && !markersInR12(obj)) return;
    if (!m_r12 && (f.flags & kDxfR12Only)) return;
    // A custom field makes its own tags, so the rules on defaults below do not apply to it.
    if (f.type == KxDbDxfType::Custom) {
        if (!f.custom.out) return;
        KxDbDxfTags tags;
        f.custom.out(obj, tags);
        for (const KxDbDxfTag& t : tags)
            if (!(m_r12 && kxdbDxfCodeIsPointer(t.code))) tag(t, dictionary);  // R12 has no pointers
        return;
    }
    if (!f.get) return;
    // Written when it holds more than its default, or always; as the file had it while it holds the
    // default: present although default, or absent although always written.
    bool always = f.flags & kDxfAlwaysWrite;
    // What was noted when reading overrules the flag: for section 1, field 3 the key is
    // 0x00010003, and an entry equal to it sets `always`, while one with the absent bit clears it.
    // This matters for defaults only; a value that has been changed is written in either case.
    if (const KxDbObjectExtra* x = obj->extraIfAny(); x && !x->fieldsAsRead.empty()) {
        uint32_t key = static_cast<uint32_t>(section) << 16 | index;
        for (uint32_t k : x->fieldsAsRead)
            if ((k & ~KxDbObjectExtra::kFieldAbsent) == key) always = !(k & KxDbObjectExtra::kFieldAbsent);
    }
    KxDbDxfValue v;
    f.get(obj, v);
    // Pointers and names have no default to compare with; whether they are written depends on
    // their object being live, as decided in their cases below.
    const bool value = f.type != KxDbDxfType::Pointer && f.type != KxDbDxfType::NameRef;
    if (value && !always && kxdbDxfValueIsDefault(f, v)) return;
    switch (f.type) {
        case KxDbDxfType::Int16:
        case KxDbDxfType::Int32:
        case KxDbDxfType::Int64:
        case KxDbDxfType::Int8:
            integer(f.code, v.i);
            break;
        case KxDbDxfType::Bool:
            // Anything but zero is written as 1.
            integer(f.code, v.i ? 1 : 0);
            break;
        case KxDbDxfType::Double:
        case KxDbDxfType::Angle:
            real(f.code, v.d);
            break;
        case KxDbDxfType::String: {
            std::string s = kxutWideToUtf8(v.s);
            // Only codes 2 and 3 can hold the name of a block, and the list is empty for most
            // drawings, so the lookup is seldom made.
            if ((f.code == 2 || f.code == 3) && !m_info->spaceNamesAsRead.empty()) s = spaceBlockName(obj, s);
            text(f.code, dictionary && f.code == 3 ? kxdxfFileName(s) : std::string_view(s));
            break;
        }
        case KxDbDxfType::Point3d:
            // The axes of a point are ten codes apart: a point at code 10 puts x in 10, y in 20
            // and z in 30.
            real(f.code, v.p.x);
            real(f.code + 10, v.p.y);
            real(f.code + 20, v.p.z);
            break;
        case KxDbDxfType::Point2d:
            real(f.code, v.p.x);
            real(f.code + 10, v.p.y);
            break;
        case KxDbDxfType::Pointer:
            // A pointer whose object is gone is left out, unless the field is always written; then
            // it stands as none, but not beside a kept tag that already fills its place.
            if (live(v.id) || (always && !keptInPlace(obj, f, section, index))) pointer(f.code, v.id);
            break;
        case KxDbDxfType::NameRef:
            // A name the file had for a record it lacks stands in the field's place.
            if (!keptInPlace(obj, f, section, index) && (live(v.id) || always)) nameOf(f.code, v.id);
            break;
        // Dealt with before the switch.
        case KxDbDxfType::Custom:
            break;
    }
}

// The BLOCK of a space an R12 file named "$MODEL_SPACE" or "$PAPER_SPACE" keeps that name.
std::string KxDxfWriter::spaceBlockName(const KxDbObject* obj, const std::string& name) const {
    if (obj->isA() != KxDbBlockBegin::desc()) return name;
    auto it = m_info->spaceNamesAsRead.find(obj->ownerId().stub());
    // The test for an empty name also guards the next step, where substr(1) would throw on an
    // empty string.
    if (it == m_info->spaceNamesAsRead.end() || it->second.empty()) return name;
    // Only while the record keeps its name: "*MODEL_SPACE" for "$MODEL_SPACE".
    if (kxdxfNameKey(name) != "*" + kxdxfNameKey(it->second).substr(1)) return name;
    return it->second;
}

// Application names (1001) and handles (1005) held as ids are written from the current state of
// their objects, so they follow a rename or an erasure. All else goes out as stored.
void KxDxfWriter::xdata(const KxDbObject* obj) {
    const KxDbDxfTags* x = obj->xData();
    if (!x) return;
    for (const KxDbDxfTag& t : *x) {
        if (t.code == 1001 && t.isId()) {
            nameOf(1001, t.asId());
        } else if (t.code == 1005 && t.isId()) {
            pointer(1005, t.asId());
        } else {
            tag(t);
        }
    }
}

KxDxfBlockEnds KxDxfWriter::blockEnds(KxDbObjectId record) const {
    // The pair noted at reading comes first; the block record is asked only when there is none. If
    // the record is gone as well, both ids stay null, and callers must test them with live().
    auto it = m_info->blockEnds.find(record.stub());
    if (it != m_info->blockEnds.end()) return it->second;
    KxDxfBlockEnds ends;
    if (live(record))
        if (auto* btr = KxDbBlockTableRecord::cast(record.stub()->object)) {
            ends.begin = btr->blockBeginId();
            ends.end = btr->blockEndId();
        }
    return ends;
}

// A BLOCK or ENDBLK is known by its id or by its type, so one that the record owns but does not
// name as its end is not written as an entity either.
bool KxDxfWriter::isBlockEnd(const KxDbObject* owner, KxDbObjectId id) {
    KxDxfBlockEnds ends = blockEnds(owner->objectId());
    if (ends.begin == id || ends.end == id) return true;
    if (!live(id)) return false;
    // Asked for every entity of a block: the type of a modelled object is its class's, made once.
    const KxDbObject* o = id.stub()->object;
    const KxDbRawTags* raw = kxdbRawTags(o);
    std::string_view type =
        raw ? std::string_view(raw->dxfName()) : std::string_view(classText(o, o->dxfClass()).type);
    return type == "BLOCK" || type == "ENDBLK";
}

// Each owned object follows its owner directly, to any depth, which is how DXF ties parts such as
// vertices to their entity: by position.
void KxDxfWriter::entityWithOwned(const KxDbObject* obj) {
    object(obj);
    std::vector<KxDbObjectId> owned;
    obj->getOwnedObjects(owned);
    for (KxDbObjectId c : owned)
        if (live(c)) entityWithOwned(c.stub()->object);
}

// ---- sections ----

void KxDxfWriter::write() {
    if (m_sink)
        m_out.reserve(kChunk + 65536);  // one chunk and the object that passes it
    else
        m_out.reserve(m_out.size() + 160 * m_db.numObjects() + 65536);
    // Starts from the order of the file and adds the standard sections it lacks. A fresh drawing
    // has an empty list and so gets the standard order.
    std::vector<std::string> order = m_info->sectionOrder;
    auto has = [&](std::string_view n) {
        for (const std::string& s : order)
            if (s == n) return true;
        return false;
    };
    for (size_t k = 0; k < std::size(kStandardOrder); ++k) {
        std::string_view n = kStandardOrder[k];
        // R12 has neither of these, so they are not added.
        if (m_r12 && (n == "CLASSES" || n == "OBJECTS")) continue;
        if (has(n)) continue;
        // Before the first section that comes after it in the standard order.
        size_t at = order.size();
        // order.size() means "none found yet" and is also the place to append. With HEADER and
        // ENTITIES in the list, CLASSES goes in front of ENTITIES, then TABLES and BLOCKS likewise
        // after it, while OBJECTS finds nothing later and goes to the end.
        for (size_t j = 0; j < order.size() && at == order.size(); ++j)
            for (size_t later = k + 1; later < std::size(kStandardOrder); ++later)
                if (order[j] == kStandardOrder[later]) {
                    at = j;
                    break;
                }
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), std::string(n));
    }
    // Two kept sections may share a name. The search starts after the last one written, so the
    // second mention of a name gets the second section and not the first again.
    size_t kept = 0;
    for (const std::string& name : order) {
        if (name == "HEADER") {
            header();
        } else if (name == "CLASSES") {
            classes();
        } else if (name == "TABLES") {
            tables();
        } else if (name == "BLOCKS") {
            blocks();
        } else if (name == "ENTITIES") {
            entities();
        } else if (name == "OBJECTS") {
            objects();
        } else {
            for (size_t k = kept; k < m_info->keptSections.size(); ++k)
                if (m_info->keptSections[k].name == name) {
                    keptSection(m_info->keptSections[k]);
                    kept = k + 1;
                    break;
                }
        }
    }
    rawText(0, "EOF");
    if (m_sink) {
        // The rest goes out whatever its size, as no further object will trigger flushIfFull.
        m_sink->put(m_out);
        m_out.clear();
    }
}

KxDbHandle KxDxfWriter::seed() const {
    // The file's seed while it stays above every handle written (objects made for reading and not
    // saved do not move it); an R12 file's objects without handles get theirs from it when read.
    uint64_t seed = m_info == &m_fresh ? m_db.handseed().value() : 1;
    if (const KxDxfHeaderVar* v = m_info->headerVar("$HANDSEED"); v && !v->tags.empty()) {
        KxDbHandle h;
        // If the text is no handle, the seed stays what it was.
        if (KxDbHandle::fromString(kxutUtf8ToWide(v->tags[0].asString()), h)) seed = h.value();
    }
    uint64_t top = 0;
    m_db.forEachId([&](KxDbObjectId id) {
        if (id.handle().value() <= top || !live(id) || m_info->withoutHandle.count(id.stub())) return;
        // These are not written, so their handles must not push the seed up: a file saved
        // unchanged keeps its seed.
        if (m_info->misplaced.count(id.stub()) || (m_info->madeTables.count(id.stub()) && !holdsLive(id)))
            return;
        top = id.handle().value();
    });
    // The seed is the next free handle and must lie above all used ones. A seed of 40 with a top
    // of 52 (hex) gives 53; with a top of 30 it stays 40.
    return KxDbHandle(std::max(seed, top + 1));
}

// A header variable's pointer to an object the file did not have is written as it was read; one
// to an object erased since is written as none.
void KxDxfWriter::headerTag(const KxDbDxfTag& t) {
    if (t.isId() && kxdbDxfCodeIsPointer(t.code)) {
        // live() is false for such a stub, so tag() would turn the handle into none; it is written
        // directly instead.
        KxDbStub* s = t.asId().stub();
        if (s && !s->object && !s->erased && s->database == &m_db) {
            handle(t.code, s->handle);
            return;
        }
    }
    tag(t);
}

void KxDxfWriter::headerObjectVar(const KxDbHeaderObjectVar& v) {
    KxDbObjectId id = (m_db.*(v.get))();
    std::string name;  // the name the variable gives the object, for names and dictionary entries
    // A variable refers to its object in one of three ways: by the name of a table record, by its
    // name in a dictionary, or by a plain handle. The first two need a name, worked out here; it
    // stays empty if the object or the dictionary is gone.
    if (v.table != KxDbNameTable::None) {
        name = live(id) ? kxdxfRecordName(id.stub()->object) : std::string();
    } else if (v.dictionary) {
        KxString key;
        KxDbObjectId dictId = m_db.namedDictionaryEntry(v.dictionary);
        const KxDbDictionary* dict = live(dictId) ? KxDbDictionary::cast(dictId.stub()->object) : nullptr;
        if (dict) dict->nameAt(id, key);
        name = key.toUtf8();
    }
    // Unchanged since reading: as the file had it.
    if (auto it = m_info->headerObjectsAsRead.find(kxutWideToUtf8(v.name));
        it != m_info->headerObjectsAsRead.end()) {
        const KxDbDxfTags& asRead = it->second.tags;
        // Holds while the database still gives the object it had after reading, and that object is
        // live or the id is null. An object erased since fails the test and is written anew below.
        bool same = it->second.current == id && !asRead.empty() && (id.isNull() || live(id));
        // A record renamed since: its new name.
        if (same && it->second.named == id && live(id) && asRead[0].isString())
            same = kxdxfNameKey(asRead[0].asString()) == kxdxfNameKey(name);
        if (same) {
            for (const KxDbDxfTag& t : asRead) headerTag(t);
            return;
        }
    }
    if (v.table != KxDbNameTable::None || v.dictionary)
        text(v.code, name);
    else
        pointer(v.code, id);
}

void KxDxfWriter::header() {
    rawText(0, "SECTION");
    rawText(2, "HEADER");
    const auto& objectVars = KxDbDatabase::headerObjectVars();
    std::vector<bool> objectDone(objectVars.size(), false);
    // The same variable can turn up in several of the lists below; the first mention fixes its
    // place and later ones do nothing.
    std::unordered_set<std::wstring> done;
    auto objectVarIndex = [&](const std::wstring& name) -> int {
        for (size_t k = 0; k < objectVars.size(); ++k)
            if (name == objectVars[k].name) return static_cast<int>(k);
        return -1;
    };
    auto writeVar = [&](const std::wstring& name) {
        if (!done.insert(name).second) return;
        std::string utf8 = kxutWideToUtf8(name);
        if (utf8 == "$ACADVER") {
            rawText(9, utf8);
            // The version string is written as it was read, if there is one, and otherwise made
            // from the version number.
            rawText(1, m_info->acadVer.empty() ? kxdxfAcadVer(m_version) : m_info->acadVer);
            return;
        }
        if (utf8 == "$HANDSEED") {
            rawText(9, utf8);
            handle(5, seed());
            return;
        }
        int ov = objectVarIndex(name);
        if (ov >= 0) {
            objectDone[static_cast<size_t>(ov)] = true;
            rawText(9, utf8);
            headerObjectVar(objectVars[static_cast<size_t>(ov)]);
            return;
        }
        // An ordinary variable takes its current value from the database; m_info only gives its
        // place.
        const KxDbDxfTags* tags = m_db.headerVar(name.c_str());
        if (!tags) return;  // removed since reading
        rawText(9, utf8);
        if (utf8 == "$HANDLING" && m_r12 &&
            (tags->empty() || !tags->front().isInt() || tags->front().asInt() == 0)) {
            integer(70, 1);  // every object is written with its handle
            return;
        }
        for (const KxDbDxfTag& t : *tags) headerTag(t);
    };
    // The version comes first, as a reader needs it to understand the rest. Then follow the
    // variables in the order of the file, those the database has beyond them, and object variables
    // with a value.
    writeVar(L"$ACADVER");
    for (const KxDxfHeaderVar& v : m_info->header) writeVar(kxutUtf8ToWide(v.name));
    for (const KxDbHeaderVar& v : m_db.headerVars()) writeVar(v.name);
    for (size_t k = 0; k < objectVars.size(); ++k) {
        KxDbObjectId id = (m_db.*(objectVars[k].get))();
        if (objectDone[k] || id.isNull()) continue;
        auto it = m_info->headerObjectsAsRead.find(kxutWideToUtf8(objectVars[k].name));
        // Empty tags mean that the file did not have the variable. While its object is still the
        // one from reading, it is not added.
        if (it != m_info->headerObjectsAsRead.end() && it->second.tags.empty() && it->second.current == id)
            continue;
        writeVar(objectVars[k].name);
    }
    // Does nothing if the file's list already had it; otherwise the seed is added here, so it is
    // never left out.
    writeVar(L"$HANDSEED");
    rawText(0, "ENDSEC");
}

void KxDxfWriter::keptSection(const KxDxfKeptSection& s) {
    rawText(0, "SECTION");
    rawText(2, s.name);
    // The values go out without conversion, so they must be held in the encoding of the file.
    for (const auto& [c, v] : s.tags) rawText(c, v);
    rawText(0, "ENDSEC");
}

void KxDxfWriter::tables() {
    rawText(0, "SECTION");
    rawText(2, "TABLES");
    for (KxDbObjectId t : m_info->tables) {
        if (!live(t)) continue;
        const KxDbObject* table = t.stub()->object;
        std::vector<KxDbObjectId> records;
        table->getOwnedObjects(records);
        if (m_info->madeTables.count(t.stub()) && !holdsLive(t)) continue;  // made for the file, still empty
        // Only the table and its records, not what the records own: the entities of a block record
        // belong in BLOCKS or ENTITIES.
        object(table);
        for (KxDbObjectId r : records)
            if (live(r)) object(r.stub()->object);
        rawText(0, "ENDTAB");
    }
    rawText(0, "ENDSEC");
}

// A database made here, not read: its structure comes from the database itself.
void KxDxfWriter::describeFreshDrawing() {
    static const KxDbNameTable kOrder[] = {
        KxDbNameTable::Viewport,  KxDbNameTable::Linetype, KxDbNameTable::Layer,
        KxDbNameTable::TextStyle, KxDbNameTable::View,     KxDbNameTable::Ucs,
        KxDbNameTable::RegApp,    KxDbNameTable::DimStyle, KxDbNameTable::Block};
    // Tables the database does not have are passed over, so tables() gets no null ids from here.
    for (KxDbNameTable t : kOrder)
        if (!m_db.tableId(t).isNull()) m_fresh.tables.push_back(m_db.tableId(t));
    m_fresh.blockRecordTable = m_db.tableId(KxDbNameTable::Block);
    m_fresh.modelSpace = m_db.modelSpaceId();
    m_fresh.paperSpace = m_db.paperSpaceId();
    // Only the root dictionary is listed, which puts it first in OBJECTS; objects() finds the
    // others by itself. The list of blocks stays empty too, as blocks() adds each record of the
    // block table.
    if (!m_db.namedObjectsDictionaryId().isNull()) m_fresh.objects.push_back(m_db.namedObjectsDictionaryId());
    m_fresh.acadVer = kxdxfAcadVer(m_db.dxfVersion());
}

void KxDxfWriter::blocks() {
    rawText(0, "SECTION");
    rawText(2, "BLOCKS");
    std::vector<KxDbObjectId> order = m_info->blocks;
    if (live(m_info->blockRecordTable)) {
        // Block records added since reading come after the ones read.
        std::vector<KxDbObjectId> all;
        m_info->blockRecordTable.stub()->object->getOwnedObjects(all);
        std::unordered_set<KxDbStub*> known;
        for (KxDbObjectId b : order) known.insert(b.stub());
        for (KxDbObjectId b : all)
            if (!known.count(b.stub())) order.push_back(b);
    }
    for (KxDbObjectId b : order) {
        if (!live(b)) continue;
        const KxDbObject* rec = b.stub()->object;
        KxDxfBlockEnds ends = blockEnds(b);
        // Without a live BLOCK to open it, the whole block is skipped; its entities would have
        // nothing to belong to.
        if (!live(ends.begin)) continue;
        object(ends.begin.stub()->object);
        // Model and paper space get only their BLOCK and ENDBLK here; their entities follow in
        // ENTITIES and would otherwise be written twice.
        if (b != m_info->modelSpace && b != m_info->paperSpace) {
            std::vector<KxDbObjectId> ents;
            rec->getOwnedObjects(ents);
            for (KxDbObjectId e : ents)
                if (live(e) && !isBlockEnd(rec, e)) entityWithOwned(e.stub()->object);
        }
        if (live(ends.end)) object(ends.end.stub()->object);
    }
    rawText(0, "ENDSEC");
}

void KxDxfWriter::entities() {
    rawText(0, "SECTION");
    rawText(2, "ENTITIES");
    // Gathered in one list first, model space before paper space, so that entityRuns can cut it
    // into pieces without regard to the spaces.
    std::vector<SpaceEntity> top;
    for (KxDbObjectId space : {m_info->modelSpace, m_info->paperSpace}) {
        if (!live(space)) continue;
        const KxDbObject* rec = space.stub()->object;
        std::vector<KxDbObjectId> ents;
        rec->getOwnedObjects(ents);
        for (KxDbObjectId e : ents)
            if (live(e)) top.push_back({rec, e});
    }
    entityRuns(top);
    rawText(0, "ENDSEC");
}

namespace {
constexpr size_t kEntitiesPerPiece = 4096;
}  // namespace

// A helper shares the database and the drawing info with its parent, and these may even be the
// parent's m_fresh, so the parent must outlive it. The text, codec, caches and list of written
// objects are its own.
KxDxfWriter::KxDxfWriter(const KxDxfWriter& parent, std::string& out)
    : m_db(parent.m_db), m_out(out), m_info(parent.m_info), m_version(parent.m_version), m_r12(parent.m_r12) {
    m_codec.setEncoding(m_version >= KxDbDxfVersion::R2007, m_info->codePage);
}

// Entities are written in pieces of a few thousand by helper writers on other threads, each into a
// text of its own, handed on in order: the text is the same as one writer's. Writing reads the
// drawing only; the one thing a lookup builds on its first use, a table's name index, is built here
// before the helpers start.
void KxDxfWriter::spaceEntity(const SpaceEntity& e) {
    // The BLOCK and ENDBLK of a space are among its owned objects but have been dealt with in
    // blocks().
    if (!isBlockEnd(e.space, e.id)) entityWithOwned(e.id.stub()->object);
}

void KxDxfWriter::entityRuns(const std::vector<SpaceEntity>& top) {
    const unsigned threads = kxdxfThreads();
    // Below two full pieces, 8192 entities, or with a single thread, the work is done here without
    // helpers.
    if (threads <= 1 || top.size() < 2 * kEntitiesPerPiece) {
        for (const SpaceEntity& e : top) spaceEntity(e);
        return;
    }
    auto buildIndex = [&](KxDbObjectId t) {
        // The name looked up does not matter; the call is made for the index it builds. Without
        // it, several helpers could build the same index at once.
        if (const KxDbSymbolTable* table = live(t) ? KxDbSymbolTable::cast(t.stub()->object) : nullptr)
            table->has(L"");
    };
    for (int k = 1; k <= static_cast<int>(KxDbNameTable::Viewport); ++k)
        buildIndex(m_db.tableId(static_cast<KxDbNameTable>(k)));
    for (KxDbObjectId t : m_info->tables) buildIndex(t);

    struct Piece {
        std::string text;
        std::vector<KxDbStub*> written;
    };
    // Rounded up: 10000 entities make 3 pieces, of 4096, 4096 and 1808.
    const size_t pieces = (top.size() + kEntitiesPerPiece - 1) / kEntitiesPerPiece;
    size_t launched = 0;
    std::deque<std::future<Piece>> running;  // destroyed first: waits for the helpers on every path
    auto launch = [&] {
        // Worked out before the thread starts and captured by value, since `launched` moves on
        // while it runs. `top` is captured by reference and must stay unchanged until all pieces
        // are in.
        const size_t from = launched * kEntitiesPerPiece, to = std::min(top.size(), from + kEntitiesPerPiece);
        ++launched;
        running.push_back(std::async(std::launch::async, [this, &top, from, to] {
            Piece p;
            KxDxfWriter helper(*this, p.text);
            p.text.reserve(160 * (to - from));
            for (size_t k = from; k < to; ++k) helper.spaceEntity(top[k]);
            // The helper ends with the task, so its list of written objects has to travel with the
            // text.
            p.written = std::move(helper.m_written);
            return p;
        }));
    };
    while (launched < pieces && running.size() < 2 * threads) launch();
    // The oldest piece is taken first, even if a later one is ready sooner, which keeps the order
    // of the entities. Each one taken allows one more to start, so no more than twice the number
    // of threads are held at a time. get() also passes on an exception from a helper.
    while (!running.empty()) {
        Piece p = running.front().get();
        running.pop_front();
        if (launched < pieces) launch();
        // Without this, objects() would count the entities of the helpers as not yet written.
        m_written.insert(m_written.end(), p.written.begin(), p.written.end());
        if (m_sink) {
            // A piece goes on as it is, without a copy into the text of its own.
            if (!m_out.empty()) m_sink->put(m_out);
            // What was gathered before has been handed on by now and must come ahead of this
            // piece; clearing it keeps it from going out twice.
            m_out.clear();
            m_sink->put(p.text);
        } else {
            m_out.append(p.text);
        }
    }
}

void KxDxfWriter::objects() {
    rawText(0, "SECTION");
    rawText(2, "OBJECTS");
    for (KxDbObjectId o : m_info->objects)
        if (live(o)) object(o.stub()->object);
    // Objects made since reading that nothing above wrote.
    size_t liveCount = 0;
    // A quick test that spares the set and the second walk when everything has been written
    // already.
    m_db.forEachId([&](KxDbObjectId id) {
        if (!id.isErased()) ++liveCount;
    });
    if (liveCount > m_written.size()) {
        std::unordered_set<KxDbStub*> done(m_written.begin(), m_written.end());
        // Tables skipped as empty were never noted as written; they are entered here so that they
        // do not end up in OBJECTS.
        for (KxDbObjectId t : m_info->tables) done.insert(t.stub());
        KxRxClass* entityClass = kxrxFindKxRxClass(L"KxDbEntity");
        std::vector<const KxDbObject*> extra;
        m_db.forEachId([&](KxDbObjectId id) {
            if (!live(id) || done.count(id.stub()) || m_info->misplaced.count(id.stub())) return;
            const KxDbObject* o = id.stub()->object;
            // An entity has its place in BLOCKS or ENTITIES; one that was not written there does
            // not belong here.
            if (kxdxfIsRawEntity(o) || (entityClass && o->isKindOf(entityClass))) return;
            // Tables and their records are saved in TABLES or not at all.
            if (o->isKindOf(KxDbSymbolTable::desc()) || o->isKindOf(KxDbSymbolTableRecord::desc())) return;
            if (m_info->syntheticBlockRecords && kxdxfTypeName(o) == "BLOCK_RECORD") return;
            // An object whose owner is gone is left out with it. One that has no owner at all is
            // kept.
            if (!o->ownerId().isNull() && !live(o->ownerId())) return;
            extra.push_back(o);
        });
        // Written only after the walk over the database has ended, in the order the walk found
        // them.
        for (const KxDbObject* o : extra) object(o);
    }
    rawText(0, "ENDSEC");
}
