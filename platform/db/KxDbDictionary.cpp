/*
 * Stores named entries as a vector in insertion order, searches it from the front and moves it to
 * and from DXF groups, along with the simpler dictionary-with-default, xrecord and placeholder
 * objects. Erasing an object does not remove its entry: lookups by key and iterators pass over it,
 * while setAt and remove still find it, so a name can be reused in place. Those two also keep the
 * owner ids of the objects in step with the entries. On reading, a key waits in m_pendingKey until
 * the id that belongs to it arrives.
 */
#include "db/KxDbDictionary.h"

#include <algorithm>

#include "db/KxDbInternal.h"

using namespace kxdb_internal;

KX_RX_DEFINE_MEMBERS(KxDbDictionary, KxDbObject, &kxdbCreateObject<KxDbDictionary>, L"DICTIONARY")
KX_RX_DEFINE_MEMBERS(KxDbDictionaryWithDefault, KxDbDictionary, &kxdbCreateObject<KxDbDictionaryWithDefault>,
                     L"ACDBDICTIONARYWDFLT")
KX_RX_DEFINE_MEMBERS(KxDbXrecord, KxDbObject, &kxdbCreateObject<KxDbXrecord>, L"XRECORD")
KX_RX_DEFINE_MEMBERS(KxDbPlaceHolder, KxDbObject, &kxdbCreateObject<KxDbPlaceHolder>, L"ACDBPLACEHOLDER")

namespace {
// Evaluated afresh on every lookup, so an entry that fails the test keeps its key and place and
// counts again if its object is un-erased.
bool liveEntry(const KxDbDictionary::Entry& e) {
    return e.id.isValid() && !e.id.isErased();
}
// An entry that named an object the file did not have: written back as it was read, since a reader
// that missed the name would make up an object of its own for it.
bool danglingAsRead(const KxDbDictionary::Entry& e) {
    // The erased test separates the two kinds of missing object: an erased one is dropped from the
    // output, while one that never turned up is written back.
    const KxDbStub* stub = e.id.stub();
    return stub && !stub->object && !stub->erased;
}
}  // namespace

// Moves the entries between the vector and pairs of DXF groups, a key (3) followed by an id (350
// or 360).
struct KxDbDictionaryDxf {
    static bool in(KxDbObject* o, const KxDbDxfTag& t) {
        auto* d = static_cast<KxDbDictionary*>(o);
        // The key is only parked here. Group 3 "Standard" followed by 350 with handle 1F makes one
        // entry, created when the 350 arrives.
        if (t.code == 3) {
            d->m_pendingKey = KxString::fromUtf8(t.asString());
            return true;
        }
        if (t.code == 350 || t.code == 360) {
            // The file says how the entries are owned; keep it as it was.
            if (t.code == 360) d->m_hardEntries = true;
            // A null pointer makes no entry, but its key is still cleared below so that it cannot
            // attach itself to the next id.
            if (!t.asId().isNull()) d->m_entries.push_back({d->m_pendingKey, t.asId()});
            d->m_pendingKey.clear();
            return true;
        }
        return false;
    }
    static void out(const KxDbObject* o, KxDbDxfTags& tags) {
        auto* d = static_cast<const KxDbDictionary*>(o);
        // One code serves the whole dictionary: a single 360 among the groups read makes all
        // entries go out as 360.
        int code = d->m_hardEntries ? 360 : 350;
        for (const auto& e : d->m_entries) {
            const bool dangling = !liveEntry(e) && danglingAsRead(e);
            if (!liveEntry(e) && !dangling) continue;
            tags.push_back(tagStr(3, e.key));
            // A pointer to no object would be written as 0: the handle is written as it was read.
            tags.push_back(dangling ? tagStr(code, e.id.handle().toString()) : tagId(code, e.id));
        }
    }
    // Drops a key that was read last with no id after it.
    static void end(KxDbObject* o) { static_cast<KxDbDictionary*>(o)->m_pendingKey.clear(); }
};

