/*
 * Describes to the DXF layer how symbol table records are laid out and implements the setters that
 * change them. Each concrete record class builds its field description once, in a static local on
 * the first classDxf() call, and hands out the same pointer afterwards. The description starts
 * with the common record section, followed by the class's own section, which opens with name and
 * flags. Setters call assertWriteEnabled() before they touch a member. Renaming also reaches out
 * of the record, because the owning table keeps an index by name.
 */
#include "db/KxDbSymbolTableRecord.h"

#include "db/KxDbInternal.h"
#include "db/KxDbSymbolTable.h"

using namespace kxdb_internal;

// The base and KxDbAbstractViewTableRecord pass null where the other classes give a creation
// function and a DXF name; they serve only as parents.
KX_RX_DEFINE_MEMBERS(KxDbSymbolTableRecord, KxDbObject, nullptr, nullptr)
KX_RX_DEFINE_MEMBERS(KxDbLayerTableRecord, KxDbSymbolTableRecord, &kxdbCreateObject<KxDbLayerTableRecord>,
                     L"LAYER")
KX_RX_DEFINE_MEMBERS(KxDbLinetypeTableRecord, KxDbSymbolTableRecord,
                     &kxdbCreateObject<KxDbLinetypeTableRecord>, L"LTYPE")
KX_RX_DEFINE_MEMBERS(KxDbTextStyleTableRecord, KxDbSymbolTableRecord,
                     &kxdbCreateObject<KxDbTextStyleTableRecord>, L"STYLE")
KX_RX_DEFINE_MEMBERS(KxDbDimStyleTableRecord, KxDbSymbolTableRecord,
                     &kxdbCreateObject<KxDbDimStyleTableRecord>, L"DIMSTYLE")
KX_RX_DEFINE_MEMBERS(KxDbRegAppTableRecord, KxDbSymbolTableRecord, &kxdbCreateObject<KxDbRegAppTableRecord>,
                     L"APPID")
KX_RX_DEFINE_MEMBERS(KxDbAbstractViewTableRecord, KxDbSymbolTableRecord, nullptr, nullptr)
KX_RX_DEFINE_MEMBERS(KxDbViewTableRecord, KxDbAbstractViewTableRecord, &kxdbCreateObject<KxDbViewTableRecord>,
                     L"VIEW")
KX_RX_DEFINE_MEMBERS(KxDbViewportTableRecord, KxDbAbstractViewTableRecord,
                     &kxdbCreateObject<KxDbViewportTableRecord>, L"VPORT")
KX_RX_DEFINE_MEMBERS(KxDbUCSTableRecord, KxDbSymbolTableRecord, &kxdbCreateObject<KxDbUCSTableRecord>, L"UCS")

namespace {
using T = KxDbDxfType;

// Builds the description of one record class: the base section from KxDbSymbolTableRecord, then a
// section under `marker` that holds name, flags and the fields in `more`, in that order. With
// `more` left out the section has just name and flags, as for APPID.
template <typename C>
KxDbDxfClass recordClass(const wchar_t* dxfName, const wchar_t* marker, std::vector<KxDbDxfField> more = {}) {
    std::vector<KxDbDxfField> fields = C::nameAndFlagsFields();
    for (auto& f : more) fields.push_back(std::move(f));
    return KxDbDxfClass::derive(KxDbSymbolTableRecord::classDxf(), dxfName, {{marker, std::move(fields)}});
}
}  // namespace

// ---- base ----

// Name and flags open the section of every record class.
std::vector<KxDbDxfField> KxDbSymbolTableRecord::nameAndFlagsFields() {
    // Both members live in the base class, so one pair of field definitions serves every record
    // class that goes through recordClass().
    return {nameField(),
            kxdbDxfField<&KxDbSymbolTableRecord::m_flags, T::Int16>(70, dInt(0), kDxfAlwaysWrite)};
}
KxDbDxfField KxDbSymbolTableRecord::nameField() {
    return kxdbDxfField<&KxDbSymbolTableRecord::m_name, T::String>(2, dStr(L""), kDxfAlwaysWrite);
}

