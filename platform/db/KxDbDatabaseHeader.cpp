// The database's tables, dictionaries and current objects (its header).
#include <algorithm>

#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbInternal.h"
#include "db/KxDbSymbolTable.h"

using namespace kxdb_internal;

// A kind outside the array gives the null id rather than reading past its end. Index 0 also reads
// as null, since setTableId refuses to fill it.
KxDbObjectId KxDbDatabase::tableId(KxDbNameTable kind) const {
    auto i = static_cast<size_t>(kind);
    return i < 10 ? m_tables[i] : KxDbObjectId();
}

void KxDbDatabase::setTableId(KxDbNameTable kind, KxDbObjectId id) {
    auto i = static_cast<size_t>(kind);
    // Silently ignores index 0 and anything from 10 up, so callers get no error for a kind that
    // has no slot.
    if (i > 0 && i < 10) m_tables[i] = id;
}

namespace {
template <typename T>
Kxen::ErrorStatus openTable(KxDbObjectId id, T*& table, KxDb::OpenMode mode) {
    // Cleared first, so that on the early return below the caller holds a null pointer and not
    // whatever it passed in.
    table = nullptr;
    if (id.isNull()) return Kxen::eNullObjectId;
    return kxdbOpenObject(table, id, mode);
}
}  // namespace

// The type of the caller's pointer picks the overload, and with it the table; the getBlockTable,
// getLayerTable and getLinetypeTable templates in the class rely on this. A database without that
// table answers eNullObjectId.
Kxen::ErrorStatus KxDbDatabase::getSymbolTable(KxDbBlockTable*& t, KxDb::OpenMode m) const {
    return openTable(blockTableId(), t, m);
}
Kxen::ErrorStatus KxDbDatabase::getSymbolTable(KxDbLayerTable*& t, KxDb::OpenMode m) const {
    return openTable(layerTableId(), t, m);
}
Kxen::ErrorStatus KxDbDatabase::getSymbolTable(KxDbLinetypeTable*& t, KxDb::OpenMode m) const {
    return openTable(linetypeTableId(), t, m);
}
Kxen::ErrorStatus KxDbDatabase::getSymbolTable(KxDbTextStyleTable*& t, KxDb::OpenMode m) const {
    return openTable(textStyleTableId(), t, m);
}
Kxen::ErrorStatus KxDbDatabase::getSymbolTable(KxDbDimStyleTable*& t, KxDb::OpenMode m) const {
    return openTable(dimStyleTableId(), t, m);
}
Kxen::ErrorStatus KxDbDatabase::getSymbolTable(KxDbRegAppTable*& t, KxDb::OpenMode m) const {
    return openTable(regAppTableId(), t, m);
}
Kxen::ErrorStatus KxDbDatabase::getSymbolTable(KxDbViewTable*& t, KxDb::OpenMode m) const {
    return openTable(viewTableId(), t, m);
}
Kxen::ErrorStatus KxDbDatabase::getSymbolTable(KxDbUCSTable*& t, KxDb::OpenMode m) const {
    return openTable(UCSTableId(), t, m);
}
Kxen::ErrorStatus KxDbDatabase::getSymbolTable(KxDbViewportTable*& t, KxDb::OpenMode m) const {
    return openTable(viewportTableId(), t, m);
}

// Looks the name up in the table at each call, so a renamed or replaced record is never served
// from an old answer. A missing table and a missing name both end in a null id where the table
// reports none.
KxDbObjectId KxDbDatabase::getRecordId(KxDbNameTable table, const wchar_t* name) const {
    auto* t = peek<KxDbSymbolTable>(tableId(table));
    return t ? t->getAt(name) : KxDbObjectId();
}

// ---- dictionaries ----

KxDbObjectId KxDbDatabase::namedDictionaryEntry(const wchar_t* key) const {
    auto* nod = peek<KxDbDictionary>(m_nod);
    return nod ? nod->getAt(key) : KxDbObjectId();
}

