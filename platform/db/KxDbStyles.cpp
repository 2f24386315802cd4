/*
 * Holds the multiline, material, visual, table, multileader and model view styles and ties their
 * members to DXF groups. A classDxf builds its description on first use in a local static, and the
 * virtual dxfClass hands out that same object. Multiline styles and materials store their own
 * name; the others look it up as a key in the owning dictionary. Multiline elements store
 * linetypes by name, so getReferences and replaceReference translate between names and ids through
 * the database.
 */
#include "db/KxDbStyles.h"

#include "db/KxDbDictionary.h"
#include "db/KxDbInternal.h"
#include "db/KxDbSymbolTableRecord.h"

using namespace kxdb_internal;

// KxDbNamedStyle and KxDbModelDocViewStyle are registered without a factory or DXF name: they
// serve as bases, and the concrete styles derived from them are what gets created.
KX_RX_DEFINE_MEMBERS(KxDbMlineStyle, KxDbObject, &kxdbCreateObject<KxDbMlineStyle>, L"MLINESTYLE")
KX_RX_DEFINE_MEMBERS(KxDbMaterial, KxDbObject, &kxdbCreateObject<KxDbMaterial>, L"MATERIAL")
KX_RX_DEFINE_MEMBERS(KxDbVisualStyle, KxDbObject, &kxdbCreateObject<KxDbVisualStyle>, L"VISUALSTYLE")
KX_RX_DEFINE_MEMBERS(KxDbNamedStyle, KxDbObject, nullptr, nullptr)
KX_RX_DEFINE_MEMBERS(KxDbTableStyle, KxDbNamedStyle, &kxdbCreateObject<KxDbTableStyle>, L"TABLESTYLE")
KX_RX_DEFINE_MEMBERS(KxDbMLeaderStyle, KxDbNamedStyle, &kxdbCreateObject<KxDbMLeaderStyle>, L"MLEADERSTYLE")
KX_RX_DEFINE_MEMBERS(KxDbModelDocViewStyle, KxDbNamedStyle, nullptr, nullptr)
// The host spells these two types KXDB...; files spell them ACDB... (see kxdbClassForDxf).
KX_RX_DEFINE_MEMBERS(KxDbDetailViewStyle, KxDbModelDocViewStyle, &kxdbCreateObject<KxDbDetailViewStyle>,
                     L"KXDBDETAILVIEWSTYLE")
KX_RX_DEFINE_MEMBERS(KxDbSectionViewStyle, KxDbModelDocViewStyle, &kxdbCreateObject<KxDbSectionViewStyle>,
                     L"KXDBSECTIONVIEWSTYLE")

using T = KxDbDxfType;

// ---- MLINESTYLE ----

struct KxDbMlineStyleDxf {
    // Rebuilds the elements from a flat run of tags: 49 opens a new element, and a following 62 or
    // 6 belongs to the latest one. So 49=0.5, 62=1, 49=-0.5 gives two elements, the first with
    // color 1, the second still with color 256 and BYLAYER.
    static bool in(KxDbObject* o, const KxDbDxfTag& t) {
        auto& el = static_cast<KxDbMlineStyle*>(o)->m_elements;
        if (t.code == 49) {
            KxDbMlineStyle::Element e;
            e.offset = tagNum(t);
            e.linetype = L"BYLAYER";
            el.push_back(e);
            return true;
        }
        // Before the first 49 there is no element to fill, and a 62 at that point is the style's
        // fill color, so the tag is declined.
        if (el.empty()) return false;
        if (t.code == 62) {
            el.back().color = static_cast<int>(t.asInt());
            return true;
        }
        if (t.code == 6) {
            el.back().linetype = KxString::fromUtf8(t.asString());
            return true;
        }
        return false;
    }
    // The offset has to come first for each element, since reading starts a new element at 49; a
    // color written ahead of it would land on the element before.
    static void out(const KxDbObject* o, KxDbDxfTags& tags) {
        for (const auto& e : static_cast<const KxDbMlineStyle*>(o)->m_elements) {
            tags.push_back(tagDbl(49, e.offset));
            tags.push_back(tagInt(62, e.color));
            tags.push_back(tagStr(6, e.linetype));
        }
    }
};

