/*
 * Implements the life of a database object: opening and closing through its id, erasing, extra
 * data, references and copying. An object is open either for one writer or for a number of
 * readers, and the database is told of opens, closes and changes. Edits set a modified mark that
 * is turned into a notification when the write open ends. References and copies are driven by the
 * DXF class table of the concrete type, so a field listed there needs no code here.
 */
#include "db/KxDbObject.h"

#include <algorithm>

#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbEntity.h"
#include "db/KxDbReferenceWalk.h"

KX_RX_DEFINE_MEMBERS(KxDbObject, KxRxObject, nullptr, nullptr)

const KxDbObjectId KxDbObjectId::kNull;

KxRxClass* KxDbObjectId::objectClass() const {
    return (m_stub && m_stub->object) ? m_stub->object->isA() : nullptr;
}

KxDbObject::KxDbObject() = default;
KxDbObject::~KxDbObject() = default;

// Marks the object only while it is open for write, so giving an owner to a newly made object, as
// createExtensionDictionary() does, leaves no mark behind.
Kxen::ErrorStatus KxDbObject::setOwnerId(KxDbObjectId owner) {
    m_owner = owner;
    if (m_writer) m_modified = true;
    return Kxen::eOk;
}

// Sets the mark that close() and downgradeOpen() read, and nothing else. The open state isn't
// tested, so setters also work on a new object that has not been opened.
void KxDbObject::assertWriteEnabled() {
    m_modified = true;
}

Kxen::ErrorStatus kxdbOpenObjectImpl(KxDbObject*& obj, KxDbObjectId id, KxDb::OpenMode mode,
                                     bool openErased) {
    // Cleared first, so the caller holds null after any failure.
    obj = nullptr;
    KxDbStub* stub = id.stub();
    if (!stub) return Kxen::eNullObjectId;
    KxDbObject* o = stub->object;
    if (!o) return Kxen::eNullObjectId;
    // Erasing leaves the object attached to its stub; openErased is the way to reach it again, for
    // instance to undo the erase.
    if (stub->erased && !openErased) return Kxen::eWasErased;
    if (mode == KxDb::kForWrite) {
        if (o->m_writer) return Kxen::eWasOpenForWrite;
        if (o->m_readers > 0) return Kxen::eWasOpenForRead;
        o->m_writer = true;
        if (stub->database) stub->database->noteChange();
        // Each write open starts unmarked, so closing without an edit sends no modified
        // notification.
        o->m_modified = false;
    } else {
        if (o->m_writer) return Kxen::eWasOpenForWrite;
        // The reader count stops at 65535 instead of wrapping to 0, which would make an object in
        // use look closed.
        if (o->m_readers == UINT16_MAX) return Kxen::eInvalidOpenState;
        ++o->m_readers;
    }
    // Balanced by objectClosed() in close(). Failed opens return earlier and are not counted.
    if (stub->database) stub->database->objectOpened();
    obj = o;
    return Kxen::eOk;
}

Kxen::ErrorStatus kxdbOpenObject(KxDbObject*& obj, KxDbObjectId id, KxDb::OpenMode mode, bool openErased) {
    return kxdbOpenObjectImpl(obj, id, mode, openErased);
}

Kxen::ErrorStatus KxDbObject::close() {
    KxDbDatabase* db = database();
    if (m_writer) {
        m_writer = false;
        subClose();
        // Read after subClose(), so an edit made there is reported as well.
        bool modified = m_modified;
        m_modified = false;
        if (db) {
            db->objectClosed();
            // By now the object is no longer open and its mark is clear, so code run by the
            // notification can open it again, even for write.
            if (modified) db->notifyModified(this);
        }
        return Kxen::eOk;
    }
    // One close ends one read open: an object opened by three readers needs three.
    if (m_readers > 0) {
        --m_readers;
        if (db) db->objectClosed();
        return Kxen::eOk;
    }
    // Not open: an object not yet in a database is closed by deleting it, which is the caller's.
    return db ? Kxen::eNotOpenForRead : Kxen::eOk;
}

