#pragma once
#include <utility>
#include <vector>

#include "db/KxDbObject.h"

// A dictionary: named entries in order, each an object it owns (softly, DXF 350, or with the
// hard-owner flag, DXF 360). Keys compare without regard to case; entries whose object was erased
// are skipped by lookups and iterators.
class KXHOST_API KxDbDictionary : public KxDbObject {
    KX_RX_DECLARE_MEMBERS(KxDbDictionary)
  public:
    struct Entry {
        KxString key;
        KxDbObjectId id;
    };
    class KXHOST_API Iterator {
      public:
        explicit Iterator(const KxDbDictionary* dict) : m_entries(&dict->m_entries) { skip(); }
        bool done() const { return m_pos >= m_entries->size(); }
        bool next();  // false at the end
        const KxString& name() const { return (*m_entries)[m_pos].key; }
        KxDbObjectId objectId() const { return (*m_entries)[m_pos].id; }
        template <typename T>
        Kxen::ErrorStatus getObject(T*& obj, KxDb::OpenMode mode = KxDb::kForRead) const {
            obj = nullptr;
            if (done()) return Kxen::eInvalidIndex;
            return kxdbOpenObject(obj, objectId(), mode);
        }

      private:
        void skip();
        const std::vector<Entry>* m_entries;
        size_t m_pos = 0;
    };

    KxDbDictionary() = default;
    KX_DB_DECLARE_DXF_CLASS;

    Kxen::ErrorStatus getAt(const wchar_t* key, KxDbObjectId& id) const;
    KxDbObjectId getAt(const wchar_t* key) const;
    template <typename T>
    Kxen::ErrorStatus getAt(const wchar_t* key, T*& obj, KxDb::OpenMode mode) const {
        obj = nullptr;
        KxDbObjectId id;
        Kxen::ErrorStatus es = getAt(key, id);
        if (es != Kxen::eOk) return es;
        return kxdbOpenObject(obj, id, mode);
    }
    bool has(const wchar_t* key) const;
    bool has(KxDbObjectId id) const;
    // The key of an entry; eKeyNotFound when the object is not in this dictionary.
    Kxen::ErrorStatus nameAt(KxDbObjectId id, KxString& key) const;
    // Adds or replaces the entry (the dictionary open for write). A new object that is not in a
    // database yet is added to the dictionary's database (and is not left open). The object's owner
    // becomes the dictionary.
    Kxen::ErrorStatus setAt(const wchar_t* key, KxDbObject* obj, KxDbObjectId& id);
    Kxen::ErrorStatus setAt(const wchar_t* key, KxDbObjectId id);
    // Removes the entry (the object stays and is no longer owned).
    Kxen::ErrorStatus remove(const wchar_t* key);
    Kxen::ErrorStatus remove(const wchar_t* key, KxDbObjectId& id);
    Kxen::ErrorStatus remove(KxDbObjectId id);
    Kxen::ErrorStatus setName(const wchar_t* oldKey, const wchar_t* newKey);
    // Entries whose object is not erased.
    int numEntries() const;
    Iterator* newIterator() const { return new Iterator(this); }
    Iterator iterator() const { return Iterator(this); }
    const std::vector<Entry>& entries() const { return m_entries; }

    bool isTreatElementsAsHard() const { return m_hardOwner != 0; }
    void setTreatElementsAsHard(bool hard);
    int mergeStyle() const { return m_cloning; }
    void setMergeStyle(int style);

    void getOwnedObjects(std::vector<KxDbObjectId>& out) const override;
    Kxen::ErrorStatus addOwnedObject(KxDbObjectId child) override;
    int replaceReference(KxDbObjectId from, KxDbObjectId to) override;
    size_t objectSize() const override;

  private:
    friend struct KxDbDictionaryDxf;
    long find(const wchar_t* key, bool includeErased) const;
    std::vector<Entry> m_entries;
    KxString m_pendingKey;  // a key read whose object id has not come yet
    int16_t m_hardOwner = 0;
    int16_t m_cloning = 1;
    bool m_hardEntries = false;  // entries written with 360 (hard ownership) rather than 350
};

// ACDBDICTIONARYWDFLT: a dictionary with a default entry (the plot-style names, "Normal").
class KXHOST_API KxDbDictionaryWithDefault : public KxDbDictionary {
    KX_RX_DECLARE_MEMBERS(KxDbDictionaryWithDefault)
  public:
    KX_DB_DECLARE_DXF_CLASS;
    KxDbObjectId defaultId() const { return m_default; }
    Kxen::ErrorStatus setDefaultId(KxDbObjectId id);

  private:
    friend class KxDbDictionary;
    KxDbObjectId m_default;
};

// XRECORD: arbitrary data as DXF groups (pointers among them are references).
class KXHOST_API KxDbXrecord : public KxDbObject {
    KX_RX_DECLARE_MEMBERS(KxDbXrecord)
  public:
    KX_DB_DECLARE_DXF_CLASS;
    const KxDbDxfTags& data() const { return m_data; }
    Kxen::ErrorStatus setFromTags(KxDbDxfTags tags);
    int mergeStyle() const { return m_cloning; }

  private:
    friend struct KxDbXrecordDxf;
    KxDbDxfTags m_data;
    int16_t m_cloning = 1;
};

// ACDBPLACEHOLDER: an entry that is only a name (the plot-style names).
class KXHOST_API KxDbPlaceHolder : public KxDbObject {
    KX_RX_DECLARE_MEMBERS(KxDbPlaceHolder)
  public:
    KX_DB_DECLARE_DXF_CLASS;
};
