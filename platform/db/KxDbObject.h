#pragma once
#include <memory>
#include <vector>

#include "db/KxDbDxfFields.h"
#include "db/KxDbObjectId.h"
#include "db/KxDbReference.h"
#include "rx/KxRxObject.h"

namespace KxDb {
enum OpenMode : int { kForRead = 0, kForWrite = 1, kForNotify = 2 };
}

// A group the object's class does not know, kept where it stood: after field `afterField` of
// section `section` of the class's description (0xFFFF: before the first field of that section;
// section 0xFFFF: after the last section).
struct KxDbKeptTag {
    uint16_t section = 0;
    uint16_t afterField = 0xFFFF;
    KxDbDxfTag tag;
};

// What only some objects have, allocated on first use so that a plain object stays small.
struct KxDbObjectExtra {
    KxDbDxfTags xdata;                       // 1001 app name (id of its regapp) then its groups
    std::vector<KxDbObjectId> reactors;      // persistent reactors (soft pointers)
    KxDbObjectId extensionDictionary;        // hard ownership
    std::vector<KxDbKeptTag> keptTags;       // groups no field took, in file order
    std::vector<KxDbDxfTags> keptAppGroups;  // 102 {APP ... } groups other than reactors and xdictionary
    // Fields whose presence in the file differs from what the writer does on its own, so that they are
    // written as read: one the file wrote although it held its default, or (with kFieldAbsent) one
    // always written that the file lacked. Each is section << 16 | field index.
    std::vector<uint32_t> fieldsAsRead;
    static constexpr uint32_t kFieldAbsent = 0x80000000u;
    static constexpr uint32_t kMarkersInR12 = 0x7FFFFFFFu;  // an R12 file wrote its subclass markers
};

class KxDbDatabase;

// Every object of a drawing database.
// Declares, in a class with a field table of its own, where the table is found: `classDxf()` for
// the class and `dxfClass()` for its objects (defined together in the class's .cpp file).
#define KX_DB_DECLARE_DXF_CLASS            \
    static const KxDbDxfClass* classDxf(); \
    const KxDbDxfClass* dxfClass() const override

class KXHOST_API KxDbObject : public KxRxObject {
    KX_RX_DECLARE_MEMBERS(KxDbObject)
  public:
    KxDbObject();
    ~KxDbObject() override;
    KxDbObject(const KxDbObject&) = delete;
    KxDbObject& operator=(const KxDbObject&) = delete;

    KxDbObjectId objectId() const { return KxDbObjectId(m_stub); }
    KxDbObjectId ownerId() const { return m_owner; }
    Kxen::ErrorStatus setOwnerId(KxDbObjectId owner);
    KxDbDatabase* database() const { return m_stub ? m_stub->database : nullptr; }
    KxDbHandle handle() const { return m_stub ? m_stub->handle : KxDbHandle(); }
    void getKxDbHandle(KxDbHandle& h) const { h = handle(); }

    // Open state.
    bool isErased() const { return m_stub && m_stub->erased; }
    bool isReadEnabled() const { return m_readers > 0 || m_writer; }
    bool isWriteEnabled() const { return m_writer; }
    bool isNotifyEnabled() const { return m_writer || m_readers > 0; }
    bool isModified() const { return m_modified; }
    int openReadCount() const { return m_readers; }
    Kxen::ErrorStatus close();
    Kxen::ErrorStatus upgradeOpen();
    Kxen::ErrorStatus downgradeOpen();
    // Marks the object changed; called by every setter of a write-open object.
    void assertWriteEnabled();
    void assertReadEnabled() const {}

    // Erases (true) or un-erases (false); the object must be open for write.
    Kxen::ErrorStatus erase(bool doErase = true);

    // Extension dictionary, extended data and persistent reactors.
    KxDbObjectId extensionDictionary() const {
        return m_extra ? m_extra->extensionDictionary : KxDbObjectId();
    }
    Kxen::ErrorStatus createExtensionDictionary();
    void setExtensionDictionary(KxDbObjectId id);
    const KxDbDxfTags* xData() const { return m_extra ? &m_extra->xdata : nullptr; }
    void setXData(KxDbDxfTags tags);
    void addPersistentReactor(KxDbObjectId id);
    Kxen::ErrorStatus removePersistentReactor(KxDbObjectId id);
    std::vector<KxDbObjectId> getPersistentReactors() const;
    bool hasPersistentReactor(KxDbObjectId id) const;

    // Kept groups (see KxDbKeptTag), for the DXF codec.
    KxDbObjectExtra& extra();
    const KxDbObjectExtra* extraIfAny() const { return m_extra.get(); }

    // The class's DXF description (the base object has none of its own).
    virtual const KxDbDxfClass* dxfClass() const;
    // Every reference this object makes, with its kind. The default walks the DXF description
    // (pointer and name fields, pointers in custom fields), the extension dictionary, the persistent
    // reactors, extended data and kept tags; classes with references outside their fields add them.
    virtual void getReferences(KxDbReferenceList& refs) const;
    // The two halves of the default: references of the DXF fields, and those of the extension
    // dictionary, reactors, extended data and kept groups.
    void getFieldReferences(KxDbReferenceList& refs) const;
    void getExtraReferences(KxDbReferenceList& refs) const;
    // Replaces every reference to `from` by `to` (null clears it); returns how many changed.
    virtual int replaceReference(KxDbObjectId from, KxDbObjectId to);