const KxDbDxfClass* KxDbMlineStyle::classDxf() {
    using M = KxDbMlineStyle;
    // The angle defaults of 90 are in degrees, while the members start at the same angle in
    // radians, 1.5708.
    static const KxDbDxfClass c = KxDbDxfClass::derive(
        nullptr, L"MLINESTYLE",
        {{L"AcDbMlineStyle",
          {kxdbDxfField<&M::m_name, T::String>(2, dStr(L""), kDxfAlwaysWrite),
           kxdbDxfField<&M::m_styleFlags, T::Int16>(70, dInt(0), kDxfAlwaysWrite),
           kxdbDxfField<&M::m_description, T::String>(3, dStr(L""), kDxfAlwaysWrite),
           kxdbDxfField<&M::m_fillColor, T::Int16>(62, dInt(256), kDxfAlwaysWrite),
           kxdbDxfField<&M::m_startAngle, T::Angle>(51, dDbl(90), kDxfAlwaysWrite),
           kxdbDxfField<&M::m_endAngle, T::Angle>(52, dDbl(90), kDxfAlwaysWrite),
           computed(
               71, T::Int16,
               [](const KxDbObject* o, KxDbDxfValue& v) {
                   // The count is taken from the list when written and ignored when read, because
                   // the elements arrive through their own 49 groups.
                   v.i = int64_t(static_cast<const M*>(o)->m_elements.size());
               },
               [](KxDbObject*, const KxDbDxfValue&) {}, dInt(0), kDxfAlwaysWrite),
           kxdbDxfCustomField({&KxDbMlineStyleDxf::in, &KxDbMlineStyleDxf::out, nullptr})}}});
    return &c;
}
const KxDbDxfClass* KxDbMlineStyle::dxfClass() const {
    return classDxf();
}

