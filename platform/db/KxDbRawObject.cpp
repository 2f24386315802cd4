/*
 * Packs the groups of an unmodelled object into one byte buffer and gives them back as values, for
 * both non-graphical objects and entities. Each append writes a record of code, kind and payload,
 * and forEachTag walks those records in the same order, so writer and walker must agree byte for
 * byte. Setting tags goes through replaceTags, which rebuilds the buffer; an entity then refreshes
 * its own layer and linetype from the result. Clones copy the buffer whole.
 */
#include "db/KxDbRawObject.h"

#include <mutex>
#include <set>

KX_RX_DEFINE_MEMBERS(KxDbRawObject, KxDbObject, nullptr, nullptr)
KX_RX_DEFINE_MEMBERS(KxDbRawEntity, KxDbEntity, nullptr, nullptr)

namespace {
// DXF names are few and repeated by every object: keep each once.
const std::string* internName(const std::string& name) {
    static std::mutex mutex;
    static std::set<std::string> names;
    std::lock_guard<std::mutex> lock(mutex);
    // Set nodes don't move on later inserts and nothing is erased, so the returned pointer stays
    // valid after the lock is released.
    return &*names.insert(name).first;
}
}  // namespace

// The default name is interned too, so m_name is never null and dxfName() can dereference it.
KxDbRawTags::KxDbRawTags() : m_name(internName(std::string())) {}
KxDbRawTags::KxDbRawTags(const std::string& dxfName) : m_name(internName(dxfName)) {}
KxDbRawTags::~KxDbRawTags() = default;

void KxDbRawTags::setDxfName(const std::string& name) {
    m_name = internName(name);
}

// Makes room for n more bytes by doubling from 64. With 60 bytes used of 64, an 11-byte tag needs
// 71, so the capacity becomes 128. Growth moves the buffer, which invalidates string views handed
// out by forEachTag.
void KxDbRawTags::reserveMore(size_t n) {
    if (m_size + n <= m_cap) return;
    size_t cap = m_cap ? m_cap : 64;
    while (cap < m_size + n) cap *= 2;
    std::unique_ptr<uint8_t[]> nb(new uint8_t[cap]);
    if (m_size) std::memcpy(nb.get(), m_buf.get(), m_size);
    m_buf = std::move(nb);
    m_cap = static_cast<uint32_t>(cap);
}

// Does no bounds check: the caller must have reserved the whole record first.
void KxDbRawTags::put(const void* p, size_t n) {
    std::memcpy(m_buf.get() + m_size, p, n);
    m_size += static_cast<uint32_t>(n);
}

void KxDbRawTags::appendInt(int code, int64_t v) {
    // 2 bytes of code, 1 of kind, 8 of value. Fields are packed without padding, hence memcpy
    // rather than typed access.
    reserveMore(11);
    int16_t c = static_cast<int16_t>(code);
    uint8_t k = static_cast<uint8_t>(Kind::Int);
    put(&c, 2);
    put(&k, 1);
    put(&v, 8);
    ++m_numTags;
}

void KxDbRawTags::appendDouble(int code, double v) {
    reserveMore(11);
    int16_t c = static_cast<int16_t>(code);
    uint8_t k = static_cast<uint8_t>(Kind::Double);
    put(&c, 2);
    put(&k, 1);
    put(&v, 8);
    ++m_numTags;
}

void KxDbRawTags::appendString(int code, std::string_view v) {
    // 7 bytes of header (code, kind, 32-bit length) come before the text, which has no terminator.
    // A 6-character name takes 13 bytes.
    reserveMore(7 + v.size());
    int16_t c = static_cast<int16_t>(code);
    uint8_t k = static_cast<uint8_t>(Kind::String);
    uint32_t n = static_cast<uint32_t>(v.size());
    put(&c, 2);
    put(&k, 1);
    put(&n, 4);
    put(v.data(), v.size());
    ++m_numTags;
}

void KxDbRawTags::appendId(int code, KxDbObjectId id) {
    reserveMore(3 + sizeof(KxDbStub*));
    int16_t c = static_cast<int16_t>(code);
    uint8_t k = static_cast<uint8_t>(Kind::Id);
    // The stub's address is stored, not a handle, so the buffer has meaning only within this
    // process.
    KxDbStub* st = id.stub();
    put(&c, 2);
    put(&k, 1);
    put(&st, sizeof st);
    ++m_numTags;
}