    // Containers: the objects this one owns, in file order (the records of a table, the entities of
    // a block, the vertices of a polyline and then its sequence end, the attributes of a block
    // reference and then its sequence end, the entries of a dictionary).
    virtual void getOwnedObjects(std::vector<KxDbObjectId>& out) const {}
    // Links `child`, already in the database and owned by this object, at the end of its members
    // (used while reading a drawing). eNotApplicable for objects that own nothing that way.
    virtual Kxen::ErrorStatus addOwnedObject(KxDbObjectId child) { return Kxen::eNotApplicable; }

    // Hooks for subclasses.
    virtual Kxen::ErrorStatus subErase(bool doErase) { return Kxen::eOk; }
    virtual void subClose() {}
    // Called once the object was added to a database (containers add the members they hold
    // while not in one).
    virtual void addedToDatabase() {}

    // A copy that is not in a database and has no owner: fields, extended data and kept groups
    // (not reactors or the extension dictionary). Containers copy their members too. Null for
    // classes that cannot be created by name.
    virtual KxDbObject* clone() const;
    // Copies the field values, extended data and kept groups of `other` (same class) into this
    // object; used by clone().
    void copyFieldsFrom(const KxDbObject* other);

    // Rough memory footprint in bytes (object, extra data and kept tags).
    virtual size_t objectSize() const;

  private:
    friend class KxDbDatabase;
    friend Kxen::ErrorStatus kxdbOpenObjectImpl(KxDbObject*&, KxDbObjectId, KxDb::OpenMode, bool);
    friend KXHOST_API Kxen::ErrorStatus revertKxDbObjectFromWrite(KxDbObject* obj);
    KxDbStub* m_stub = nullptr;
    KxDbObjectId m_owner;
    std::unique_ptr<KxDbObjectExtra> m_extra;
    // Last, so that the first small fields of a subclass fill the padding after them.
    uint16_t m_readers = 0;
    bool m_writer = false;
    bool m_modified = false;
};

Kxen::ErrorStatus kxdbOpenObjectImpl(KxDbObject*& obj, KxDbObjectId id, KxDb::OpenMode mode, bool openErased);

// Opens an object by id. Erased objects only with openErased. For write: fails while the object is
// open at all. For read: fails while it is open for write.
KXHOST_API Kxen::ErrorStatus kxdbOpenObject(KxDbObject*& obj, KxDbObjectId id, KxDb::OpenMode mode,
                                            bool openErased = false);

template <typename T>
Kxen::ErrorStatus kxdbOpenObject(T*& obj, KxDbObjectId id, KxDb::OpenMode mode, bool openErased = false) {
    obj = nullptr;
    KxDbObject* raw = nullptr;
    Kxen::ErrorStatus es = kxdbOpenObject(raw, id, mode, openErased);
    if (es != Kxen::eOk) return es;
    obj = T::cast(raw);
    if (!obj) {
        raw->close();
        return Kxen::eNotThatKindOfClass;
    }
    return Kxen::eOk;
}

template <typename T>
Kxen::ErrorStatus accessKxDbObjectForRead(T*& obj, KxDbObjectId id, bool openErased = false) {
    return kxdbOpenObject(obj, id, KxDb::kForRead, openErased);
}

// Closes a write-open object without notifying (its changes stay; nothing is undone here).
KXHOST_API Kxen::ErrorStatus revertKxDbObjectFromWrite(KxDbObject* obj);

// Opens an object for the lifetime of the guard and closes it on every path.
template <typename T>
class KxDbObjectPointer {
  public:
    KxDbObjectPointer() = default;
    KxDbObjectPointer(KxDbObjectId id, KxDb::OpenMode mode, bool openErased = false) {
        open(id, mode, openErased);
    }
    // Takes over an object that a getter opened (a table, a dictionary): closed with the guard.
    explicit KxDbObjectPointer(T* opened)
        : m_obj(opened), m_status(opened ? Kxen::eOk : Kxen::eNullObjectId) {}
    ~KxDbObjectPointer() { close(); }
    KxDbObjectPointer(const KxDbObjectPointer&) = delete;
    KxDbObjectPointer& operator=(const KxDbObjectPointer&) = delete;

    Kxen::ErrorStatus open(KxDbObjectId id, KxDb::OpenMode mode, bool openErased = false) {
        close();
        m_status = kxdbOpenObject(m_obj, id, mode, openErased);
        return m_status;
    }
    Kxen::ErrorStatus close() {
        Kxen::ErrorStatus es = Kxen::eOk;
        if (m_obj) es = m_obj->close();
        m_obj = nullptr;
        return es;
    }
    Kxen::ErrorStatus openStatus() const { return m_status; }
    T* object() const { return m_obj; }
    T* operator->() const { return m_obj; }
    explicit operator bool() const { return m_obj != nullptr; }
    T* release() {
        T* o = m_obj;
        m_obj = nullptr;
        return o;
    }

  private:
    T* m_obj = nullptr;
    Kxen::ErrorStatus m_status = Kxen::eNullObjectId;
};