const KxDbDxfClass* KxDbSymbolTableRecord::classDxf() {
    // The base section is a bare marker without fields. Name and flags belong after the marker of
    // the concrete class, which is why recordClass() adds them there and not here.
    static const KxDbDxfClass c = KxDbDxfClass::derive(nullptr, nullptr, {{L"AcDbSymbolTableRecord", {}}});
    return &c;
}
// Virtual way to the static description. Each concrete class below overrides it; without the
// override its records would be described by the base's empty section.
const KxDbDxfClass* KxDbSymbolTableRecord::dxfClass() const {
    return classDxf();
}

Kxen::ErrorStatus KxDbSymbolTableRecord::getName(KxString& name) const {
    name = m_name;
    return Kxen::eOk;
}

// Null and empty names are refused before the write check, so a failed call leaves the record and
// the table's index as they were.
Kxen::ErrorStatus KxDbSymbolTableRecord::setName(const wchar_t* name) {
    if (!name || !*name) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_name = name;
    if (auto* btr = KxDbBlockTableRecord::cast(this)) {
        // Blocks named "*..." are anonymous, except the layouts' own blocks.
        bool anon = name[0] == L'*' && !btr->isModelSpace() && !btr->isPaperSpace();
        // Only bit 1 changes, so the attribute definition and external reference bits survive a
        // rename. Flags 2 become 3 for an anonymous name and go back to 2 when the block gets a
        // plain one.
        btr->setBlockFlags(anon ? (btr->blockFlags() | 1) : (btr->blockFlags() & ~1));
    }
    // The table finds records through an index keyed by name. Without this call a lookup could
    // still go by the old name and miss the new one. A record without an owning table has nothing
    // to invalidate.
    if (auto* table = peek<KxDbSymbolTable>(ownerId())) table->invalidateIndex();
    return Kxen::eOk;
}

// Replaces the whole flag word. Layers keep frozen (1) and locked (4) in it and text styles keep
// shape file (1), so to change one bit, merge it with flags() first.
void KxDbSymbolTableRecord::setFlags(int f) {
    assertWriteEnabled();
    m_flags = static_cast<int16_t>(f);
}

// Either sign is enough: a record named "XREF|WALL" is dependent even when its flags are 0.
bool KxDbSymbolTableRecord::isDependent() const {
    return (m_flags & 16) != 0 || m_name.find(L'|') != KxString::npos;
}

// ---- LAYER ----

struct KxDbLayerDxf {
    // A layer without a linetype is reported with the database's continuous linetype. Only the
    // value passed out is filled in; m_linetype stays null, and without a database the value stays
    // null too.
    static void getLinetype(const KxDbObject* o, KxDbDxfValue& v) {
        auto* l = static_cast<const KxDbLayerTableRecord*>(o);
        v.id = l->m_linetype;
        if (v.id.isNull())
            if (KxDbDatabase* db = l->database()) v.id = db->continuousLinetype();
    }
    static void setLinetype(KxDbObject* o, const KxDbDxfValue& v) {
        static_cast<KxDbLayerTableRecord*>(o)->m_linetype = v.id;
    }
};

const KxDbDxfClass* KxDbLayerTableRecord::classDxf() {
    // The linetype field is prepared ahead of the list because it needs two more settings than
    // computed() takes: the table its name belongs to and the kind of reference. Its place in the
    // list below, after 420, is its place in the section.
    static const KxDbDxfClass c = [] {
        KxDbDxfField lt = computed(6, T::NameRef, &KxDbLayerDxf::getLinetype, &KxDbLayerDxf::setLinetype, {},
                                   kDxfAlwaysWrite);
        lt.nameTable = KxDbNameTable::Linetype;
        lt.refType = kHardPointerRef;
        return recordClass<KxDbLayerTableRecord>(
            L"LAYER", L"AcDbLayerTableRecord",
            {kxdbDxfField<&KxDbLayerTableRecord::m_color, T::Int16>(62, dInt(7), kDxfAlwaysWrite),
             kxdbDxfField<&KxDbLayerTableRecord::m_trueColor, T::Int32>(420, dInt(-1), kDxfR2000Plus), lt,
             kxdbDxfField<&KxDbLayerTableRecord::m_plot, T::Bool>(290, dInt(1), kDxfR2000Plus),
             kxdbDxfField<&KxDbLayerTableRecord::m_lineWeight, T::Int16>(370, dInt(KxDb::kLnWtByLwDefault),
                                                                         kDxfAlwaysWrite | kDxfR2000Plus),
             kxdbDxfPointer<&KxDbLayerTableRecord::m_plotStyle>(390, kHardPointerRef, kDxfR2000Plus),
             kxdbDxfPointer<&KxDbLayerTableRecord::m_material>(347, kHardPointerRef, kDxfR2000Plus)});
    }();
    return &c;
}
const KxDbDxfClass* KxDbLayerTableRecord::dxfClass() const {
    return classDxf();
}