namespace {
// Dictionary counterpart of openTable: a null id is reported as eNullObjectId before any open is
// tried, with the caller's pointer already cleared.
Kxen::ErrorStatus openDictionary(KxDbObjectId id, KxDbDictionary*& d, KxDb::OpenMode mode) {
    d = nullptr;
    if (id.isNull()) return Kxen::eNullObjectId;
    return kxdbOpenObject(d, id, mode);
}
}  // namespace

Kxen::ErrorStatus KxDbDatabase::getNamedObjectsDictionary(KxDbDictionary*& d, KxDb::OpenMode m) const {
    return openDictionary(m_nod, d, m);
}
// Unlike the root dictionary, whose id is stored, this one and those below are found by key in the
// root each time. Replacing an entry there therefore takes effect at the next call.
Kxen::ErrorStatus KxDbDatabase::getGroupDictionary(KxDbDictionary*& d, KxDb::OpenMode m) const {
    return openDictionary(groupDictionaryId(), d, m);
}
Kxen::ErrorStatus KxDbDatabase::getMLStyleDictionary(KxDbDictionary*& d, KxDb::OpenMode m) const {
    return openDictionary(mLStyleDictionaryId(), d, m);
}
Kxen::ErrorStatus KxDbDatabase::getPlotStyleNameDictionary(KxDbDictionary*& d, KxDb::OpenMode m) const {
    return openDictionary(plotStyleNameDictionaryId(), d, m);
}
Kxen::ErrorStatus KxDbDatabase::getMaterialDictionary(KxDbDictionary*& d, KxDb::OpenMode m) const {
    return openDictionary(materialDictionaryId(), d, m);
}
Kxen::ErrorStatus KxDbDatabase::getVisualStyleDictionary(KxDbDictionary*& d, KxDb::OpenMode m) const {
    return openDictionary(visualStyleDictionaryId(), d, m);
}
Kxen::ErrorStatus KxDbDatabase::getTableStyleDictionary(KxDbDictionary*& d, KxDb::OpenMode m) const {
    return openDictionary(tableStyleDictionaryId(), d, m);
}
Kxen::ErrorStatus KxDbDatabase::getMLeaderStyleDictionary(KxDbDictionary*& d, KxDb::OpenMode m) const {
    return openDictionary(mleaderStyleDictionaryId(), d, m);
}
Kxen::ErrorStatus KxDbDatabase::getLayoutDictionary(KxDbDictionary*& d, KxDb::OpenMode m) const {
    return openDictionary(layoutDictionaryId(), d, m);
}
Kxen::ErrorStatus KxDbDatabase::getDetailViewStyleDictionary(KxDbDictionary*& d, KxDb::OpenMode m) const {
    return openDictionary(detailViewStyleDictionaryId(), d, m);
}
Kxen::ErrorStatus KxDbDatabase::getSectionViewStyleDictionary(KxDbDictionary*& d, KxDb::OpenMode m) const {
    return openDictionary(sectionViewStyleDictionaryId(), d, m);
}

// ---- standard objects ----

namespace {
// Two steps can fail here, finding the dictionary and finding the key; a null dictId covers the
// case where the drawing has no such dictionary at all.
KxDbObjectId dictionaryEntry(KxDbObjectId dictId, const wchar_t* key) {
    auto* d = peek<KxDbDictionary>(dictId);
    return d ? d->getAt(key) : KxDbObjectId();
}
// Decides whether a stored current object may be returned or its getter must fall back. The id
// must be set, valid and belong to this database; the null test comes first so the other two only
// see a real id.
bool usable(KxDbObjectId id, const KxDbDatabase* db) {
    return !id.isNull() && id.isValid() && id.database() == db;
}
}  // namespace

