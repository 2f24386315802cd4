#include "db/KxDbRawObject.h"

#include <mutex>
#include <set>

KX_RX_DEFINE_MEMBERS(KxDbRawObject, KxDbObject, nullptr, nullptr)

namespace {
// DXF names are few and repeated by every object: keep each once.
const std::string* internName(const std::string& name) {
    static std::mutex mutex;
    static std::set<std::string> names;
    std::lock_guard<std::mutex> lock(mutex);
    return &*names.insert(name).first;
}

KxDbIdRefType refTypeOfPointerCode(int code) {
    if (code >= 340 && code <= 349) return kHardPointerRef;
    if (code >= 350 && code <= 359) return kSoftOwnershipRef;
    if (code >= 360 && code <= 369) return kHardOwnershipRef;
    if (code >= 390 && code <= 399) return kHardPointerRef;
    if (code == 480 || code == 481) return kHardPointerRef;
    return kSoftPointerRef;
}
}  // namespace

KxDbRawObject::KxDbRawObject() : m_name(internName(std::string())) {}
KxDbRawObject::KxDbRawObject(const std::string& dxfName) : m_name(internName(dxfName)) {}
KxDbRawObject::~KxDbRawObject() = default;

void KxDbRawObject::setDxfName(const std::string& name) {
    m_name = internName(name);
}

void KxDbRawObject::reserveMore(size_t n) {
    if (m_size + n <= m_cap) return;
    size_t cap = m_cap ? m_cap : 64;
    while (cap < m_size + n) cap *= 2;
    std::unique_ptr<uint8_t[]> nb(new uint8_t[cap]);
    if (m_size) std::memcpy(nb.get(), m_buf.get(), m_size);
    m_buf = std::move(nb);
    m_cap = static_cast<uint32_t>(cap);
}

void KxDbRawObject::put(const void* p, size_t n) {
    std::memcpy(m_buf.get() + m_size, p, n);
    m_size += static_cast<uint32_t>(n);
}

void KxDbRawObject::appendInt(int code, int64_t v) {
    reserveMore(11);
    int16_t c = static_cast<int16_t>(code);
    uint8_t k = static_cast<uint8_t>(Kind::Int);
    put(&c, 2);
    put(&k, 1);
    put(&v, 8);
    ++m_numTags;
}

void KxDbRawObject::appendDouble(int code, double v) {
    reserveMore(11);
    int16_t c = static_cast<int16_t>(code);
    uint8_t k = static_cast<uint8_t>(Kind::Double);
    put(&c, 2);
    put(&k, 1);
    put(&v, 8);
    ++m_numTags;
}

void KxDbRawObject::appendString(int code, std::string_view v) {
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

void KxDbRawObject::appendId(int code, KxDbObjectId id) {
    reserveMore(3 + sizeof(KxDbStub*));
    int16_t c = static_cast<int16_t>(code);
    uint8_t k = static_cast<uint8_t>(Kind::Id);
    KxDbStub* st = id.stub();
    put(&c, 2);
    put(&k, 1);
    put(&st, sizeof st);
    ++m_numTags;
}

void KxDbRawObject::appendNameRef(int code, KxDbObjectId id, KxDbNameTable table) {
    reserveMore(4 + sizeof(KxDbStub*));
    int16_t c = static_cast<int16_t>(code);
    uint8_t k = static_cast<uint8_t>(Kind::NameRef);
    uint8_t t = static_cast<uint8_t>(table);
    KxDbStub* st = id.stub();
    put(&c, 2);
    put(&k, 1);
    put(&t, 1);
    put(&st, sizeof st);
    ++m_numTags;
}

void KxDbRawObject::clearTags() {
    m_size = 0;
    m_numTags = 0;
}

KxDbDxfTags KxDbRawObject::tags() const {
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
                    out.emplace_back(code, std::string(s));
                    break;
                case Kind::Id:
                case Kind::NameRef:
                    out.emplace_back(code, id);
                    break;
            }
        });
    return out;
}

void KxDbRawObject::setTags(const KxDbDxfTags& tags) {
    assertWriteEnabled();
    // Keep what the old tags knew about name references, by code.
    std::vector<std::pair<int, KxDbNameTable>> nameCodes;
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
            for (auto& [c, tb] : nameCodes)
                if (c == t.code) table = tb;
            if (table != KxDbNameTable::None)
                appendNameRef(t.code, t.asId(), table);
            else
                appendId(t.code, t.asId());
        }
    }
}

void KxDbRawObject::getReferences(KxDbReferenceList& refs) const {
    KxDbObject::getReferences(refs);
    forEachTag([&](int code, Kind kind, int64_t, double, std::string_view, KxDbObjectId id, KxDbNameTable) {
        if (id.isNull()) return;
        if (kind == Kind::NameRef)
            refs.push_back({id, kHardPointerRef});
        else if (kind == Kind::Id)
            refs.push_back({id, refTypeOfPointerCode(code)});
    });
}

int KxDbRawObject::replaceReference(KxDbObjectId from, KxDbObjectId to) {
    int n = KxDbObject::replaceReference(from, to);
    uint8_t* p = m_buf.get();
    uint8_t* end = p + m_size;
    int here = 0;
    while (p < end) {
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
    if (here) assertWriteEnabled();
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
    return n + here;
}

void KxDbRawObject::getOwnedObjects(std::vector<KxDbObjectId>& out) const {
    if (m_owned) out.insert(out.end(), m_owned->begin(), m_owned->end());
}

Kxen::ErrorStatus KxDbRawObject::addOwnedObject(KxDbObjectId child) {
    if (!m_owned) m_owned = std::make_unique<std::vector<KxDbObjectId>>();
    m_owned->push_back(child);
    return Kxen::eOk;
}

size_t KxDbRawObject::objectSize() const {
    size_t n = KxDbObject::objectSize() - sizeof(KxDbObject) + sizeof(*this) + m_cap;
    if (m_owned) n += sizeof(*m_owned) + m_owned->capacity() * sizeof(KxDbObjectId);
    return n;
}

KxDbObject* KxDbRawObject::clone() const {
    auto* c = new KxDbRawObject(*m_name);
    c->reserveMore(m_size);
    if (m_size) c->put(m_buf.get(), m_size);
    c->m_numTags = m_numTags;
    c->m_handlePos = m_handlePos;
    c->m_ownerPos = m_ownerPos;
    c->m_handleCode = m_handleCode;
    c->m_isEntity = m_isEntity;
    if (const KxDbDxfTags* x = xData()) c->extra().xdata = *x;
    return c;
}