// The off state is the sign of the color, so color 3 becomes -3 when off and 3 again when on. Zero
// has no sign to carry it and is replaced by 7 first. Repeating a call changes nothing.
void KxDbLayerTableRecord::setIsOff(bool off) {
    assertWriteEnabled();
    int c = colorIndex() == 0 ? 7 : colorIndex();
    m_color = static_cast<int16_t>(off ? -c : c);
}
void KxDbLayerTableRecord::setIsFrozen(bool frozen) {
    assertWriteEnabled();
    m_flags = static_cast<int16_t>(frozen ? (m_flags | 1) : (m_flags & ~1));
}
void KxDbLayerTableRecord::setIsLocked(bool locked) {
    assertWriteEnabled();
    m_flags = static_cast<int16_t>(locked ? (m_flags | 4) : (m_flags & ~4));
}
void KxDbLayerTableRecord::setIsHidden(bool hidden) {
    assertWriteEnabled();
    m_hidden = hidden;
}
void KxDbLayerTableRecord::setIsPlottable(bool plot) {
    assertWriteEnabled();
    m_plot = plot;
}
// Out-of-range colors fall back to 7, and the sign is taken from the current state before the new
// value is stored. On a layer that is off with -3, color 5 gives -5 and color 300 gives -7.
void KxDbLayerTableRecord::setColorIndex(int color) {
    assertWriteEnabled();
    if (color < 1 || color > 255) color = 7;
    m_color = static_cast<int16_t>(isOff() ? -color : color);
}
// Leaves the color index, and with it the off state, untouched. A new layer starts at -1, which is
// also the default of field 420.
void KxDbLayerTableRecord::setTrueColor(int32_t rgb) {
    assertWriteEnabled();
    m_trueColor = rgb;
}
void KxDbLayerTableRecord::setLinetypeObjectId(KxDbObjectId id) {
    assertWriteEnabled();
    m_linetype = id;
}
void KxDbLayerTableRecord::setLineWeight(int lw) {
    assertWriteEnabled();
    m_lineWeight = static_cast<int16_t>(lw);
}
void KxDbLayerTableRecord::setPlotStyleName(KxDbObjectId id) {
    assertWriteEnabled();
    m_plotStyle = id;
}
void KxDbLayerTableRecord::setMaterialId(KxDbObjectId id) {
    assertWriteEnabled();
    m_material = id;
}

// ---- LTYPE ----

struct KxDbLinetypeDxf {
    // The codes that make up dash elements. Codes 3, 72, 73 and 40 are left out because they have
    // fields of their own in classDxf().
    static bool isDashCode(int c) {
        return c == 49 || c == 74 || c == 75 || c == 340 || c == 46 || c == 50 || c == 44 || c == 45 ||
               c == 9;
    }
    // Returns false for a tag that is not part of a dash element, leaving it unclaimed. Accepted
    // tags are appended in the order they arrive, and that order matters: the codes after a 49
    // describe the element it opened.
    static bool in(KxDbObject* o, const KxDbDxfTag& t) {
        if (!isDashCode(t.code)) return false;
        static_cast<KxDbLinetypeTableRecord*>(o)->m_dashes.push_back(t);
        return true;
    }
    // Writes the tags back exactly in stored order, so elements keep their grouping.
    static void out(const KxDbObject* o, KxDbDxfTags& tags) {
        const auto& d = static_cast<const KxDbLinetypeTableRecord*>(o)->m_dashes;
        tags.insert(tags.end(), d.begin(), d.end());
    }
};

