/*
 * Keeps the records of a symbol table as an ordered list of ids and finds them by name without
 * regard to case. The list m_records is what counts; m_index is a cache made from it on the second
 * lookup, and code that appends a record also has to index it once the cache exists. Lookups by
 * name end in findByName, which checks a candidate's current name and erased state. The concrete
 * tables add their kind and name, DIMSTYLE also a DXF section. The functions at the end map kinds
 * to names and back, which createForTableName uses to pick a class.
 */
#include "db/KxDbSymbolTable.h"

#include <algorithm>
#include <cwctype>

#include "db/KxDbBlockReference.h"
#include "db/KxDbInternal.h"

using namespace kxdb_internal;

KX_RX_DEFINE_MEMBERS(KxDbSymbolTable, KxDbObject, nullptr, nullptr)

namespace {
// Folds like kxutEqualNoCase (ASCII directly, the rest by towlower), so that names equal to it
// share a key.
std::wstring foldKey(std::wstring_view name) {
    std::wstring key(name);
    // "Layer-Ä" becomes "layer-ä" where the C locale knows the letter. The ASCII part does not
    // depend on the locale, the rest does, so keys match only while the locale stays the same.
    for (wchar_t& c : key) {
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c + (L'a' - L'A'));
        else if (c > 127)
            c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    }
    return key;
}

// Group 70, worked out from the record list when written. A count read from a file is ignored, as
// the list grows by the records themselves.
const KxDbDxfField& countField() {
    static const KxDbDxfField f = computed(
        70, KxDbDxfType::Int16,
        [](const KxDbObject* o, KxDbDxfValue& v) {
            v.i = static_cast<const KxDbSymbolTable*>(o)->numRecords();
        },
        [](KxDbObject*, const KxDbDxfValue&) {}, dInt(0), kDxfAlwaysWrite);
    return f;
}
}  // namespace

KxDbSymbolTable::KxDbSymbolTable() = default;
KxDbSymbolTable::~KxDbSymbolTable() = default;

const KxDbDxfClass* KxDbSymbolTable::classDxf() {
    // Eight of the nine tables use this description unchanged; DIMSTYLE derives its own from it.
    static const KxDbDxfClass c =
        KxDbDxfClass::derive(nullptr, L"TABLE", {{L"AcDbSymbolTable", {countField()}}});
    return &c;
}
const KxDbDxfClass* KxDbSymbolTable::dxfClass() const {
    return classDxf();
}

// Resetting the counter too makes the next lookup a plain scan and the one after it a rebuild.
// This is needed when a key goes out of date: a record renamed after indexing is still filed under
// its old name and would not be found under the new one.
void KxDbSymbolTable::invalidateIndex() const {
    m_index.reset();
    m_lookupsWithoutIndex = 0;
}

// Needs m_index to exist. Ids with the same folded name keep the order of the calls: "Door" and
// then "DOOR" share the key "door", the first id in `first`, the second in `more`. The usual case
// of one id per name thus needs no vector storage.
void KxDbSymbolTable::indexRecord(KxDbObjectId id, const KxString& name) const {
    IndexEntry& entry = (*m_index)[foldKey(name)];
    if (entry.first.isNull())
        entry.first = id;
    else
        entry.more.push_back(id);
}

KxDbObjectId KxDbSymbolTable::findByName(const wchar_t* name, bool getErased) const {
    if (!name || !*name) return KxDbObjectId();
    // A single lookup (the model space of a drawing with a million blocks, once per command)
    // costs a read of the table; indexing pays from the second on.
    if (!m_index && m_lookupsWithoutIndex++ == 0) {
        // The scan stops at the first live match but goes on past erased ones, remembering the
        // first of them. With an erased "Wall" ahead of a live "WALL" the live one is returned
        // whatever getErased says; with the erased one alone, getErased decides between its id and
        // a null id.
        KxDbObjectId erased;
        for (const KxDbObjectId& id : m_records) {
            auto* r = peek<KxDbSymbolTableRecord>(id);
            if (!r || !kxutEqualNoCase(r->name(), name)) continue;
            if (!id.isErased()) return id;
            if (erased.isNull()) erased = id;
        }
        return getErased ? erased : KxDbObjectId();
    }
    if (!m_index) {
        // Every record, erased ones too, in table order: a record that is erased and brought back
        // later is found without looking through the table again.
        m_index = std::make_unique<std::unordered_map<std::wstring, IndexEntry>>();
        m_index->reserve(m_records.size());
        // Ids that do not lead to a record are left out. Records appended from here on are indexed
        // by add and addOwnedObject.
        for (const KxDbObjectId& id : m_records)
            if (auto* r = peek<KxDbSymbolTableRecord>(id)) indexRecord(id, r->name());
    }
    auto it = m_index->find(foldKey(name));
    if (it == m_index->end()) return KxDbObjectId();
    // A live record of that name wins over an erased one; among several, the first in the table.
    KxDbObjectId erased;
    auto consider = [&](const KxDbObjectId& id) {
        auto* r = peek<KxDbSymbolTableRecord>(id);
        // The key merely narrows the search. A record may have been renamed since it was indexed,
        // so its present name is compared again before it counts as a match.
        if (!r || !kxutEqualNoCase(r->name(), name)) return false;
        if (!id.isErased()) return true;
        if (erased.isNull()) erased = id;
        return false;
    };
    // `first` is tried before `more` because it stands earlier in the table, which gives the same
    // answer as the scan above.
    if (consider(it->second.first)) return it->second.first;
    for (const KxDbObjectId& id : it->second.more)
        if (consider(id)) return id;
    return getErased ? erased : KxDbObjectId();
}