// The standard records are found by name and not remembered, so these getters follow a table that
// a reader fills later.
KxDbObjectId KxDbDatabase::byLayerLinetype() const {
    return getRecordId(KxDbNameTable::Linetype, L"ByLayer");
}
KxDbObjectId KxDbDatabase::byBlockLinetype() const {
    return getRecordId(KxDbNameTable::Linetype, L"ByBlock");
}
KxDbObjectId KxDbDatabase::continuousLinetype() const {
    return getRecordId(KxDbNameTable::Linetype, L"Continuous");
}
// Materials live in a dictionary, not a symbol table, so this takes two lookups: the material
// dictionary in the root, then the key in it.
KxDbObjectId KxDbDatabase::byLayerMaterial() const {
    return dictionaryEntry(materialDictionaryId(), L"ByLayer");
}
KxDbObjectId KxDbDatabase::byBlockMaterial() const {
    return dictionaryEntry(materialDictionaryId(), L"ByBlock");
}
KxDbObjectId KxDbDatabase::globalMaterial() const {
    return dictionaryEntry(materialDictionaryId(), L"Global");
}
KxDbObjectId KxDbDatabase::layerZero() const {
    return getRecordId(KxDbNameTable::Layer, L"0");
}
KxDbObjectId KxDbDatabase::modelSpaceId() const {
    return getRecordId(KxDbNameTable::Block, L"*Model_Space");
}
KxDbObjectId KxDbDatabase::paperSpaceId() const {
    return getRecordId(KxDbNameTable::Block, L"*Paper_Space");
}

// ---- current objects ----

namespace {
// Shared by the setters of current objects. The slot is written only on success, so after an error
// the previous object stays current. Null is refused by default and accepted as "unset" when
// allowNull is true.
Kxen::ErrorStatus setCurrent(KxDbObjectId& slot, KxDbObjectId id, const KxDbDatabase* db,
                             bool allowNull = false) {
    if (id.isNull()) {
        if (!allowNull) return Kxen::eNullObjectId;
        slot = id;
        return Kxen::eOk;
    }
    // Checked before the erased state, so an id from another drawing gives eWrongDatabase even if
    // its object is erased there.
    if (id.database() != db) return Kxen::eWrongDatabase;
    if (!id.isValid() || id.isErased()) return Kxen::eWasErased;
    slot = id;
    return Kxen::eOk;
}
}  // namespace

