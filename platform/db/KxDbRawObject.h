#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/KxDbEntity.h"

// What the host keeps of an object of a class it does not model: its DXF name and every group it
// had, in file order, so that it is written back unchanged. Pointer groups hold ids; groups that
// name a record (an unknown entity's layer, say) hold the record's id too, so purge sees them.
//
// The handle and the owner pointer are not among the tags: they are the object's own handle and
// owner, written back at the position they stood (handlePos / ownerPos).
//
// Tags are packed into one buffer (a raw line costs about a hundred bytes, not a vector of variants).
class KXHOST_API KxDbRawTags {
  public:
    KxDbRawTags();
    explicit KxDbRawTags(const std::string& dxfName);
    virtual ~KxDbRawTags();
    KxDbRawTags(const KxDbRawTags&) = delete;
    KxDbRawTags& operator=(const KxDbRawTags&) = delete;

    const std::string& dxfName() const { return *m_name; }
    void setDxfName(const std::string& name);

    // The tags as values. Ids of name references come back with their code (8, 6, 7, ...).
    KxDbDxfTags tags() const;
    size_t numTags() const { return m_numTags; }

    // Appending while reading, without building a tag list first.
    void appendInt(int code, int64_t v);
    void appendDouble(int code, double v);
    void appendString(int code, std::string_view v);
    void appendId(int code, KxDbObjectId id);
    // A group that names a record of `table`, held as the record's id.
    void appendNameRef(int code, KxDbObjectId id, KxDbNameTable table);
    void clearTags();

    // Visits every tag in order. `f(code, kind, int, double, string_view, id, nameTable)`.
    enum class Kind : uint8_t { Int, Double, String, Id, NameRef };
    template <typename F>
    void forEachTag(F&& f) const;

    // Where the handle and owner stood (index of the tag before which they go; kNoPos: absent).
    static constexpr uint16_t kNoPos = 0xFFFF;
    uint16_t handlePos() const { return m_handlePos; }
    uint16_t ownerPos() const { return m_ownerPos; }
    int handleCode() const { return m_handleCode; }
    void setHandlePos(uint16_t pos, int code = 5) {
        m_handlePos = pos;
        m_handleCode = static_cast<int16_t>(code);
    }
    void setOwnerPos(uint16_t pos) { m_ownerPos = pos; }

    // Entities kept raw sit in blocks like any entity.
    bool isEntity() const { return m_isEntity; }

  protected:
    // Replaces the tags (keeping what was known about name references, by code).
    void replaceTags(const KxDbDxfTags& tags);
    // The references the tags hold, names of records of `db` included (KxDbRawReferences.cpp).
    void addTagReferences(const KxDbDatabase* db, KxDbReferenceList& refs) const;
    int replaceTagReference(const KxDbDatabase* db, KxDbObjectId from, KxDbObjectId to);
    void ownedObjects(std::vector<KxDbObjectId>& out) const;
    void addOwned(KxDbObjectId child);
    size_t tagBytes() const;
    void copyTagsFrom(const KxDbRawTags& other);
    bool m_isEntity = false;

  private:
    int renameTextReferences(const KxDbDatabase* db, KxDbObjectId from, KxDbObjectId to);
    void reserveMore(size_t n);
    void put(const void* p, size_t n);
    const std::string* m_name;
    std::unique_ptr<uint8_t[]> m_buf;
    uint32_t m_size = 0, m_cap = 0;
    uint32_t m_numTags = 0;
    uint16_t m_handlePos = kNoPos, m_ownerPos = kNoPos;
    int16_t m_handleCode = 5;
    std::unique_ptr<std::vector<KxDbObjectId>> m_owned;
};

// What a raw object and a raw entity answer from their tags alike: references, owned objects,
// size and copies.
#define KX_DB_RAW_TAGS_OVERRIDES                                         \
    void getReferences(KxDbReferenceList& refs) const override;          \
    int replaceReference(KxDbObjectId from, KxDbObjectId to) override;   \
    void getOwnedObjects(std::vector<KxDbObjectId>& out) const override; \
    Kxen::ErrorStatus addOwnedObject(KxDbObjectId child) override;       \
    size_t objectSize() const override;                                  \
    KxDbObject* clone() const override

// A non-graphical object of a class the host does not model.
class KXHOST_API KxDbRawObject : public KxDbObject, public KxDbRawTags {
    KX_RX_DECLARE_MEMBERS(KxDbRawObject)
  public:
    KxDbRawObject();
    explicit KxDbRawObject(const std::string& dxfName);
    ~KxDbRawObject() override;

    void setTags(const KxDbDxfTags& tags);
    // clone: a copy with the same name and tags (and extended data), not in a database.
    KX_DB_RAW_TAGS_OVERRIDES;
};

// An entity of a class the host does not model: kept whole like a raw object, and placed in its
// block like any entity. Its layer and linetype are also the entity's own.
class KXHOST_API KxDbRawEntity : public KxDbEntity, public KxDbRawTags {
    KX_RX_DECLARE_MEMBERS(KxDbRawEntity)
  public:
    KxDbRawEntity();
    explicit KxDbRawEntity(const std::string& dxfName);
    ~KxDbRawEntity() override;

    // No fields of its own: everything is in the tags.
    const KxDbDxfClass* dxfClass() const override;
    void setTags(const KxDbDxfTags& tags);
    // Takes the layer and linetype from the tags that name them.
    void syncCommonProperties();
    KX_DB_RAW_TAGS_OVERRIDES;
};

// The kept tags of a raw object or entity; null for modelled objects.
KXHOST_API const KxDbRawTags* kxdbRawTags(const KxDbObject* obj);
KXHOST_API KxDbRawTags* kxdbRawTags(KxDbObject* obj);

template <typename F>
void KxDbRawTags::forEachTag(F&& f) const {
    const uint8_t* p = m_buf.get();
    const uint8_t* end = p + m_size;
    while (p < end) {
        int16_t code;
        std::memcpy(&code, p, 2);
        Kind kind = static_cast<Kind>(p[2]);
        p += 3;
        int64_t i = 0;
        double d = 0;
        std::string_view s;
        KxDbObjectId id;
        KxDbNameTable table = KxDbNameTable::None;
        switch (kind) {
            case Kind::Int:
                std::memcpy(&i, p, 8);
                p += 8;
                break;
            case Kind::Double:
                std::memcpy(&d, p, 8);
                p += 8;
                break;
            case Kind::String: {
                uint32_t n;
                std::memcpy(&n, p, 4);
                s = std::string_view(reinterpret_cast<const char*>(p + 4), n);
                p += 4 + n;
                break;
            }
            case Kind::NameRef:
                table = static_cast<KxDbNameTable>(*p++);
                [[fallthrough]];
            case Kind::Id: {
                KxDbStub* st;
                std::memcpy(&st, p, sizeof st);
                id = KxDbObjectId(st);
                p += sizeof st;
                break;
            }
        }
        f(static_cast<int>(code), kind, i, d, s, id, table);
    }
}