void KxDbRawTags::appendNameRef(int code, KxDbObjectId id, KxDbNameTable table) {
    reserveMore(4 + sizeof(KxDbStub*));
    int16_t c = static_cast<int16_t>(code);
    uint8_t k = static_cast<uint8_t>(Kind::NameRef);
    uint8_t t = static_cast<uint8_t>(table);
    KxDbStub* st = id.stub();
    put(&c, 2);
    put(&k, 1);
    // The table byte goes before the stub: forEachTag reads it and then falls through to the plain
    // id case.
    put(&t, 1);
    put(&st, sizeof st);
    ++m_numTags;
}

// Keeps the buffer for reuse, and leaves the name, handle and owner positions and owned ids as
// they were.
void KxDbRawTags::clearTags() {
    m_size = 0;
    m_numTags = 0;
}

KxDbDxfTags KxDbRawTags::tags() const {
    KxDbDxfTags out;
    out.reserve(m_numTags);
    forEachTag(
        [&](int code, Kind kind, int64_t i, double d, std::string_view s, KxDbObjectId id, KxDbNameTable) {
            switch (kind) {
                case Kind::Int:
                    out.emplace_back(code, i);
                    break;
                case Kind::Double:
                    out.emplace_back(code, d);
                    break;
                case Kind::String:
                    // Copied because the view points into the buffer, which a later append may
                    // overwrite or free.
                    out.emplace_back(code, std::string(s));
                    break;
                case Kind::Id:
                case Kind::NameRef:
                    // The table of a name reference is lost here; replaceTags recovers it by code
                    // when such a list comes back.
                    out.emplace_back(code, id);
                    break;
            }
        });
    return out;
}

void KxDbRawTags::replaceTags(const KxDbDxfTags& tags) {
    // Keep what the old tags knew about name references, by code.
    std::vector<std::pair<int, KxDbNameTable>> nameCodes;
    // Must run before clearTags, after which there is nothing left to walk.
    forEachTag([&](int code, Kind kind, int64_t, double, std::string_view, KxDbObjectId, KxDbNameTable t) {
        if (kind == Kind::NameRef) nameCodes.emplace_back(code, t);
    });
    clearTags();
    for (const KxDbDxfTag& t : tags) {
        if (t.isInt())
            appendInt(t.code, t.asInt());
        else if (t.isDouble())
            appendDouble(t.code, t.asDouble());
        else if (t.isString())
            appendString(t.code, t.asString());
        else {
            KxDbNameTable table = KxDbNameTable::None;
            // If group 8 was a layer reference before, an id under code 8 becomes one again; an id
            // under a code with no earlier name reference is stored as a plain pointer.
            for (auto& [c, tb] : nameCodes)
                if (c == t.code) table = tb;
            if (table != KxDbNameTable::None)
                appendNameRef(t.code, t.asId(), table);
            else
                appendId(t.code, t.asId());
        }
    }
}

void KxDbRawTags::ownedObjects(std::vector<KxDbObjectId>& out) const {
    if (m_owned) out.insert(out.end(), m_owned->begin(), m_owned->end());
}

void KxDbRawTags::addOwned(KxDbObjectId child) {
    // Allocated with the first child, so an object that owns nothing pays for one null pointer
    // only.
    if (!m_owned) m_owned = std::make_unique<std::vector<KxDbObjectId>>();
    m_owned->push_back(child);
}

size_t KxDbRawTags::tagBytes() const {
    // Counts reserved capacity, not just the bytes in use.
    size_t n = m_cap;
    if (m_owned) n += sizeof(*m_owned) + m_owned->capacity() * sizeof(KxDbObjectId);
    return n;
}

// Leaves m_owned out, so a copy does not list the source's children as its own.
void KxDbRawTags::copyTagsFrom(const KxDbRawTags& o) {
    m_name = o.m_name;
    clearTags();
    reserveMore(o.m_size);
    // A byte copy is enough: records hold no pointers into their own buffer, and the copied stubs
    // refer to the same objects as the source's.
    if (o.m_size) put(o.m_buf.get(), o.m_size);
    m_numTags = o.m_numTags;
    m_handlePos = o.m_handlePos;
    m_ownerPos = o.m_ownerPos;
    m_handleCode = o.m_handleCode;
    m_isEntity = o.m_isEntity;
}