const KxDbDxfClass* KxDbDictionary::classDxf() {
    using T = KxDbDxfType;
    using D = KxDbDictionary;
    // Two members deal with hard ownership: m_hardOwner is the 280 flag, while m_hardEntries,
    // handled by the custom field, picks the code of the entry groups. Group 281 is marked to be
    // written even at its default of 1.
    static const KxDbDxfClass c = KxDbDxfClass::derive(
        nullptr, L"DICTIONARY",
        {{L"AcDbDictionary",
          {kxdbDxfField<&D::m_hardOwner, T::Int16>(280, dInt(0), kDxfR2000Plus),
           kxdbDxfField<&D::m_cloning, T::Int16>(281, dInt(1), kDxfAlwaysWrite | kDxfR2000Plus),
           kxdbDxfCustomField({&KxDbDictionaryDxf::in, &KxDbDictionaryDxf::out, &KxDbDictionaryDxf::end})}}});
    return &c;
}
const KxDbDxfClass* KxDbDictionary::dxfClass() const {
    return classDxf();
}

// Returns the index of the first match, or -1 for a null or unknown key. With an entry "Normal" at
// index 0, the key "NORMAL" gives 0. Readers pass false for includeErased; setAt and remove pass
// true.
long KxDbDictionary::find(const wchar_t* key, bool includeErased) const {
    if (!key) return -1;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if ((includeErased || liveEntry(m_entries[i])) && kxutEqualNoCase(m_entries[i].key, key))
            return static_cast<long>(i);
    return -1;
}

// The id is set to null when the key is missing, which is what lets the overload below ignore the
// status.
Kxen::ErrorStatus KxDbDictionary::getAt(const wchar_t* key, KxDbObjectId& id) const {
    long i = find(key, false);
    id = i < 0 ? KxDbObjectId() : m_entries[size_t(i)].id;
    return i < 0 ? Kxen::eKeyNotFound : Kxen::eOk;
}
KxDbObjectId KxDbDictionary::getAt(const wchar_t* key) const {
    KxDbObjectId id;
    getAt(key, id);
    return id;
}
bool KxDbDictionary::has(const wchar_t* key) const {
    return find(key, false) >= 0;
}
bool KxDbDictionary::has(KxDbObjectId id) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return e.id == id && liveEntry(e); });
}

// Unlike has(), this also answers for an erased object, since it compares ids only.
Kxen::ErrorStatus KxDbDictionary::nameAt(KxDbObjectId id, KxString& key) const {
    for (const auto& e : m_entries) {
        if (e.id == id) {
            key = e.key;
            return Kxen::eOk;
        }
    }
    return Kxen::eKeyNotFound;
}

// The checks run before the object is touched, so input they reject leaves it as it was and the id
// null. An object already in this database is not added again; its ownership moves to this
// dictionary.
Kxen::ErrorStatus KxDbDictionary::setAt(const wchar_t* key, KxDbObject* obj, KxDbObjectId& id) {
    id = KxDbObjectId();
    if (!key || !*key || !obj) return Kxen::eInvalidInput;
    KxDbDatabase* db = database();
    if (!db) return Kxen::eNotInDatabase;
    if (!isWriteEnabled()) return Kxen::eNotOpenForWrite;
    if (obj->database() && obj->database() != db) return Kxen::eWrongDatabase;
    if (!obj->database()) {
        obj->setOwnerId(objectId());
        Kxen::ErrorStatus es = db->addKxDbObject(id, obj);
        if (es != Kxen::eOk) return es;
    } else {
        id = obj->objectId();
        obj->setOwnerId(objectId());
    }
    return setAt(key, id);
}