// The fallback is computed and not stored: m_clayer stays as it was, so a stored id that becomes
// valid later, such as a forward reference whose object is then added, is used from then on.
KxDbObjectId KxDbDatabase::clayer() const {
    return usable(m_clayer, this) ? m_clayer : layerZero();
}
Kxen::ErrorStatus KxDbDatabase::setClayer(KxDbObjectId id) {
    return setCurrent(m_clayer, id, this);
}
KxDbObjectId KxDbDatabase::celtype() const {
    return usable(m_celtype, this) ? m_celtype : byLayerLinetype();
}
Kxen::ErrorStatus KxDbDatabase::setCeltype(KxDbObjectId id) {
    return setCurrent(m_celtype, id, this);
}
KxDbObjectId KxDbDatabase::textstyle() const {
    return usable(m_textstyle, this) ? m_textstyle : getRecordId(KxDbNameTable::TextStyle, L"Standard");
}
Kxen::ErrorStatus KxDbDatabase::setTextstyle(KxDbObjectId id) {
    return setCurrent(m_textstyle, id, this);
}
KxDbObjectId KxDbDatabase::dimstyle() const {
    return usable(m_dimstyle, this) ? m_dimstyle : getRecordId(KxDbNameTable::DimStyle, L"Standard");
}
Kxen::ErrorStatus KxDbDatabase::setDimstyle(KxDbObjectId id) {
    return setCurrent(m_dimstyle, id, this);
}
// Null is allowed because dimtxsty() returns the slot as it is, with no standard style to fall
// back on. The same holds for the dimension arrow and linetype setters below.
Kxen::ErrorStatus KxDbDatabase::setDimtxsty(KxDbObjectId id) {
    return setCurrent(m_dimtxsty, id, this, true);
}
KxDbObjectId KxDbDatabase::cmlstyleID() const {
    return usable(m_cmlstyle, this) ? m_cmlstyle : dictionaryEntry(mLStyleDictionaryId(), L"Standard");
}
Kxen::ErrorStatus KxDbDatabase::setCmlstyleID(KxDbObjectId id) {
    return setCurrent(m_cmlstyle, id, this);
}
KxDbObjectId KxDbDatabase::cmaterial() const {
    return usable(m_cmaterial, this) ? m_cmaterial : byLayerMaterial();
}
Kxen::ErrorStatus KxDbDatabase::setCmaterial(KxDbObjectId id) {
    return setCurrent(m_cmaterial, id, this);
}
KxDbObjectId KxDbDatabase::mleaderstyle() const {
    return usable(m_mleaderstyle, this) ? m_mleaderstyle
                                        : dictionaryEntry(mleaderStyleDictionaryId(), L"Standard");
}
Kxen::ErrorStatus KxDbDatabase::setMLeaderstyle(KxDbObjectId id) {
    return setCurrent(m_mleaderstyle, id, this);
}
KxDbObjectId KxDbDatabase::tablestyle() const {
    return usable(m_tablestyle, this) ? m_tablestyle : dictionaryEntry(tableStyleDictionaryId(), L"Standard");
}
Kxen::ErrorStatus KxDbDatabase::setTablestyle(KxDbObjectId id) {
    return setCurrent(m_tablestyle, id, this);
}
// With no usable choice, the first entry in the dictionary's iteration order stands in, whatever
// its key, where the other style getters look for "Standard". A missing or empty dictionary gives
// null.
KxDbObjectId KxDbDatabase::detailViewStyle() const {
    if (usable(m_detailViewStyle, this)) return m_detailViewStyle;
    auto* d = peek<KxDbDictionary>(detailViewStyleDictionaryId());
    if (!d) return KxDbObjectId();
    auto it = d->iterator();
    return it.done() ? KxDbObjectId() : it.objectId();
}
Kxen::ErrorStatus KxDbDatabase::setDetailViewStyle(KxDbObjectId id) {
    return setCurrent(m_detailViewStyle, id, this);
}
// Same fallback as detailViewStyle, taken from the section view style dictionary.
KxDbObjectId KxDbDatabase::sectionViewStyle() const {
    if (usable(m_sectionViewStyle, this)) return m_sectionViewStyle;
    auto* d = peek<KxDbDictionary>(sectionViewStyleDictionaryId());
    if (!d) return KxDbObjectId();
    auto it = d->iterator();
    return it.done() ? KxDbObjectId() : it.objectId();
}
Kxen::ErrorStatus KxDbDatabase::setSectionViewStyle(KxDbObjectId id) {
    return setCurrent(m_sectionViewStyle, id, this);
}

// The kind is not a member of its own: it lives in the kept header variable $CEPSNTYPE, and only
// its first tag is read. A missing or empty variable means by layer. The stored id is handed out
// only for the by-id kind, so a leftover id cannot be mistaken for the current style.
KxDbObjectId KxDbDatabase::getCePlotStyleNameId(KxDb::PlotStyleNameType& type) const {
    type = KxDb::kPlotStyleNameByLayer;
    if (const KxDbDxfTags* t = headerVar(L"$CEPSNTYPE"); t && !t->empty())
        type = static_cast<KxDb::PlotStyleNameType>(t->front().asInt());
    return type == KxDb::kPlotStyleNameById ? m_cePlotStyle : KxDbObjectId();
}
// For the by-id kind the id is checked before the kind is written, so a null, foreign or erased id
// leaves both the old style and the old kind in place.
Kxen::ErrorStatus KxDbDatabase::setCePlotStyleName(KxDb::PlotStyleNameType type, KxDbObjectId id) {
    if (type == KxDb::kPlotStyleNameById) {
        Kxen::ErrorStatus es = setCurrent(m_cePlotStyle, id, this);
        if (es != Kxen::eOk) return es;
    } else {
        // Other kinds carry no id; clearing it also stops the database from referring to the
        // former style.
        m_cePlotStyle = KxDbObjectId();
    }
    // Replaces an existing $CEPSNTYPE instead of adding a second one, so getCePlotStyleNameId
    // reads this value back.
    setHeaderVar(L"$CEPSNTYPE", {KxDbDxfTag(380, int64_t(type))});
    return Kxen::eOk;
}
// Sets the id alone and leaves $CEPSNTYPE untouched, as the header table below needs for $CEPSNID.
// Until the kind is by id, getCePlotStyleNameId still answers null. Use setCePlotStyleName to
// change both together.
Kxen::ErrorStatus KxDbDatabase::setCePlotStyleNameId(KxDbObjectId id) {
    return setCurrent(m_cePlotStyle, id, this, true);
}