Kxen::ErrorStatus revertKxDbObjectFromWrite(KxDbObject* obj) {
    if (!obj || !obj->isWriteEnabled()) return Kxen::eWasNotOpenForWrite;
    // With the mark gone, close() ends the write open without a modified notification, unless
    // subClose() sets the mark again.
    obj->m_modified = false;
    return obj->close();
}

Kxen::ErrorStatus KxDbObject::upgradeOpen() {
    if (m_writer) return Kxen::eWasOpenForWrite;
    // The caller must be the only reader, as others would see the object change under them. No
    // reader gives eNotOpenForRead, two or more give eWasOpenForRead.
    if (m_readers != 1) return m_readers == 0 ? Kxen::eNotOpenForRead : Kxen::eWasOpenForRead;
    // The same open goes on as a write, so objectOpened() isn't called again and one close() still
    // ends it.
    m_readers = 0;
    m_writer = true;
    if (KxDbDatabase* db = database()) db->noteChange();
    m_modified = false;
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbObject::downgradeOpen() {
    if (!m_writer) return Kxen::eWasNotOpenForWrite;
    m_writer = false;
    // Unlike in close(), the object stays open for read here, so during the notification it can be
    // read but not opened for write.
    m_readers = 1;
    subClose();
    if (m_modified) {
        m_modified = false;
        if (KxDbDatabase* db = database()) db->notifyModified(this);
    }
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbObject::erase(bool doErase) {
    if (!m_writer) return Kxen::eNotOpenForWrite;
    if (!m_stub) return Kxen::eNotInDatabase;
    if (m_stub->erased == doErase) return doErase ? Kxen::eWasErased : Kxen::eWasNotErased;
    // subErase() can refuse. The flag and the notification follow only on success, so a refusal
    // leaves the object's erased state as it was.
    Kxen::ErrorStatus es = subErase(doErase);
    if (es != Kxen::eOk) return es;
    m_stub->erased = doErase;
    if (KxDbDatabase* db = database()) db->notifyErased(this, doErase);
    return Kxen::eOk;
}

KxDbObjectExtra& KxDbObject::extra() {
    // Allocated on first use, so objects without extended data, reactors or kept tags carry only a
    // null pointer. Readers test m_extra instead of calling this.
    if (!m_extra) m_extra = std::make_unique<KxDbObjectExtra>();
    return *m_extra;
}

void KxDbObject::setExtensionDictionary(KxDbObjectId id) {
    assertWriteEnabled();
    extra().extensionDictionary = id;
}

void KxDbObject::setXData(KxDbDxfTags tags) {
    assertWriteEnabled();
    extra().xdata = std::move(tags);
}

void KxDbObject::addPersistentReactor(KxDbObjectId id) {
    assertWriteEnabled();
    auto& r = extra().reactors;
    // A reactor is listed once; adding it again changes nothing in the list.
    if (std::find(r.begin(), r.end(), id) == r.end()) r.push_back(id);
}

Kxen::ErrorStatus KxDbObject::removePersistentReactor(KxDbObjectId id) {
    if (!m_extra) return Kxen::eKeyNotFound;
    auto& r = m_extra->reactors;
    auto it = std::find(r.begin(), r.end(), id);
    // An unknown id returns before the modified mark is set.
    if (it == r.end()) return Kxen::eKeyNotFound;
    assertWriteEnabled();
    r.erase(it);
    return Kxen::eOk;
}

// Returns a copy, so the caller can add or remove reactors while going through it.
std::vector<KxDbObjectId> KxDbObject::getPersistentReactors() const {
    return m_extra ? m_extra->reactors : std::vector<KxDbObjectId>{};
}

bool KxDbObject::hasPersistentReactor(KxDbObjectId id) const {
    if (!m_extra) return false;
    auto& r = m_extra->reactors;
    return std::find(r.begin(), r.end(), id) != r.end();
}

const KxDbDxfClass* KxDbObject::dxfClass() const {
    // The base class has no sections, so the table walks below find nothing in it.
    static const KxDbDxfClass base{};
    return &base;
}

namespace {
void collectTagRefs(const KxDbDxfTags& tags, KxDbReferenceList& refs) {
    for (const KxDbDxfTag& t : tags)
        if (t.isId() && !t.asId().isNull()) refs.push_back({t.asId(), kxdbRefTypeOfPointerCode(t.code)});
}
}  // namespace

// Null ids are left out, but an id used in several places is listed once for each use.
void KxDbObject::getReferences(KxDbReferenceList& refs) const {
    getFieldReferences(refs);
    getExtraReferences(refs);
}

void KxDbObject::getFieldReferences(KxDbReferenceList& refs) const {
    const KxDbDxfClass* cls = dxfClass();
    if (cls) {
        KxDbDxfValue v;
        KxDbDxfTags customTags;
        for (const KxDbDxfSection& sec : cls->sections) {
            for (const KxDbDxfField& f : sec.fields) {
                if (f.type == KxDbDxfType::Pointer || f.type == KxDbDxfType::NameRef) {
                    // The value is reused from field to field, so it is cleared in case a getter
                    // leaves it unset.
                    v.id = KxDbObjectId();
                    f.get(this, v);
                    if (!v.id.isNull()) refs.push_back({v.id, f.refType});
                } else if (f.type == KxDbDxfType::Custom && f.custom.out) {
                    // A custom field has no single id to ask for. Its tags are written out as for
                    // a file, and the ids are picked from them.
                    customTags.clear();
                    f.custom.out(this, customTags);
                    collectTagRefs(customTags, refs);
                }
            }
        }
    }
}

void KxDbObject::getExtraReferences(KxDbReferenceList& refs) const {
    if (m_extra) {
        if (!m_extra->extensionDictionary.isNull())
            refs.push_back({m_extra->extensionDictionary, kHardOwnershipRef});
        for (KxDbObjectId r : m_extra->reactors)
            if (!r.isNull()) refs.push_back({r, kSoftPointerRef});
        for (const KxDbDxfTag& t : m_extra->xdata) {
            if (!t.isId() || t.asId().isNull()) continue;
            // The application name of an extended-data block is a hard pointer to its regapp.
            refs.push_back({t.asId(), t.code == 1001 ? kHardPointerRef : kSoftPointerRef});
        }
        for (const KxDbKeptTag& k : m_extra->keptTags) {
            if (k.tag.isId() && !k.tag.asId().isNull())
                refs.push_back({k.tag.asId(), kxdbRefTypeOfPointerCode(k.tag.code)});
            else if (k.tag.isString())  // a layer named outside its subclass, say: still used
                kxdb_refs::addNamedReference(this, "", isKindOf(KxDbEntity::desc()), k.tag.code,
                                             k.tag.asString(), refs);
        }
        for (const KxDbDxfTags& g : m_extra->keptAppGroups) collectTagRefs(g, refs);
    }
}

// Swaps ids in pointer and name fields and in the extra data, and returns how many were changed.
// Custom fields are passed over, so a class that keeps ids in one overrides this, as KxDbMline
// does. A null `from` also matches unset pointers and fills them with `to`.
int KxDbObject::replaceReference(KxDbObjectId from, KxDbObjectId to) {
    int n = 0;
    const KxDbDxfClass* cls = dxfClass();
    if (cls) {
        KxDbDxfValue v;
        for (const KxDbDxfSection& sec : cls->sections) {
            for (const KxDbDxfField& f : sec.fields) {
                if (f.type != KxDbDxfType::Pointer && f.type != KxDbDxfType::NameRef) continue;
                v.id = KxDbObjectId();
                f.get(this, v);
                if (v.id == from) {
                    v.id = to;
                    f.set(this, v);
                    ++n;
                }
            }
        }
    }
    if (m_extra) {
        auto swapTag = [&](KxDbDxfTag& t) {
            if (t.isId() && t.asId() == from) {
                t.value = to;
                ++n;
            }
        };
        if (m_extra->extensionDictionary == from) {
            m_extra->extensionDictionary = to;
            ++n;
        }
        auto& r = m_extra->reactors;
        for (auto it = r.begin(); it != r.end();) {
            if (*it == from) {
                ++n;
                // A null target removes the reactor rather than leaving an empty entry. erase()
                // already returns the next element, so the step at the end of the loop must be
                // skipped.
                if (to.isNull()) {
                    it = r.erase(it);
                    continue;
                }
                *it = to;
            }
            ++it;
        }
        for (auto& t : m_extra->xdata) swapTag(t);
        for (auto& k : m_extra->keptTags) swapTag(k.tag);
        for (auto& g : m_extra->keptAppGroups)
            for (auto& t : g) swapTag(t);
    }
    // Objects that didn't hold the id stay unmarked.
    if (n) assertWriteEnabled();
    return n;
}

size_t KxDbObject::objectSize() const {
    size_t n = sizeof(*this);
    if (m_extra) {
        n += sizeof(KxDbObjectExtra);
        n += m_extra->xdata.capacity() * sizeof(KxDbDxfTag);
        n += m_extra->reactors.capacity() * sizeof(KxDbObjectId);
        n += m_extra->keptTags.capacity() * sizeof(KxDbKeptTag);
    }
    return n;
}

Kxen::ErrorStatus KxDbObject::createExtensionDictionary() {
    KxDbDatabase* db = database();
    if (!db) return Kxen::eNotInDatabase;
    if (!m_writer) return Kxen::eNotOpenForWrite;
    if (!extensionDictionary().isNull()) return Kxen::eAlreadyInDb;
    auto* dict = new KxDbDictionary;
    dict->setTreatElementsAsHard(true);
    dict->setOwnerId(objectId());
    KxDbObjectId id;
    Kxen::ErrorStatus es = db->addKxDbObject(id, dict);
    if (es != Kxen::eOk) {
        // The database didn't take the dictionary, so it is still owned here and has to be freed.
        delete dict;
        return es;
    }
    setExtensionDictionary(id);
    return Kxen::eOk;
}

void KxDbObject::copyFieldsFrom(const KxDbObject* other) {
    // The getters and setters cast to the concrete class, so both objects must be of exactly the
    // same one; otherwise nothing is copied.
    if (!other || other->isA() != isA()) return;
    const KxDbDxfClass* cls = dxfClass();
    if (cls) {
        KxDbDxfValue v;
        KxDbDxfTags tags;
        for (const KxDbDxfSection& sec : cls->sections) {
            for (const KxDbDxfField& f : sec.fields) {
                if (f.type == KxDbDxfType::Custom) {
                    if (!f.custom.out || !f.custom.in) continue;
                    tags.clear();
                    f.custom.out(other, tags);
                    // The reader may append, as the leader's does with its vertices, so the target
                    // should be newly made: a leader that already had 2 vertices would end up with
                    // 2 more than the source.
                    for (const KxDbDxfTag& t : tags) f.custom.in(this, t);
                    if (f.custom.end) f.custom.end(this);
                    continue;
                }
                if (!f.get || !f.set) continue;
                v = KxDbDxfValue();
                f.get(other, v);
                f.set(this, v);
            }
        }
    }
    // The extension dictionary and the reactors are not carried over. Ids within the copied tags
    // and fields still name the same objects as in the source.
    if (const KxDbObjectExtra* x = other->m_extra.get()) {
        KxDbObjectExtra& mine = extra();
        mine.xdata = x->xdata;
        mine.keptTags = x->keptTags;
        mine.keptAppGroups = x->keptAppGroups;
    }
}

// Makes an empty object of the same run-time class and fills it from the table. The copy gets no
// owner or database id from the source and belongs to the caller. The result is null when the
// class can't create a database object.
KxDbObject* KxDbObject::clone() const {
    KxRxObject* made = isA() ? isA()->create() : nullptr;
    KxDbObject* copy = KxDbObject::cast(made);
    if (!copy) {
        delete made;
        return nullptr;
    }
    copy->copyFieldsFrom(this);
    return copy;
}
