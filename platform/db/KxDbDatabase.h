#pragma once
#include <deque>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "db/KxDbDatabaseReactor.h"
#include "db/KxDbEntity.h"
#include "db/KxDbHandleIndex.h"
#include "db/KxDbObject.h"
#include "db/KxDbStubPool.h"

class KxDbSymbolTable;
class KxDbBlockTable;
class KxDbLayerTable;
class KxDbLinetypeTable;
class KxDbTextStyleTable;
class KxDbDimStyleTable;
class KxDbRegAppTable;
class KxDbViewTable;
class KxDbUCSTable;
class KxDbViewportTable;
class KxDbDictionary;
class KxDbObjectIdGraph;

// Names of the dictionaries of the named-objects dictionary, as the database keys them.
#define KXDB_GROUP_DICTIONARY L"ACAD_GROUP"
#define KXDB_MLINESTYLE_DICTIONARY L"ACAD_MLINESTYLE"
#define KXDB_PLOTSTYLENAME_DICTIONARY L"ACAD_PLOTSTYLENAME"
#define KXDB_MATERIAL_DICTIONARY L"ACAD_MATERIAL"
#define KXDB_VISUALSTYLE_DICTIONARY L"ACAD_VISUALSTYLE"
#define KXDB_TABLESTYLE_DICTIONARY L"ACAD_TABLESTYLE"
#define KXDB_MLEADERSTYLE_DICTIONARY L"KXEN_MLEADERSTYLE"
#define KXDB_LAYOUT_DICTIONARY L"ACAD_LAYOUT"
#define KXDB_DETAILVIEWSTYLE_DICTIONARY L"ACAD_DETAILVIEWSTYLE"
#define KXDB_SECTIONVIEWSTYLE_DICTIONARY L"ACAD_SECTIONVIEWSTYLE"

// A header variable the database does not model, kept as read: "$NAME" and its groups.
struct KxDbHeaderVar {
    KxString name;
    KxDbDxfTags tags;
};

class KxDbDatabase;

// A header variable that names one of the database's current objects. In DXF it is written with
// `code`: by the name of a record of `table`, by the key of an entry of the named-objects
// dictionary's `dictionary`, or (both unset) as a handle.
struct KxDbHeaderObjectVar {
    const wchar_t* name;
    int16_t code;
    KxDbNameTable table;
    const wchar_t* dictionary;
    KxDbObjectId (KxDbDatabase::*get)() const;
    Kxen::ErrorStatus (KxDbDatabase::*set)(KxDbObjectId);
};

// A drawing database: owns its objects through their stubs, hands out handles, notifies reactors.
// What a query derived from the whole drawing by one scan (the block references of every block, the
// actions that depend on each object, ...), owned by the database and built again once the drawing
// changed, so that asking object after object costs one scan, not one each.
struct KXHOST_API KxDbScanCache {
    virtual ~KxDbScanCache();
    uint64_t builtAt = ~uint64_t(0);  // changeCount() when it was built
};

class KXHOST_API KxDbDatabase : public KxRxObject {
    KX_RX_DECLARE_MEMBERS(KxDbDatabase)
  public:
    // buildDefaultDrawing: create what every drawing has (tables, standard records, dictionaries,
    // layouts, header). False gives an empty database for a reader to fill.
    explicit KxDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
    ~KxDbDatabase() override;
    KxDbDatabase(const KxDbDatabase&) = delete;
    KxDbDatabase& operator=(const KxDbDatabase&) = delete;

    // Adds obj (which the database then owns) with a new handle, or with `handle` when it is
    // non-null and free (a handle in use gives eHandleInUse and obj stays the caller's).
    Kxen::ErrorStatus addKxDbObject(KxDbObjectId& id, KxDbObject* obj, KxDbHandle handle = KxDbHandle());
    KxDbObjectId addKxDbObject(KxDbObject* obj);
    // The id of a handle. With createIfNotFound, an id for a handle that has no object yet (a forward
    // reference while reading); it stays invalid until an object is added under that handle.
    // xRefId is accepted for callers that name the drawing of an external reference: only 0 (this
    // drawing) is known here.
    Kxen::ErrorStatus getKxDbObjectId(KxDbObjectId& id, bool createIfNotFound, const KxDbHandle& handle,
                                      uint32_t xRefId = 0);
    KxDbObjectId idFromHandle(KxDbHandle handle) const;
    // The handle table as it stands, for lookups on other threads while this database grows: stubs
    // never move and never change their handle.
    KxDbHandleIndex handleIndexCopy() const { return m_byHandle; }