Kxen::ErrorStatus KxDbDatabase::setDimblk(KxDbObjectId id) {
    return setCurrent(m_dimblk, id, this, true);
}
Kxen::ErrorStatus KxDbDatabase::setDimblk1(KxDbObjectId id) {
    return setCurrent(m_dimblk1, id, this, true);
}
Kxen::ErrorStatus KxDbDatabase::setDimblk2(KxDbObjectId id) {
    return setCurrent(m_dimblk2, id, this, true);
}
Kxen::ErrorStatus KxDbDatabase::setDimldrblk(KxDbObjectId id) {
    return setCurrent(m_dimldrblk, id, this, true);
}
Kxen::ErrorStatus KxDbDatabase::setDimltype(KxDbObjectId id) {
    return setCurrent(m_dimltype, id, this, true);
}
Kxen::ErrorStatus KxDbDatabase::setDimltex1(KxDbObjectId id) {
    return setCurrent(m_dimltex1, id, this, true);
}
Kxen::ErrorStatus KxDbDatabase::setDimltex2(KxDbObjectId id) {
    return setCurrent(m_dimltex2, id, this, true);
}

// Lets code handle the current objects in a loop through member pointers. For example, $CLAYER
// goes out under code 8 as a layer name, $CMLSTYLE under code 2 as a key of its dictionary, and
// $CMATERIAL, with neither table nor dictionary, under code 347 as a handle.
const std::vector<KxDbHeaderObjectVar>& KxDbDatabase::headerObjectVars() {
    using D = KxDbDatabase;
    using N = KxDbNameTable;
    // Built once, on the first call, and shared by all databases; the entries hold member
    // pointers, not ids, so nothing in them depends on one drawing.
    static const std::vector<KxDbHeaderObjectVar> vars{
        {L"$CLAYER", 8, N::Layer, nullptr, &D::clayer, &D::setClayer},
        {L"$TEXTSTYLE", 7, N::TextStyle, nullptr, &D::textstyle, &D::setTextstyle},
        {L"$CELTYPE", 6, N::Linetype, nullptr, &D::celtype, &D::setCeltype},
        {L"$DIMSTYLE", 2, N::DimStyle, nullptr, &D::dimstyle, &D::setDimstyle},
        {L"$DIMTXSTY", 7, N::TextStyle, nullptr, &D::dimtxsty, &D::setDimtxsty},
        {L"$DIMBLK", 1, N::Block, nullptr, &D::dimblk, &D::setDimblk},
        {L"$DIMBLK1", 1, N::Block, nullptr, &D::dimblk1, &D::setDimblk1},
        {L"$DIMBLK2", 1, N::Block, nullptr, &D::dimblk2, &D::setDimblk2},
        {L"$DIMLDRBLK", 1, N::Block, nullptr, &D::dimldrblk, &D::setDimldrblk},
        {L"$DIMLTYPE", 6, N::Linetype, nullptr, &D::dimltype, &D::setDimltype},
        {L"$DIMLTEX1", 6, N::Linetype, nullptr, &D::dimltex1, &D::setDimltex1},
        {L"$DIMLTEX2", 6, N::Linetype, nullptr, &D::dimltex2, &D::setDimltex2},
        {L"$CMLSTYLE", 2, N::None, KXDB_MLINESTYLE_DICTIONARY, &D::cmlstyleID, &D::setCmlstyleID},
        {L"$CEPSNID", 390, N::None, nullptr, &D::cePlotStyleNameId, &D::setCePlotStyleNameId},
        {L"$CMATERIAL", 347, N::None, nullptr, &D::cmaterial, &D::setCmaterial},
    };
    return vars;
}