// The id is overwritten in every case and is null on failure. A null or empty name also ends as
// eKeyNotFound.
Kxen::ErrorStatus KxDbSymbolTable::getAt(const wchar_t* name, KxDbObjectId& id, bool getErased) const {
    id = findByName(name, getErased);
    return id.isNull() ? Kxen::eKeyNotFound : Kxen::eOk;
}
KxDbObjectId KxDbSymbolTable::getAt(const wchar_t* name) const {
    return findByName(name, false);
}
bool KxDbSymbolTable::has(const wchar_t* name) const {
    return !findByName(name, false).isNull();
}
// Searches the list from the front without the index, so the cost grows with the table. An erased
// record counts as absent although its id is still listed.
bool KxDbSymbolTable::has(KxDbObjectId id) const {
    return !id.isErased() && std::find(m_records.begin(), m_records.end(), id) != m_records.end();
}

// Takes a record that is not yet in a database, checks it, gives it to this table's database and
// lists it. The checks come before any change to the record or the table, and the id is cleared
// first so that a refused call does not leave an old value in it.
Kxen::ErrorStatus KxDbSymbolTable::add(KxDbObjectId& id, KxDbSymbolTableRecord* record) {
    id = KxDbObjectId();
    if (!record) return Kxen::eInvalidInput;
    KxDbDatabase* db = database();
    if (!db) return Kxen::eNotInDatabase;
    if (!isWriteEnabled()) return Kxen::eNotOpenForWrite;
    if (!record->isKindOf(recordClass())) return Kxen::eNotThatKindOfClass;
    if (record->database()) return Kxen::eAlreadyInDb;
    if (record->name().empty()) return Kxen::eInvalidInput;
    // Only live records block a name. If "A" was erased, a new "A" is accepted; both stay listed,
    // and lookups then prefer the live one.
    if (has(record->name().c_str())) return Kxen::eDuplicateRecordName;
    record->setOwnerId(objectId());
    Kxen::ErrorStatus es = db->addKxDbObject(id, record);
    if (es != Kxen::eOk) return es;
    assertWriteEnabled();
    // Listed only after the database has accepted the record, so a failed add leaves no entry
    // behind.
    m_records.push_back(id);
    // Without an index nothing is lost: it will be built from m_records, which already holds the
    // new id.
    if (m_index) indexRecord(id, record->name());
    // A new block definition opens and closes like every block.
    if (auto* btr = KxDbBlockTableRecord::cast(record)) btr->makeBlockBeginEnd();
    // The caller closes the added record, as after any open for write.
    KxDbObject* opened = nullptr;
    kxdbOpenObject(opened, id, KxDb::kForWrite);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbSymbolTable::add(KxDbSymbolTableRecord* record) {
    KxDbObjectId id;
    return add(id, record);
}

Kxen::ErrorStatus KxDbSymbolTable::newIterator(KxDbSymbolTableIterator*& it, bool atBeginning,
                                               bool skipDeleted) const {
    // Made with plain new and not remembered by the table, so deleting it is up to the caller.
    it = new KxDbSymbolTableIterator(&m_records, atBeginning, skipDeleted);
    return Kxen::eOk;
}
KxDbSymbolTableIterator* KxDbSymbolTable::newIterator(bool atBeginning, bool skipDeleted) const {
    return new KxDbSymbolTableIterator(&m_records, atBeginning, skipDeleted);
}

// Returns a copy in table order, so the table may change while a caller walks the result. With
// includeErased the ids are not filtered at all, and invalid ones come along too.
std::vector<KxDbObjectId> KxDbSymbolTable::recordIds(bool includeErased) const {
    std::vector<KxDbObjectId> out;
    out.reserve(m_records.size());
    for (const KxDbObjectId& id : m_records)
        if (includeErased || (id.isValid() && !id.isErased())) out.push_back(id);
    return out;
}
// Has to apply the same test as recordIds, because DIMSTYLE writes this count in group 71 next to
// the ids it lists in 340.
int KxDbSymbolTable::numRecords(bool includeErased) const {
    int n = 0;
    for (const KxDbObjectId& id : m_records)
        if (includeErased || (id.isValid() && !id.isErased())) ++n;
    return n;
}

// Appends to whatever `out` already holds, erased records included.
void KxDbSymbolTable::getOwnedObjects(std::vector<KxDbObjectId>& out) const {
    out.insert(out.end(), m_records.begin(), m_records.end());
}

// Lists a record that already has an id, unlike add, which obtains one. Names are not compared
// here, so duplicates can enter the table, and findByName then returns the first live one. An
// owner that is already set is kept.
Kxen::ErrorStatus KxDbSymbolTable::addOwnedObject(KxDbObjectId child) {
    auto* rec = peek<KxDbSymbolTableRecord>(child);
    // This status also covers an id whose object is not a symbol table record.
    if (!rec) return Kxen::eNullObjectId;
    if (!rec->isKindOf(recordClass())) return Kxen::eNotThatKindOfClass;
    if (rec->ownerId().isNull()) rec->setOwnerId(objectId());
    m_records.push_back(child);
    if (m_index) indexRecord(child, rec->name());
    return Kxen::eOk;
}

void KxDbSymbolTable::getReferences(KxDbReferenceList& refs) const {
    // The record list that DIMSTYLE writes in its own section is the ownership below, not pointers.
    getExtraReferences(refs);
    // Erased records are reported as well, since they remain in the list.
    for (const KxDbObjectId& id : m_records) refs.push_back({id, kHardOwnershipRef});
}

size_t KxDbSymbolTable::objectSize() const {
    // Capacity rather than size is counted, so reserved but unused room is included; the name
    // index is not.
    return KxDbObject::objectSize() + sizeof(KxDbSymbolTable) - sizeof(KxDbObject) +
           m_records.capacity() * sizeof(KxDbObjectId);
}

// ---- the nine tables ----

#define KXDB_DEFINE_SYMBOL_TABLE(CLASS, KIND, NAME)                                 \
    KX_RX_DEFINE_MEMBERS(CLASS, KxDbSymbolTable, &kxdbCreateObject<CLASS>, nullptr) \
    const KxDbDxfClass* CLASS::classDxf() {                                         \
        return KxDbSymbolTable::classDxf();                                         \
    }                                                                               \
    const KxDbDxfClass* CLASS::dxfClass() const {                                   \
        return classDxf();                                                          \
    }                                                                               \
    const wchar_t* CLASS::tableName() const {                                       \
        return NAME;                                                                \
    }                                                                               \
    KxDbNameTable CLASS::tableKind() const {                                        \
        return KIND;                                                                \
    }

// The names given here repeat those in kxdbTableName and must match them: a class is chosen by
// that function's name, while the table then reports this one.
KXDB_DEFINE_SYMBOL_TABLE(KxDbBlockTable, KxDbNameTable::Block, L"BLOCK_RECORD")
KXDB_DEFINE_SYMBOL_TABLE(KxDbLayerTable, KxDbNameTable::Layer, L"LAYER")
KXDB_DEFINE_SYMBOL_TABLE(KxDbLinetypeTable, KxDbNameTable::Linetype, L"LTYPE")
KXDB_DEFINE_SYMBOL_TABLE(KxDbTextStyleTable, KxDbNameTable::TextStyle, L"STYLE")
KXDB_DEFINE_SYMBOL_TABLE(KxDbRegAppTable, KxDbNameTable::RegApp, L"APPID")
KXDB_DEFINE_SYMBOL_TABLE(KxDbViewTable, KxDbNameTable::View, L"VIEW")
KXDB_DEFINE_SYMBOL_TABLE(KxDbUCSTable, KxDbNameTable::Ucs, L"UCS")
KXDB_DEFINE_SYMBOL_TABLE(KxDbViewportTable, KxDbNameTable::Viewport, L"VPORT")

// Tables have no DXF name of their own: every table is a TABLE, told apart by its name (kxdbClassForDxf).
KX_RX_DEFINE_MEMBERS(KxDbDimStyleTable, KxDbSymbolTable, &kxdbCreateObject<KxDbDimStyleTable>, nullptr)

namespace {
// Returning true takes the tag without storing it; tags with another code are declined.
bool dimStyleListIn(KxDbObject*, const KxDbDxfTag& t) {
    return t.code == 340;
}  // the records come as objects
void dimStyleListOut(const KxDbObject* o, KxDbDxfTags& tags) {
    for (const KxDbObjectId& id : static_cast<const KxDbSymbolTable*>(o)->recordIds())
        tags.push_back(tagId(340, id));
}
}  // namespace

const KxDbDxfClass* KxDbDimStyleTable::classDxf() {
    // Deriving from the common description puts the shared section with group 70 ahead of this
    // one. Three styles, none erased, give 70=3, then 71=3 and three 340 groups.
    static const KxDbDxfClass c = KxDbDxfClass::derive(
        KxDbSymbolTable::classDxf(), L"TABLE",
        {{L"AcDbDimStyleTable",
          {computed(
               71, KxDbDxfType::Int16,
               [](const KxDbObject* o, KxDbDxfValue& v) {
                   v.i = static_cast<const KxDbSymbolTable*>(o)->numRecords();
               },
               [](KxDbObject*, const KxDbDxfValue&) {}, dInt(0), kDxfAlwaysWrite | kDxfR2000Plus),
           kxdbDxfCustomField({&dimStyleListIn, &dimStyleListOut, nullptr})}}});
    return &c;
}
const KxDbDxfClass* KxDbDimStyleTable::dxfClass() const {
    return classDxf();
}
const wchar_t* KxDbDimStyleTable::tableName() const {
    return L"DIMSTYLE";
}
KxDbNameTable KxDbDimStyleTable::tableKind() const {
    return KxDbNameTable::DimStyle;
}

// ---- table names ----

const std::vector<KxDbNameTable>& kxdbTableKinds() {
    // The order of the TABLES section.
    static const std::vector<KxDbNameTable> kinds{
        KxDbNameTable::Viewport,  KxDbNameTable::Linetype, KxDbNameTable::Layer,
        KxDbNameTable::TextStyle, KxDbNameTable::View,     KxDbNameTable::Ucs,
        KxDbNameTable::RegApp,    KxDbNameTable::DimStyle, KxDbNameTable::Block};
    // None is left out on purpose, as it has no table. kxdbTableKindOfName walks this list, so a
    // kind missing here could not be found by its name.
    return kinds;
}

// The result is never null: None gives an empty string. With no default label, a compiler can warn
// when a new kind lacks a case.
const wchar_t* kxdbTableName(KxDbNameTable kind) {
    switch (kind) {
        case KxDbNameTable::Block:
            return L"BLOCK_RECORD";
        case KxDbNameTable::Layer:
            return L"LAYER";
        case KxDbNameTable::Linetype:
            return L"LTYPE";
        case KxDbNameTable::TextStyle:
            return L"STYLE";
        case KxDbNameTable::DimStyle:
            return L"DIMSTYLE";
        case KxDbNameTable::RegApp:
            return L"APPID";
        case KxDbNameTable::Ucs:
            return L"UCS";
        case KxDbNameTable::View:
            return L"VIEW";
        case KxDbNameTable::Viewport:
            return L"VPORT";
        case KxDbNameTable::None:
            break;
    }
    return L"";
}

// Case does not matter: "ltype" fails against VPORT, then matches LTYPE and gives Linetype. Null,
// empty and unknown names give None.
KxDbNameTable kxdbTableKindOfName(const wchar_t* name) {
    if (!name) return KxDbNameTable::None;
    for (KxDbNameTable k : kxdbTableKinds())
        if (kxutEqualNoCase(kxdbTableName(k), name)) return k;
    return KxDbNameTable::None;
}

// The new table belongs to the caller and is not in a database yet. "block_record" gives a
// KxDbBlockTable, while "BLOCK" is no table name and gives null.
KxDbSymbolTable* KxDbSymbolTable::createForTableName(const wchar_t* name) {
    switch (kxdbTableKindOfName(name)) {
        case KxDbNameTable::Block:
            return new KxDbBlockTable;
        case KxDbNameTable::Layer:
            return new KxDbLayerTable;
        case KxDbNameTable::Linetype:
            return new KxDbLinetypeTable;
        case KxDbNameTable::TextStyle:
            return new KxDbTextStyleTable;
        case KxDbNameTable::DimStyle:
            return new KxDbDimStyleTable;
        case KxDbNameTable::RegApp:
            return new KxDbRegAppTable;
        case KxDbNameTable::Ucs:
            return new KxDbUCSTable;
        case KxDbNameTable::View:
            return new KxDbViewTable;
        case KxDbNameTable::Viewport:
            return new KxDbViewportTable;
        case KxDbNameTable::None:
            break;
    }
    return nullptr;
}