// ---- the object ----

KxDbRawObject::KxDbRawObject() = default;
KxDbRawObject::KxDbRawObject(const std::string& dxfName) : KxDbRawTags(dxfName) {}
KxDbRawObject::~KxDbRawObject() = default;

void KxDbRawObject::setTags(const KxDbDxfTags& tags) {
    assertWriteEnabled();
    replaceTags(tags);
}

void KxDbRawObject::getOwnedObjects(std::vector<KxDbObjectId>& out) const {
    ownedObjects(out);
}

Kxen::ErrorStatus KxDbRawObject::addOwnedObject(KxDbObjectId child) {
    addOwned(child);
    return Kxen::eOk;
}

size_t KxDbRawObject::objectSize() const {
    // The base result already includes sizeof(KxDbObject), which sizeof(*this) counts again, so it
    // is taken off once.
    return KxDbObject::objectSize() - sizeof(KxDbObject) + sizeof(*this) + tagBytes();
}

KxDbObject* KxDbRawObject::clone() const {
    auto* c = new KxDbRawObject(dxfName());
    c->copyTagsFrom(*this);
    // Extended data held in the object's extra part is outside the tag buffer and needs its own
    // copy.
    if (const KxDbDxfTags* x = xData()) c->extra().xdata = *x;
    return c;
}

// ---- the entity ----

KxDbRawEntity::KxDbRawEntity() {
    // Decides how text groups are read as names: code 8 names a layer only when this is set.
    m_isEntity = true;
}
KxDbRawEntity::KxDbRawEntity(const std::string& dxfName) : KxDbRawTags(dxfName) {
    m_isEntity = true;
}
KxDbRawEntity::~KxDbRawEntity() = default;

const KxDbDxfClass* KxDbRawEntity::dxfClass() const {
    return KxDbObject::dxfClass();
}

void KxDbRawEntity::setTags(const KxDbDxfTags& tags) {
    assertWriteEnabled();
    replaceTags(tags);
    syncCommonProperties();
}

void KxDbRawEntity::syncCommonProperties() {
    forEachTag([&](int code, Kind kind, int64_t, double, std::string_view, KxDbObjectId id, KxDbNameTable t) {
        // Only resolved name references count. Without one for code 8 or 6, the entity keeps its
        // current layer or linetype; with several, the last wins.
        if (kind != Kind::NameRef) return;
        if (t == KxDbNameTable::Layer && code == 8) m_layer = id;
        if (t == KxDbNameTable::Linetype && code == 6) m_linetype = id;
    });
}

void KxDbRawEntity::getOwnedObjects(std::vector<KxDbObjectId>& out) const {
    ownedObjects(out);
}

Kxen::ErrorStatus KxDbRawEntity::addOwnedObject(KxDbObjectId child) {
    addOwned(child);
    return Kxen::eOk;
}

size_t KxDbRawEntity::objectSize() const {
    return sizeof(*this) + tagBytes() + (extraIfAny() ? sizeof(KxDbObjectExtra) : 0);
}

KxDbObject* KxDbRawEntity::clone() const {
    auto* c = new KxDbRawEntity(dxfName());
    c->copyTagsFrom(*this);
    // copyTagsFrom fills only the tag side, so the clone's m_layer and m_linetype have to be
    // derived from it.
    c->syncCommonProperties();
    if (const KxDbDxfTags* x = xData()) c->extra().xdata = *x;
    return c;
}

const KxDbRawTags* kxdbRawTags(const KxDbObject* obj) {
    if (!obj) return nullptr;
    // Both classes have no subclasses: their runtime class says it, cheaper than a dynamic_cast.
    KxRxClass* cls = obj->isA();
    // The cast goes through the concrete class because KxDbRawTags is a second base at another
    // address, and the conversion on return adjusts the pointer.
    if (cls == KxDbRawObject::desc()) return static_cast<const KxDbRawObject*>(obj);
    if (cls == KxDbRawEntity::desc()) return static_cast<const KxDbRawEntity*>(obj);
    return nullptr;
}

KxDbRawTags* kxdbRawTags(KxDbObject* obj) {
    // Dropping const is sound here because the caller passed a non-const object.
    return const_cast<KxDbRawTags*>(kxdbRawTags(static_cast<const KxDbObject*>(obj)));
}