    KxDbHandle handseed() const { return KxDbHandle(m_nextHandle); }
    void setHandseed(KxDbHandle h);

    // Every id the database has handed out, in creation order (erased ones included).
    template <typename F>
    void forEachId(F&& f) const {
        m_stubs.forEach([&](const KxDbStub& s) {
            if (s.object) f(KxDbObjectId(const_cast<KxDbStub*>(&s)));
        });
    }
    size_t numObjects() const { return m_objectCount; }
    // How many ids were handed out: every stub's number is below it.
    size_t numIds() const { return m_stubs.size(); }

    // Reactors: not owned.
    void addReactor(KxDbDatabaseReactor* r);
    void removeReactor(KxDbDatabaseReactor* r);
    bool hasReactor(const KxDbDatabaseReactor* r) const;

    // Objects open at this moment (each read open counts once). Tests assert it is 0 after a call.
    int openObjectCount() const { return m_openCount; }

    // Grows at every change of any object (and at every open for write, which may lead to one), so
    // that a query can tell whether an answer it derived from the whole drawing is still good. With
    // serial() it names one state of one database, also after another database took its address.
    uint64_t changeCount() const { return m_changes; }
    uint64_t serial() const { return m_serial; }
    void noteChange() { ++m_changes; }

    // The database's cache of type T (a KxDbScanCache), made by `build` when there is none yet or
    // the drawing changed since it was made.
    template <class T, class Build>
    const T& scanCache(Build build) {
        std::unique_ptr<KxDbScanCache>& slot = m_scanCaches[std::type_index(typeid(T))];
        if (!slot || slot->builtAt != m_changes) {
            auto fresh = std::make_unique<T>();
            build(*fresh);
            fresh->builtAt = m_changes;
            slot = std::move(fresh);
        }
        return static_cast<const T&>(*slot);
    }

    // Destroys erased objects that are not open and that nothing refers to any more.
    int reclaimMemoryFromErasedObjects(const KxDbObjectIdArray& ids);

    // ---- Symbol tables ----
    KxDbObjectId blockTableId() const { return tableId(KxDbNameTable::Block); }
    KxDbObjectId layerTableId() const { return tableId(KxDbNameTable::Layer); }
    KxDbObjectId linetypeTableId() const { return tableId(KxDbNameTable::Linetype); }
    KxDbObjectId textStyleTableId() const { return tableId(KxDbNameTable::TextStyle); }
    KxDbObjectId dimStyleTableId() const { return tableId(KxDbNameTable::DimStyle); }
    KxDbObjectId regAppTableId() const { return tableId(KxDbNameTable::RegApp); }
    KxDbObjectId viewTableId() const { return tableId(KxDbNameTable::View); }
    KxDbObjectId UCSTableId() const { return tableId(KxDbNameTable::Ucs); }
    KxDbObjectId viewportTableId() const { return tableId(KxDbNameTable::Viewport); }
    KxDbObjectId tableId(KxDbNameTable kind) const;
    // Records a table as the database's table of its kind (done by addKxDbObject for the first
    // table of each kind).
    void setTableId(KxDbNameTable kind, KxDbObjectId id);