const KxDbDxfClass* KxDbLinetypeTableRecord::classDxf() {
    static const KxDbDxfClass c = recordClass<KxDbLinetypeTableRecord>(
        L"LTYPE", L"AcDbLinetypeTableRecord",
        {kxdbDxfField<&KxDbLinetypeTableRecord::m_description, T::String>(3, dStr(L""), kDxfAlwaysWrite),
         kxdbDxfField<&KxDbLinetypeTableRecord::m_alignment, T::Int16>(72, dInt(65), kDxfAlwaysWrite),
         computed(
             73, T::Int16,
             [](const KxDbObject* o, KxDbDxfValue& v) {
                 // The count is worked out from the stored tags each time, and the empty setter
                 // below drops a count that was read, so 73 cannot disagree with the dashes.
                 v.i = static_cast<const KxDbLinetypeTableRecord*>(o)->numDashes();
             },
             [](KxDbObject*, const KxDbDxfValue&) {}, dInt(0), kDxfAlwaysWrite),
         kxdbDxfField<&KxDbLinetypeTableRecord::m_patternLength, T::Double>(40, dDbl(0), kDxfAlwaysWrite),
         kxdbDxfCustomField({&KxDbLinetypeDxf::in, &KxDbLinetypeDxf::out, nullptr})});
    return &c;
}
const KxDbDxfClass* KxDbLinetypeTableRecord::dxfClass() const {
    return classDxf();
}

// Null text clears the description.
void KxDbLinetypeTableRecord::setComments(const wchar_t* text) {
    assertWriteEnabled();
    m_description = text ? text : L"";
}
// Counts elements, not tags, since each element has one 49. The tags 49, 74, 49, 74 give 2.
int KxDbLinetypeTableRecord::numDashes() const {
    int n = 0;
    for (const auto& t : m_dashes)
        if (t.code == 49) ++n;
    return n;
}
void KxDbLinetypeTableRecord::setDashTags(KxDbDxfTags tags) {
    assertWriteEnabled();
    m_dashes = std::move(tags);
    // The length is summed again from the new dashes. Gaps are negative, so absolute values are
    // added: a dash of 0.5 and a gap of -0.25 give 0.75, not 0.25. The loop reads m_dashes because
    // `tags` has been moved from.
    m_patternLength = 0;
    for (const auto& t : m_dashes)
        if (t.code == 49) m_patternLength += std::abs(tagNum(t));
}

// ---- STYLE ----

const KxDbDxfClass* KxDbTextStyleTableRecord::classDxf() {
    // The big font is the one field here without kDxfAlwaysWrite.
    static const KxDbDxfClass c = recordClass<KxDbTextStyleTableRecord>(
        L"STYLE", L"AcDbTextStyleTableRecord",
        {kxdbDxfField<&KxDbTextStyleTableRecord::m_fixedHeight, T::Double>(40, dDbl(0), kDxfAlwaysWrite),
         kxdbDxfField<&KxDbTextStyleTableRecord::m_widthFactor, T::Double>(41, dDbl(1), kDxfAlwaysWrite),
         kxdbDxfField<&KxDbTextStyleTableRecord::m_oblique, T::Angle>(50, dDbl(0), kDxfAlwaysWrite),
         kxdbDxfField<&KxDbTextStyleTableRecord::m_generation, T::Int16>(71, dInt(0), kDxfAlwaysWrite),
         kxdbDxfField<&KxDbTextStyleTableRecord::m_lastHeight, T::Double>(42, dDbl(2.5), kDxfAlwaysWrite),
         kxdbDxfField<&KxDbTextStyleTableRecord::m_font, T::String>(3, dStr(L""), kDxfAlwaysWrite),
         kxdbDxfField<&KxDbTextStyleTableRecord::m_bigFont, T::String>(4, dStr(L""))});
    return &c;
}
const KxDbDxfClass* KxDbTextStyleTableRecord::dxfClass() const {
    return classDxf();
}

// Uses bit 1 of the shared flag word, which means frozen on a layer; the meaning of the low bits
// depends on the record class. The vertical bit (4) is kept.
void KxDbTextStyleTableRecord::setIsShapeFile(bool shape) {
    assertWriteEnabled();
    m_flags = static_cast<int16_t>(shape ? (m_flags | 1) : (m_flags & ~1));
}
Kxen::ErrorStatus KxDbTextStyleTableRecord::fileName(KxString& name) const {
    name = m_font;
    return Kxen::eOk;
}
// A null name clears the font, as it does for the big font below.
void KxDbTextStyleTableRecord::setFileName(const wchar_t* name) {
    assertWriteEnabled();
    m_font = name ? name : L"";
}
void KxDbTextStyleTableRecord::setBigFontFileName(const wchar_t* name) {
    assertWriteEnabled();
    m_bigFont = name ? name : L"";
}
// Sets the fixed height alone; priorSize() keeps its own value.
void KxDbTextStyleTableRecord::setTextSize(double h) {
    assertWriteEnabled();
    m_fixedHeight = h;
}
void KxDbTextStyleTableRecord::setXScale(double w) {
    assertWriteEnabled();
    m_widthFactor = w;
}