Kxen::ErrorStatus KxDbMlineStyle::setName(const wchar_t* name) {
    // Refused before anything is touched, so a failed call leaves the old name in place.
    if (!name || !*name) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_name = name;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbMlineStyle::setDescription(const wchar_t* text) {
    assertWriteEnabled();
    m_description = text ? text : L"";
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbMlineStyle::addElement(double offset, int color, const wchar_t* linetype) {
    assertWriteEnabled();
    // A null or empty linetype is stored as BYLAYER, which keeps a usable name in the element.
    m_elements.push_back({offset, color, KxString(linetype && *linetype ? linetype : L"BYLAYER")});
    return Kxen::eOk;
}
// Earlier elements are dropped first, so a second call still leaves two.
void KxDbMlineStyle::initMlineStyle() {
    m_elements.clear();
    m_elements.push_back({0.5, 256, L"BYLAYER"});
    m_elements.push_back({-0.5, 256, L"BYLAYER"});
}

void KxDbMlineStyle::getReferences(KxDbReferenceList& refs) const {
    KxDbObject::getReferences(refs);
    // The elements name their linetypes.
    KxDbDatabase* db = database();
    // Names can be resolved only through a database; a style outside one reports just the base
    // references.
    if (!db) return;
    for (const auto& e : m_elements) {
        KxDbObjectId id = db->getRecordId(KxDbNameTable::Linetype, e.linetype.c_str());
        // A name without a record adds nothing, and two elements with the same linetype add its id
        // twice.
        if (!id.isNull()) refs.push_back({id, kHardPointerRef});
    }
}

// Returns the replacements made by the base class plus the number of elements renamed here.
int KxDbMlineStyle::replaceReference(KxDbObjectId from, KxDbObjectId to) {
    int n = KxDbObject::replaceReference(from, to);
    KxDbDatabase* db = database();
    if (!db || from.isNull()) return n;
    KxString newName = L"BYLAYER";
    // The name stays BYLAYER when `to` does not lead to a symbol table record.
    if (auto* rec = kxdb_internal::peek<KxDbSymbolTableRecord>(to)) newName = rec->name();
    for (auto& e : m_elements) {
        // Compares ids, not text, using the same lookup as getReferences, so the elements renamed
        // are those that would report `from` as their linetype.
        if (db->getRecordId(KxDbNameTable::Linetype, e.linetype.c_str()) != from) continue;
        e.linetype = newName;
        ++n;
    }
    if (n) assertWriteEnabled();
    return n;
}

// ---- MATERIAL, VISUALSTYLE ----

const KxDbDxfClass* KxDbMaterial::classDxf() {
    static const KxDbDxfClass c =
        KxDbDxfClass::derive(nullptr, L"MATERIAL",
                             {{L"AcDbMaterial",
                               {kxdbDxfField<&KxDbMaterial::m_name, T::String>(1, dStr(L""), kDxfAlwaysWrite),
                                kxdbDxfField<&KxDbMaterial::m_description, T::String>(2, dStr(L""))}}});
    return &c;
}
const KxDbDxfClass* KxDbMaterial::dxfClass() const {
    return classDxf();
}
Kxen::ErrorStatus KxDbMaterial::setName(const wchar_t* name) {
    if (!name || !*name) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_name = name;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbMaterial::setDescription(const wchar_t* text) {
    assertWriteEnabled();
    m_description = text ? text : L"";
    return Kxen::eOk;
}

const KxDbDxfClass* KxDbVisualStyle::classDxf() {
    static const KxDbDxfClass c = KxDbDxfClass::derive(
        nullptr, L"VISUALSTYLE",
        {{L"AcDbVisualStyle",
          {kxdbDxfField<&KxDbVisualStyle::m_description, T::String>(2, dStr(L""), kDxfAlwaysWrite),
           kxdbDxfField<&KxDbVisualStyle::m_type, T::Int16>(70, dInt(0), kDxfAlwaysWrite),
           // Readers expect the internal-use flag: what follows it is the style's private data.
           kxdbDxfField<&KxDbVisualStyle::m_internal, T::Bool>(291, dInt(0), kDxfAlwaysWrite)}}});
    return &c;
}
const KxDbDxfClass* KxDbVisualStyle::dxfClass() const {
    return classDxf();
}
Kxen::ErrorStatus KxDbVisualStyle::setDescription(const wchar_t* text) {
    assertWriteEnabled();
    m_description = text ? text : L"";
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbVisualStyle::setType(int t) {
    assertWriteEnabled();
    // The type is kept in 16 bits, like its DXF group, so the value passed in has to lie between
    // -32768 and 32767.
    m_type = static_cast<int16_t>(t);
    return Kxen::eOk;
}
// A reverse lookup, from this object's id to its key in the owner. The result is empty when the
// owner is not a dictionary, and giving the style another name means changing the dictionary, not
// this object.
KxString KxDbVisualStyle::name() const {
    KxString key;
    if (auto* d = peek<KxDbDictionary>(ownerId())) d->nameAt(objectId(), key);
    return key;
}

// ---- styles named by their dictionary key ----

KxString KxDbNamedStyle::name() const {
    KxString key;
    if (auto* d = peek<KxDbDictionary>(ownerId())) d->nameAt(objectId(), key);
    return key;
}
Kxen::ErrorStatus KxDbNamedStyle::getName(KxString& name) const {
    // The parameter hides the method of the same name, hence `this->`. The status is eOk even when
    // no key was found, so a caller has to test for an empty string.
    name = this->name();
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbNamedStyle::setDescription(const wchar_t* text) {
    assertWriteEnabled();
    m_description = text ? text : L"";
    return Kxen::eOk;
}

const KxDbDxfClass* KxDbTableStyle::classDxf() {
    // KxDbNamedStyle has no DXF description to derive from, so the description it stores is bound
    // to group 3 here.
    static const KxDbDxfClass c = KxDbDxfClass::derive(
        nullptr, L"TABLESTYLE",
        {{L"AcDbTableStyle",
          {kxdbDxfField<&KxDbTableStyle::m_version, T::Int16>(280, dInt(0), kDxfAlwaysWrite),
           kxdbDxfField<&KxDbTableStyle::m_description, T::String>(3, dStr(L""), kDxfAlwaysWrite)}}});
    return &c;
}
const KxDbDxfClass* KxDbTableStyle::dxfClass() const {
    return classDxf();
}

const KxDbDxfClass* KxDbMLeaderStyle::classDxf() {
    // The subclass marker stands alone with no member bound to a group, so nothing read through
    // this description sets m_description.
    static const KxDbDxfClass c = KxDbDxfClass::derive(nullptr, L"MLEADERSTYLE", {{L"AcDbMLeaderStyle", {}}});
    return &c;
}
const KxDbDxfClass* KxDbMLeaderStyle::dxfClass() const {
    return classDxf();
}

const KxDbDxfClass* KxDbDetailViewStyle::classDxf() {
    // Both markers are listed here, base before derived, because KxDbModelDocViewStyle has no
    // classDxf that could supply the first.
    static const KxDbDxfClass c = KxDbDxfClass::derive(
        nullptr, L"ACDBDETAILVIEWSTYLE", {{L"AcDbModelDocViewStyle", {}}, {L"AcDbDetailViewStyle", {}}});
    return &c;
}
const KxDbDxfClass* KxDbDetailViewStyle::dxfClass() const {
    return classDxf();
}

const KxDbDxfClass* KxDbSectionViewStyle::classDxf() {
    // Laid out like the detail view style, with its own DXF name and second marker.
    static const KxDbDxfClass c = KxDbDxfClass::derive(
        nullptr, L"ACDBSECTIONVIEWSTYLE", {{L"AcDbModelDocViewStyle", {}}, {L"AcDbSectionViewStyle", {}}});
    return &c;
}
const KxDbDxfClass* KxDbSectionViewStyle::dxfClass() const {
    return classDxf();
}