    Kxen::ErrorStatus getSymbolTable(KxDbBlockTable*& table, KxDb::OpenMode mode) const;
    Kxen::ErrorStatus getSymbolTable(KxDbLayerTable*& table, KxDb::OpenMode mode) const;
    Kxen::ErrorStatus getSymbolTable(KxDbLinetypeTable*& table, KxDb::OpenMode mode) const;
    Kxen::ErrorStatus getSymbolTable(KxDbTextStyleTable*& table, KxDb::OpenMode mode) const;
    Kxen::ErrorStatus getSymbolTable(KxDbDimStyleTable*& table, KxDb::OpenMode mode) const;
    Kxen::ErrorStatus getSymbolTable(KxDbRegAppTable*& table, KxDb::OpenMode mode) const;
    Kxen::ErrorStatus getSymbolTable(KxDbViewTable*& table, KxDb::OpenMode mode) const;
    Kxen::ErrorStatus getSymbolTable(KxDbUCSTable*& table, KxDb::OpenMode mode) const;
    Kxen::ErrorStatus getSymbolTable(KxDbViewportTable*& table, KxDb::OpenMode mode) const;
    template <typename T>
    Kxen::ErrorStatus getBlockTable(T*& t, KxDb::OpenMode mode) const {
        return getSymbolTable(t, mode);
    }
    template <typename T>
    Kxen::ErrorStatus getLayerTable(T*& t, KxDb::OpenMode mode) const {
        return getSymbolTable(t, mode);
    }
    template <typename T>
    Kxen::ErrorStatus getLinetypeTable(T*& t, KxDb::OpenMode mode) const {
        return getSymbolTable(t, mode);
    }
    // A record id by table and name (case-insensitive); null when there is none.
    KxDbObjectId getRecordId(KxDbNameTable table, const wchar_t* name) const;

    // ---- Dictionaries ----
    KxDbObjectId namedObjectsDictionaryId() const { return m_nod; }
    void setNamedObjectsDictionaryId(KxDbObjectId id) { m_nod = id; }
    // An entry of the named-objects dictionary (null when absent or erased).
    KxDbObjectId namedDictionaryEntry(const wchar_t* key) const;
    KxDbObjectId groupDictionaryId() const { return namedDictionaryEntry(KXDB_GROUP_DICTIONARY); }
    KxDbObjectId mLStyleDictionaryId() const { return namedDictionaryEntry(KXDB_MLINESTYLE_DICTIONARY); }
    KxDbObjectId plotStyleNameDictionaryId() const {
        return namedDictionaryEntry(KXDB_PLOTSTYLENAME_DICTIONARY);
    }
    KxDbObjectId materialDictionaryId() const { return namedDictionaryEntry(KXDB_MATERIAL_DICTIONARY); }
    KxDbObjectId visualStyleDictionaryId() const { return namedDictionaryEntry(KXDB_VISUALSTYLE_DICTIONARY); }
    KxDbObjectId tableStyleDictionaryId() const { return namedDictionaryEntry(KXDB_TABLESTYLE_DICTIONARY); }
    KxDbObjectId mleaderStyleDictionaryId() const {
        return namedDictionaryEntry(KXDB_MLEADERSTYLE_DICTIONARY);
    }
    KxDbObjectId layoutDictionaryId() const { return namedDictionaryEntry(KXDB_LAYOUT_DICTIONARY); }
    KxDbObjectId detailViewStyleDictionaryId() const {
        return namedDictionaryEntry(KXDB_DETAILVIEWSTYLE_DICTIONARY);
    }
    KxDbObjectId sectionViewStyleDictionaryId() const {
        return namedDictionaryEntry(KXDB_SECTIONVIEWSTYLE_DICTIONARY);
    }
    Kxen::ErrorStatus getNamedObjectsDictionary(KxDbDictionary*& dict, KxDb::OpenMode mode) const;
    Kxen::ErrorStatus getGroupDictionary(KxDbDictionary*& dict, KxDb::OpenMode mode) const;
    Kxen::ErrorStatus getMLStyleDictionary(KxDbDictionary*& dict, KxDb::OpenMode mode) const;
    Kxen::ErrorStatus getPlotStyleNameDictionary(KxDbDictionary*& dict, KxDb::OpenMode mode) const;
    Kxen::ErrorStatus getMaterialDictionary(KxDbDictionary*& dict, KxDb::OpenMode mode) const;
    Kxen::ErrorStatus getVisualStyleDictionary(KxDbDictionary*& dict, KxDb::OpenMode mode) const;
    Kxen::ErrorStatus getTableStyleDictionary(KxDbDictionary*& dict, KxDb::OpenMode mode) const;
    Kxen::ErrorStatus getMLeaderStyleDictionary(KxDbDictionary*& dict, KxDb::OpenMode mode) const;
    Kxen::ErrorStatus getLayoutDictionary(KxDbDictionary*& dict, KxDb::OpenMode mode) const;
    Kxen::ErrorStatus getDetailViewStyleDictionary(KxDbDictionary*& dict, KxDb::OpenMode mode) const;
    Kxen::ErrorStatus getSectionViewStyleDictionary(KxDbDictionary*& dict, KxDb::OpenMode mode) const;