// Duplicates are kept: if $TEXTSTYLE and $DIMTXSTY name the same style, it is listed twice.
void KxDbDatabase::getHeaderReferences(KxDbReferenceList& refs) const {
    for (const KxDbHeaderObjectVar& v : headerObjectVars()) {
        // Goes through the getter and not the member, so a fallback counts as referenced too: with
        // no current layer set, layer "0" is still listed.
        KxDbObjectId id = (this->*v.get)();
        if (!id.isNull()) refs.push_back({id, kHardPointerRef});
    }
    // Current objects that DXF does not write in the header.
    for (KxDbObjectId id : {mleaderstyle(), tablestyle(), detailViewStyle(), sectionViewStyle()})
        if (!id.isNull()) refs.push_back({id, kHardPointerRef});
    // A kept variable may hold ids among its other values; only tags that carry a non-null id
    // become references.
    for (const KxDbHeaderVar& hv : m_headerVars)
        for (const KxDbDxfTag& t : hv.tags)
            if (t.isId() && !t.asId().isNull()) refs.push_back({t.asId(), kHardPointerRef});
}

// Compares the stored slots, not the getters, so an object that is current only as a fallback is
// not counted. If from is both the text style and the dimension text style, the result is 2. The
// new id is written without the checks of setCurrent, and from should be a real id, since a null
// one matches each unset slot.
int KxDbDatabase::replaceHeaderReference(KxDbObjectId from, KxDbObjectId to) {
    int n = 0;
    // Lists the members that hold a current object; a new one must be added here, or it would keep
    // pointing at the replaced object.
    for (KxDbObjectId* slot :
         {&m_clayer, &m_celtype, &m_textstyle, &m_dimstyle, &m_dimtxsty, &m_cmlstyle, &m_cmaterial,
          &m_mleaderstyle, &m_tablestyle, &m_detailViewStyle, &m_sectionViewStyle, &m_cePlotStyle, &m_dimblk,
          &m_dimblk1, &m_dimblk2, &m_dimldrblk, &m_dimltype, &m_dimltex1, &m_dimltex2}) {
        if (*slot == from) {
            *slot = to;
            ++n;
        }
    }
    // Kept variables are rewritten as well, matching the ids that getHeaderReferences reports from
    // them.
    for (KxDbHeaderVar& hv : m_headerVars)
        for (KxDbDxfTag& t : hv.tags)
            if (t.isId() && t.asId() == from) {
                t.value = to;
                ++n;
            }
    return n;
}

// ---- kept header variables ----

const KxDbDxfTags* KxDbDatabase::headerVar(const wchar_t* name) const {
    for (const KxDbHeaderVar& v : m_headerVars)
        if (kxutEqualNoCase(v.name, name)) return &v.tags;
    return nullptr;
}

void KxDbDatabase::setHeaderVar(const wchar_t* name, KxDbDxfTags tags) {
    if (!name || !*name) return;
    for (KxDbHeaderVar& v : m_headerVars)
        if (kxutEqualNoCase(v.name, name)) {
            // Replacing in place keeps the variable at its position in the file order.
            v.tags = std::move(tags);
            return;
        }
    // A new name goes to the end, after the variables already read.
    m_headerVars.push_back({KxString(name), std::move(tags)});
}

// The remaining variables keep their order. False means that no variable had this name and nothing
// changed.
bool KxDbDatabase::removeHeaderVar(const wchar_t* name) {
    auto it = std::find_if(m_headerVars.begin(), m_headerVars.end(),
                           [&](const KxDbHeaderVar& v) { return kxutEqualNoCase(v.name, name); });
    if (it == m_headerVars.end()) return false;
    m_headerVars.erase(it);
    return true;
}