Kxen::ErrorStatus KxDbDictionary::setAt(const wchar_t* key, KxDbObjectId id) {
    if (!key || !*key || id.isNull()) return Kxen::eInvalidInput;
    assertWriteEnabled();
    if (auto* obj = peek(id)) obj->setOwnerId(objectId());
    // Erased entries are searched too, so a key whose object was erased is taken over in place and
    // no second entry with the same key appears.
    long i = find(key, true);
    if (i >= 0) {
        Entry& e = m_entries[size_t(i)];
        // The displaced object loses its owner only if that is still this dictionary. Setting the
        // same id again must skip this, or it would clear the owner assigned just above.
        if (e.id != id)
            if (auto* old = peek(e.id); old && old->ownerId() == objectId()) old->setOwnerId(KxDbObjectId());
        e.id = id;
        // The new spelling wins: setting "Standard" over "standard" keeps the position and changes
        // the letter case.
        e.key = key;
        return Kxen::eOk;
    }
    m_entries.push_back({KxString(key), id});
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbDictionary::remove(const wchar_t* key, KxDbObjectId& id) {
    long i = find(key, true);
    if (i < 0) return Kxen::eKeyNotFound;
    assertWriteEnabled();
    // Copied out before the erase below destroys the entry. When the key is missing, the caller's
    // id is left untouched.
    id = m_entries[size_t(i)].id;
    if (auto* obj = peek(id); obj && obj->ownerId() == objectId()) obj->setOwnerId(KxDbObjectId());
    m_entries.erase(m_entries.begin() + i);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbDictionary::remove(const wchar_t* key) {
    KxDbObjectId id;
    return remove(key, id);
}
Kxen::ErrorStatus KxDbDictionary::remove(KxDbObjectId id) {
    for (const auto& e : m_entries)
        if (e.id == id) {
            KxDbObjectId out;
            // The key pointer belongs to the entry about to go. That works because remove(key,
            // out) uses it only in find(), before erasing, and the loop is left at once.
            return remove(e.key.c_str(), out);
        }
    return Kxen::eKeyNotFound;
}

Kxen::ErrorStatus KxDbDictionary::setName(const wchar_t* oldKey, const wchar_t* newKey) {
    if (!newKey || !*newKey) return Kxen::eInvalidInput;
    long i = find(oldKey, false);
    if (i < 0) return Kxen::eKeyNotFound;
    long j = find(newKey, false);
    // A match at the same index is allowed, so a name can be changed in letter case alone, for
    // example "standard" to "Standard".
    if (j >= 0 && j != i) return Kxen::eDuplicateKey;
    assertWriteEnabled();
    m_entries[size_t(i)].key = newKey;
    return Kxen::eOk;
}

// Can be smaller than entries().size(), which also counts erased and dangling entries.
int KxDbDictionary::numEntries() const {
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(), liveEntry));
}

// Sets the 280 flag and the entry group code together; on reading, each comes from its own group.
void KxDbDictionary::setTreatElementsAsHard(bool hard) {
    assertWriteEnabled();
    m_hardOwner = hard ? 1 : 0;
    m_hardEntries = hard;
}
void KxDbDictionary::setMergeStyle(int style) {
    assertWriteEnabled();
    m_cloning = static_cast<int16_t>(style);
}

// Gives the ids of erased objects as well, unlike the iterator.
void KxDbDictionary::getOwnedObjects(std::vector<KxDbObjectId>& out) const {
    for (const auto& e : m_entries) out.push_back(e.id);
}

Kxen::ErrorStatus KxDbDictionary::addOwnedObject(KxDbObjectId child) {
    // Entries come with their keys from the dictionary's own groups; the child is one of them.
    KxDbObject* obj = peek(child);
    if (!obj) return Kxen::eNullObjectId;
    // An owner that is already set stays. No entry is made here, because there is no key for one.
    if (obj->ownerId().isNull()) obj->setOwnerId(objectId());
    for (const auto& e : m_entries)
        if (e.id == child) return Kxen::eOk;
    return Kxen::eKeyNotFound;
}

// Returns the number of places changed, those of the base class included. A null target removes
// the matching entries instead of leaving them with no object.
int KxDbDictionary::replaceReference(KxDbObjectId from, KxDbObjectId to) {
    int n = KxDbObject::replaceReference(from, to);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->id == from) {
            ++n;
            if (to.isNull()) {
                it = m_entries.erase(it);
                continue;
            }
            it->id = to;
        }
        ++it;
    }
    // The default id lives in the derived class but is handled here, so that class needs no
    // override. An object that is both an entry and the default counts twice.
    if (auto* d = KxDbDictionaryWithDefault::cast(this); d && d->m_default == from) {
        d->m_default = to;
        ++n;
    }
    if (n) assertWriteEnabled();
    return n;
}