    // ---- Current objects (the header) ----
    // Each getter falls back to the standard object when none was set (layer "0", linetype
    // ByLayer, the "Standard" styles, ...).
    KxDbObjectId clayer() const;
    Kxen::ErrorStatus setClayer(KxDbObjectId id);
    KxDbObjectId celtype() const;
    Kxen::ErrorStatus setCeltype(KxDbObjectId id);
    KxDbObjectId textstyle() const;
    Kxen::ErrorStatus setTextstyle(KxDbObjectId id);
    KxDbObjectId dimstyle() const;
    Kxen::ErrorStatus setDimstyle(KxDbObjectId id);
    KxDbObjectId dimtxsty() const { return m_dimtxsty; }
    Kxen::ErrorStatus setDimtxsty(KxDbObjectId id);
    KxDbObjectId cmlstyleID() const;
    Kxen::ErrorStatus setCmlstyleID(KxDbObjectId id);
    KxDbObjectId cmaterial() const;
    Kxen::ErrorStatus setCmaterial(KxDbObjectId id);
    KxDbObjectId mleaderstyle() const;
    Kxen::ErrorStatus setMLeaderstyle(KxDbObjectId id);
    KxDbObjectId tablestyle() const;
    Kxen::ErrorStatus setTablestyle(KxDbObjectId id);
    KxDbObjectId detailViewStyle() const;
    Kxen::ErrorStatus setDetailViewStyle(KxDbObjectId id);
    KxDbObjectId sectionViewStyle() const;
    Kxen::ErrorStatus setSectionViewStyle(KxDbObjectId id);
    // The current plot style and its kind ($CEPSNTYPE); the id only for kPlotStyleNameById.
    KxDbObjectId getCePlotStyleNameId(KxDb::PlotStyleNameType& type) const;
    KxDbObjectId cePlotStyleNameId() const { return m_cePlotStyle; }
    Kxen::ErrorStatus setCePlotStyleName(KxDb::PlotStyleNameType type, KxDbObjectId id = KxDbObjectId());
    Kxen::ErrorStatus setCePlotStyleNameId(KxDbObjectId id);
    // Dimension arrow blocks of the header ($DIMBLK, $DIMBLK1, $DIMBLK2, $DIMLDRBLK); null is the
    // default arrow. Dimension linetypes ($DIMLTYPE, $DIMLTEX1, $DIMLTEX2).
    KxDbObjectId dimblk() const { return m_dimblk; }
    KxDbObjectId dimblk1() const { return m_dimblk1; }
    KxDbObjectId dimblk2() const { return m_dimblk2; }
    KxDbObjectId dimldrblk() const { return m_dimldrblk; }
    Kxen::ErrorStatus setDimblk(KxDbObjectId id);
    Kxen::ErrorStatus setDimblk1(KxDbObjectId id);
    Kxen::ErrorStatus setDimblk2(KxDbObjectId id);
    Kxen::ErrorStatus setDimldrblk(KxDbObjectId id);
    KxDbObjectId dimltype() const { return m_dimltype; }
    KxDbObjectId dimltex1() const { return m_dimltex1; }
    KxDbObjectId dimltex2() const { return m_dimltex2; }
    Kxen::ErrorStatus setDimltype(KxDbObjectId id);
    Kxen::ErrorStatus setDimltex1(KxDbObjectId id);
    Kxen::ErrorStatus setDimltex2(KxDbObjectId id);