// ---- DIMSTYLE ----

const KxDbDxfClass* KxDbDimStyleTableRecord::classDxf() {
    using R = KxDbDimStyleTableRecord;
    // These references are held as object ids, unlike the layer's linetype, which is a reference
    // by name. All eight carry kDxfR2000Plus.
    static const KxDbDxfClass c =
        recordClass<R>(L"DIMSTYLE", L"AcDbDimStyleTableRecord",
                       {kxdbDxfPointer<&R::m_textStyle>(340, kHardPointerRef, kDxfR2000Plus),
                        kxdbDxfPointer<&R::m_dimldrblk>(341, kHardPointerRef, kDxfR2000Plus),
                        kxdbDxfPointer<&R::m_dimblk>(342, kHardPointerRef, kDxfR2000Plus),
                        kxdbDxfPointer<&R::m_dimblk1>(343, kHardPointerRef, kDxfR2000Plus),
                        kxdbDxfPointer<&R::m_dimblk2>(344, kHardPointerRef, kDxfR2000Plus),
                        kxdbDxfPointer<&R::m_dimltype>(345, kHardPointerRef, kDxfR2000Plus),
                        kxdbDxfPointer<&R::m_dimltex1>(346, kHardPointerRef, kDxfR2000Plus),
                        kxdbDxfPointer<&R::m_dimltex2>(347, kHardPointerRef, kDxfR2000Plus)});
    return &c;
}
const KxDbDxfClass* KxDbDimStyleTableRecord::dxfClass() const {
    return classDxf();
}

void KxDbDimStyleTableRecord::setDimtxsty(KxDbObjectId id) {
    assertWriteEnabled();
    m_textStyle = id;
}
// Changes this one arrow only; dimblk1, dimblk2 and the leader arrow have their own setters. A
// null id selects the default arrow.
void KxDbDimStyleTableRecord::setDimblk(KxDbObjectId id) {
    assertWriteEnabled();
    m_dimblk = id;
}
void KxDbDimStyleTableRecord::setDimblk1(KxDbObjectId id) {
    assertWriteEnabled();
    m_dimblk1 = id;
}
void KxDbDimStyleTableRecord::setDimblk2(KxDbObjectId id) {
    assertWriteEnabled();
    m_dimblk2 = id;
}
void KxDbDimStyleTableRecord::setDimldrblk(KxDbObjectId id) {
    assertWriteEnabled();
    m_dimldrblk = id;
}

// ---- APPID, VIEW, VPORT, UCS ----

const KxDbDxfClass* KxDbRegAppTableRecord::classDxf() {
    static const KxDbDxfClass c = recordClass<KxDbRegAppTableRecord>(L"APPID", L"AcDbRegAppTableRecord");
    return &c;
}
const KxDbDxfClass* KxDbRegAppTableRecord::dxfClass() const {
    return classDxf();
}

const KxDbDxfClass* KxDbViewTableRecord::classDxf() {
    // The section follows directly on the common record section: KxDbAbstractViewTableRecord is a
    // parent in the class tree but adds no marker of its own.
    static const KxDbDxfClass c = recordClass<KxDbViewTableRecord>(L"VIEW", L"AcDbViewTableRecord");
    return &c;
}
const KxDbDxfClass* KxDbViewTableRecord::dxfClass() const {
    return classDxf();
}

const KxDbDxfClass* KxDbViewportTableRecord::classDxf() {
    // As for VIEW, only name and flags are modelled as fields.
    static const KxDbDxfClass c = recordClass<KxDbViewportTableRecord>(L"VPORT", L"AcDbViewportTableRecord");
    return &c;
}
const KxDbDxfClass* KxDbViewportTableRecord::dxfClass() const {
    return classDxf();
}

const KxDbDxfClass* KxDbUCSTableRecord::classDxf() {
    // The origin and axes are not fields here, so code that needs them cannot get them from this
    // description.
    static const KxDbDxfClass c = recordClass<KxDbUCSTableRecord>(L"UCS", L"AcDbUCSTableRecord");
    return &c;
}
const KxDbDxfClass* KxDbUCSTableRecord::dxfClass() const {
    return classDxf();
}