size_t KxDbDictionary::objectSize() const {
    // The base size already covers the KxDbObject part, so only the difference is added.
    size_t n = KxDbObject::objectSize() + sizeof(KxDbDictionary) - sizeof(KxDbObject);
    for (const auto& e : m_entries) n += sizeof(Entry) + e.key.capacity() * sizeof(wchar_t);
    return n;
}

// The constructor already stands on the first live entry, so callers use that one before calling
// next(). The iterator points into the dictionary's own vector and must not outlive it.
bool KxDbDictionary::Iterator::next() {
    if (done()) return false;
    ++m_pos;
    skip();
    return !done();
}
void KxDbDictionary::Iterator::skip() {
    while (!done() && !liveEntry((*m_entries)[m_pos])) ++m_pos;
}

// ---- with default ----

const KxDbDxfClass* KxDbDictionaryWithDefault::classDxf() {
    // Builds on the dictionary's description, so the entries are handled as in a plain dictionary
    // and the default id follows in a section of its own.
    static const KxDbDxfClass c = KxDbDxfClass::derive(
        KxDbDictionary::classDxf(), L"ACDBDICTIONARYWDFLT",
        {{L"AcDbDictionaryWithDefault",
          {kxdbDxfPointer<&KxDbDictionaryWithDefault::m_default>(340, kHardPointerRef)}}});
    return &c;
}
const KxDbDxfClass* KxDbDictionaryWithDefault::dxfClass() const {
    return classDxf();
}
Kxen::ErrorStatus KxDbDictionaryWithDefault::setDefaultId(KxDbObjectId id) {
    assertWriteEnabled();
    m_default = id;
    return Kxen::eOk;
}

// ---- XRECORD ----

struct KxDbXrecordDxf {
    // Accepts whatever group arrives, so order and repeated codes survive a read and write
    // unchanged.
    static bool in(KxDbObject* o, const KxDbDxfTag& t) {
        static_cast<KxDbXrecord*>(o)->m_data.push_back(t);
        return true;
    }
    static void out(const KxDbObject* o, KxDbDxfTags& tags) {
        const auto& d = static_cast<const KxDbXrecord*>(o)->m_data;
        tags.insert(tags.end(), d.begin(), d.end());
    }
};

const KxDbDxfClass* KxDbXrecord::classDxf() {
    // The custom field has no end handler because reading keeps nothing pending between groups.
    static const KxDbDxfClass c =
        KxDbDxfClass::derive(nullptr, L"XRECORD",
                             {{L"AcDbXrecord",
                               {kxdbDxfField<&KxDbXrecord::m_cloning, KxDbDxfType::Int16>(
                                    280, dInt(1), kDxfAlwaysWrite | kDxfR2000Plus),
                                kxdbDxfCustomField({&KxDbXrecordDxf::in, &KxDbXrecordDxf::out, nullptr})}}});
    return &c;
}
const KxDbDxfClass* KxDbXrecord::dxfClass() const {
    return classDxf();
}
Kxen::ErrorStatus KxDbXrecord::setFromTags(KxDbDxfTags tags) {
    assertWriteEnabled();
    // Replaces the previous data as a whole; nothing is merged.
    m_data = std::move(tags);
    return Kxen::eOk;
}

// ---- ACDBPLACEHOLDER ----

const KxDbDxfClass* KxDbPlaceHolder::classDxf() {
    // There are no sections, as the object has no data of its own.
    static const KxDbDxfClass c = KxDbDxfClass::derive(nullptr, L"ACDBPLACEHOLDER", {});
    return &c;
}
const KxDbDxfClass* KxDbPlaceHolder::dxfClass() const {
    return classDxf();
}
