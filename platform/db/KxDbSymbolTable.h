#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "db/KxDbIterator.h"
#include "db/KxDbSymbolTableRecord.h"

// A symbol table: owns its records in order and finds them by name without regard to case.
// Lookups skip erased records unless asked for them.
class KXHOST_API KxDbSymbolTable : public KxDbObject {
    KX_RX_DECLARE_MEMBERS(KxDbSymbolTable)
  public:
    KxDbSymbolTable();
    ~KxDbSymbolTable() override;
    KX_DB_DECLARE_DXF_CLASS;

    // The table's name in DXF ("LAYER", "BLOCK_RECORD", ...) and which table it is.
    virtual const wchar_t* tableName() const { return L""; }
    virtual KxDbNameTable tableKind() const { return KxDbNameTable::None; }
    // The runtime class of this table's records.
    virtual KxRxClass* recordClass() const { return KxDbSymbolTableRecord::desc(); }

    Kxen::ErrorStatus getAt(const wchar_t* name, KxDbObjectId& id, bool getErased = false) const;
    KxDbObjectId getAt(const wchar_t* name) const;
    template <typename T>
    Kxen::ErrorStatus getAt(const wchar_t* name, T*& record, KxDb::OpenMode mode,
                            bool getErased = false) const {
        record = nullptr;
        KxDbObjectId id;
        Kxen::ErrorStatus es = getAt(name, id, getErased);
        if (es != Kxen::eOk) return es;
        return kxdbOpenObject(record, id, mode, getErased);
    }
    bool has(const wchar_t* name) const;
    bool has(KxDbObjectId id) const;
    // Adds a record (the table open for write and in a database): eDuplicateRecordName when a
    // record of that name exists, eNotThatKindOfClass for a record of another table. On success
    // the record is open for write: the caller closes it.
    Kxen::ErrorStatus add(KxDbObjectId& id, KxDbSymbolTableRecord* record);
    Kxen::ErrorStatus add(KxDbSymbolTableRecord* record);

    Kxen::ErrorStatus newIterator(KxDbSymbolTableIterator*& it, bool atBeginning = true,
                                  bool skipDeleted = true) const;
    KxDbSymbolTableIterator* newIterator(bool atBeginning = true, bool skipDeleted = true) const;
    std::vector<KxDbObjectId> recordIds(bool includeErased = false) const;
    int numRecords(bool includeErased = false) const;

    void getOwnedObjects(std::vector<KxDbObjectId>& out) const override;
    Kxen::ErrorStatus addOwnedObject(KxDbObjectId child) override;
    void getReferences(KxDbReferenceList& refs) const override;
    size_t objectSize() const override;

    // The name index is rebuilt on the next lookup (a record was renamed).
    void invalidateIndex() const;

    // A new, empty table of the kind DXF names `tableName` ("LAYER", ...); null for other names.
    static KxDbSymbolTable* createForTableName(const wchar_t* tableName);

  protected:
    std::vector<KxDbObjectId> m_records;

  private:
    // The records of one name (told apart by case-insensitive comparison): the first in table
    // order inline, further ones (erased records, or duplicates a file brought) after it.
    struct IndexEntry {
        KxDbObjectId first;
        std::vector<KxDbObjectId> more;
    };
    KxDbObjectId findByName(const wchar_t* name, bool getErased) const;
    void indexRecord(KxDbObjectId id, const KxString& name) const;
    mutable std::unique_ptr<std::unordered_map<std::wstring, IndexEntry>> m_index;
    // Lookups since the index was dropped: the first one reads the table instead of indexing it.
    mutable uint32_t m_lookupsWithoutIndex = 0;
};

#define KXDB_DECLARE_SYMBOL_TABLE(CLASS, RECORD)                           \
    class KXHOST_API CLASS : public KxDbSymbolTable {                      \
        KX_RX_DECLARE_MEMBERS(CLASS)                                       \
      public:                                                              \
        using RecordType = RECORD;                                         \
        static const KxDbDxfClass* classDxf();                             \
        const KxDbDxfClass* dxfClass() const override;                     \
        const wchar_t* tableName() const override;                         \
        KxDbNameTable tableKind() const override;                          \
        KxRxClass* recordClass() const override { return RECORD::desc(); } \
    };

KXDB_DECLARE_SYMBOL_TABLE(KxDbBlockTable, KxDbBlockTableRecord)
KXDB_DECLARE_SYMBOL_TABLE(KxDbLayerTable, KxDbLayerTableRecord)
KXDB_DECLARE_SYMBOL_TABLE(KxDbLinetypeTable, KxDbLinetypeTableRecord)
KXDB_DECLARE_SYMBOL_TABLE(KxDbTextStyleTable, KxDbTextStyleTableRecord)
KXDB_DECLARE_SYMBOL_TABLE(KxDbRegAppTable, KxDbRegAppTableRecord)
KXDB_DECLARE_SYMBOL_TABLE(KxDbViewTable, KxDbViewTableRecord)
KXDB_DECLARE_SYMBOL_TABLE(KxDbUCSTable, KxDbUCSTableRecord)
KXDB_DECLARE_SYMBOL_TABLE(KxDbViewportTable, KxDbViewportTableRecord)

// DIMSTYLE also lists its records by handle (DXF 340) in its own section.
class KXHOST_API KxDbDimStyleTable : public KxDbSymbolTable {
    KX_RX_DECLARE_MEMBERS(KxDbDimStyleTable)
  public:
    using RecordType = KxDbDimStyleTableRecord;
    KX_DB_DECLARE_DXF_CLASS;
    const wchar_t* tableName() const override;
    KxDbNameTable tableKind() const override;
    KxRxClass* recordClass() const override { return KxDbDimStyleTableRecord::desc(); }
};

// The DXF table name of a table kind ("BLOCK_RECORD", "LAYER", "LTYPE", "STYLE", "DIMSTYLE",
// "APPID", "UCS", "VIEW", "VPORT"), and back. The order of the TABLES section is kxdbTableKinds().
KXHOST_API const wchar_t* kxdbTableName(KxDbNameTable kind);
KXHOST_API KxDbNameTable kxdbTableKindOfName(const wchar_t* tableName);
KXHOST_API const std::vector<KxDbNameTable>& kxdbTableKinds();