    // The standard records and entries (null when the drawing lacks them).
    KxDbObjectId byLayerLinetype() const;
    KxDbObjectId byBlockLinetype() const;
    KxDbObjectId continuousLinetype() const;
    KxDbObjectId byLayerMaterial() const;
    KxDbObjectId byBlockMaterial() const;
    KxDbObjectId globalMaterial() const;
    KxDbObjectId layerZero() const;
    KxDbObjectId modelSpaceId() const;
    KxDbObjectId paperSpaceId() const;

    // The current objects as references of the database itself (hard pointers): the modelled
    // ones and every id held by a kept header variable.
    void getHeaderReferences(KxDbReferenceList& refs) const;
    // Redirects (or with a null `to`, clears) a current object; returns how many changed.
    int replaceHeaderReference(KxDbObjectId from, KxDbObjectId to);
    // The header variables that name current objects, in the order the header writes them.
    static const std::vector<KxDbHeaderObjectVar>& headerObjectVars();

    // Header variables the database does not model, in file order.
    const std::vector<KxDbHeaderVar>& headerVars() const { return m_headerVars; }
    const KxDbDxfTags* headerVar(const wchar_t* name) const;
    void setHeaderVar(const wchar_t* name, KxDbDxfTags tags);
    bool removeHeaderVar(const wchar_t* name);

    // The DXF version the drawing was read in (R2018 for a new drawing).
    KxDbDxfVersion dxfVersion() const { return m_dxfVersion; }
    void setDxfVersion(KxDbDxfVersion v) { m_dxfVersion = v; }
    // A drawing is always opened whole here.
    bool isPartiallyOpened() const { return false; }

    // Reference filter (keeps the ids nothing refers to) and the removal of zero-length geometry
    // (flag 1) and empty texts (flag 2); they live with the relation graph.
    Kxen::ErrorStatus purge(KxDbObjectIdArray& ids);
    Kxen::ErrorStatus purge(KxDbObjectIdGraph& graph);
    int eraseEmptyObjects(int flags);

    // ---- used by KxDbObject ----
    void notifyAppended(const KxDbObject* obj);
    void notifyModified(const KxDbObject* obj);
    void notifyErased(const KxDbObject* obj, bool erased);
    void objectOpened() { ++m_openCount; }
    void objectClosed() { --m_openCount; }

  protected:
    // Builds the standard contents of a new drawing; the database classes supply it.
    void buildDefaultContents();

  private:
    KxDbStub* stubFor(KxDbHandle h, bool create);

    KxDbStubPool m_stubs;  // stable addresses: ids point here
    KxDbHandleIndex m_byHandle;
    uint64_t m_nextHandle = 1;
    size_t m_objectCount = 0;
    int m_openCount = 0;
    uint64_t m_changes = 0;
    uint64_t m_serial = nextSerial();
    static uint64_t nextSerial();
    std::vector<KxDbDatabaseReactor*> m_reactors;
    std::unordered_map<std::type_index, std::unique_ptr<KxDbScanCache>> m_scanCaches;

    KxDbObjectId m_tables[10];  // by KxDbNameTable
    KxDbObjectId m_nod;
    KxDbObjectId m_clayer, m_celtype, m_textstyle, m_dimstyle, m_dimtxsty, m_cmlstyle, m_cmaterial;
    KxDbObjectId m_mleaderstyle, m_tablestyle, m_detailViewStyle, m_sectionViewStyle, m_cePlotStyle;
    KxDbObjectId m_dimblk, m_dimblk1, m_dimblk2, m_dimldrblk, m_dimltype, m_dimltex1, m_dimltex2;
    std::vector<KxDbHeaderVar> m_headerVars;
    KxDbDxfVersion m_dxfVersion = KxDbDxfVersion::R2018;
};
