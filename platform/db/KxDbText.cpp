/*
 * Implements the text entities: it stores their strings and placement, describes their DXF groups
 * and estimates their boxes from character counts, with no font measured. TEXT, ATTRIB and ATTDEF
 * share the groups of textSection() and add a section of their own, while MTEXT has its own table
 * and passes its string through KxDbMTextDxf in pieces. Each classDxf() builds its table once, in
 * a static, and dxfClass() hands out that same table. Setters call assertWriteEnabled() before
 * they change a field, and those that can refuse a value do so before that call.
 */
#include "db/KxDbText.h"

#include <cmath>

#include "db/KxDbInternal.h"

using namespace kxdb_internal;

KX_RX_DEFINE_MEMBERS(KxDbText, KxDbEntity, &kxdbCreateObject<KxDbText>, L"TEXT")
KX_RX_DEFINE_MEMBERS(KxDbAttribute, KxDbText, &kxdbCreateObject<KxDbAttribute>, L"ATTRIB")
KX_RX_DEFINE_MEMBERS(KxDbAttributeDefinition, KxDbText, &kxdbCreateObject<KxDbAttributeDefinition>, L"ATTDEF")
KX_RX_DEFINE_MEMBERS(KxDbMText, KxDbEntity, &kxdbCreateObject<KxDbMText>, L"MTEXT")

using T = KxDbDxfType;

namespace {
// A null style stands for the "Standard" record of the object's own database. It is looked up on
// each call and not stored, so the object's m_style stays null. An object outside a database gets
// a null id back, which callers must expect.
KxDbObjectId standardStyle(const KxDbObject* o, KxDbObjectId style) {
    if (!style.isNull()) return style;
    KxDbDatabase* db = o->database();
    return db ? db->getRecordId(KxDbNameTable::TextStyle, L"Standard") : KxDbObjectId();
}

// Extents of a box of width w and height h at p, turned by `rotation` in the plane of the normal.
void textBox(const KxGePoint3d& p, double w, double h, double rotation, const KxGeVector3d& normal, bool ocs,
             KxDbExtents& ext) {
    // The angle is in radians. With w 6, h 2.5 and a quarter turn at (0, 0), the corner (6, 0)
    // goes to (0, 6) and (0, 2.5) goes to (-2.5, 0), so the box runs from (-2.5, 0) to (0, 6).
    double c = std::cos(rotation), s = std::sin(rotation);
    KxGeMatrix3d toW = ocs ? ocsToWcs(normal) : KxGeMatrix3d();
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of i picks the side along the text and bit 1 the side across it, so 0 to 3 visit
        // the four corners.
        double x = (i & 1) ? w : 0, y = (i & 2) ? h : 0;
        KxGePoint3d q(p.x + x * c - y * s, p.y + x * s + y * c, p.z);
        // The turn comes first, in the plane of the normal, and the change to world coordinates
        // second. Points are added to what ext already holds, so callers pass in empty extents.
        ext.addPoint(ocs ? toW.transform(q) : q);
    }
}
}  // namespace

KxDbText::KxDbText(const KxGePoint3d& position, const wchar_t* text, double height)
    : m_text(text ? text : L""), m_position(position), m_height(height) {}

// The groups that TEXT, ATTRIB and ATTDEF have in common. The vertical mode is left out because
// its code differs: 73 in TEXT but 74 in the other two, where 73 is the field length.
KxDbDxfSection KxDbText::textSection() {
    using X = KxDbText;
    KxDbDxfField style = computed(
        7, T::NameRef, [](const KxDbObject* o, KxDbDxfValue& v) { v.id = static_cast<const X*>(o)->m_style; },
        [](KxDbObject* o, const KxDbDxfValue& v) { static_cast<X*>(o)->m_style = v.id; });
    // Group 7 is a name reference, so the field must say which name table the style belongs to.
    style.nameTable = KxDbNameTable::TextStyle;
    style.refType = kHardPointerRef;
    return {L"AcDbText",
            {kxdbDxfField<&X::m_thickness, T::Double>(39, dDbl(0)),
             kxdbDxfField<&X::m_position, T::Point3d>(10, dPt(0, 0, 0), kDxfAlwaysWrite),
             kxdbDxfField<&X::m_height, T::Double>(40, dDbl(2.5), kDxfAlwaysWrite),
             kxdbDxfField<&X::m_text, T::String>(1, dStr(L""), kDxfAlwaysWrite),
             kxdbDxfField<&X::m_rotation, T::Angle>(50, dDbl(0)),
             kxdbDxfField<&X::m_widthFactor, T::Double>(41, dDbl(1)),
             kxdbDxfField<&X::m_oblique, T::Angle>(51, dDbl(0)), style,
             kxdbDxfField<&X::m_generation, T::Int16>(71, dInt(0)),
             kxdbDxfField<&X::m_hMode, T::Int16>(72, dInt(0)),
             kxdbDxfField<&X::m_alignment, T::Point3d>(11, dPt(0, 0, 0)),
             kxdbDxfField<&X::m_normal, T::Point3d>(210, dNormal())}};
}

const KxDbDxfClass* KxDbText::classDxf() {
    // The second section repeats the AcDbText marker and holds only group 73, the vertical mode
    // that textSection() leaves to each class.
    static const KxDbDxfClass c = KxDbDxfClass::derive(
        KxDbEntity::classDxf(), L"TEXT",
        {textSection(), {L"AcDbText", {kxdbDxfField<&KxDbText::m_vMode, T::Int16>(73, dInt(0))}}});
    return &c;
}
const KxDbDxfClass* KxDbText::dxfClass() const {
    return classDxf();
}

// A null pointer is taken as empty text, for which getGeomExtents() has no box to give.
Kxen::ErrorStatus KxDbText::setTextString(const wchar_t* text) {
    assertWriteEnabled();
    m_text = text ? text : L"";
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbText::setPosition(const KxGePoint3d& p) {
    assertWriteEnabled();
    m_position = p;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbText::setAlignmentPoint(const KxGePoint3d& p) {
    assertWriteEnabled();
    m_alignment = p;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbText::setHeight(double h) {
    // Written as !(h > 0) so that a NaN is refused along with zero and negative heights; h <= 0
    // would let it through.
    if (!(h > 0)) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_height = h;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbText::setRotation(double a) {
    assertWriteEnabled();
    m_rotation = a;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbText::setWidthFactor(double w) {
    // Refuses NaN too, as setHeight() does. The factor multiplies the width of the box in
    // getGeomExtents().
    if (!(w > 0)) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_widthFactor = w;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbText::setHorizontalMode(int m) {
    assertWriteEnabled();
    m_hMode = static_cast<int16_t>(m);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbText::setVerticalMode(int m) {
    assertWriteEnabled();
    m_vMode = static_cast<int16_t>(m);
    return Kxen::eOk;
}
KxDbObjectId KxDbText::textStyle() const {
    return standardStyle(this, m_style);
}
// A null id is accepted and brings back the "Standard" fallback of textStyle().
Kxen::ErrorStatus KxDbText::setTextStyle(KxDbObjectId style) {
    assertWriteEnabled();
    m_style = style;
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbText::getGeomExtents(KxDbExtents& ext) const {
    // Cleared first, so that a failure leaves empty extents and not the caller's old ones.
    ext = KxDbExtents();
    if (m_text.empty()) return Kxen::eDegenerateGeometry;
    // Four characters of height 2.5 with a width factor of 1 give 0.6 * 2.5 * 1 * 4 = 6.
    double w = 0.6 * m_height * m_widthFactor * static_cast<double>(m_text.size());
    textBox(m_position, w, m_height, m_rotation, m_normal, !isZNormal(m_normal), ext);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbText::transformBy(const KxGeMatrix3d& m) {
    assertWriteEnabled();
    m_position = m.transform(m_position);
    m_alignment = m.transform(m_alignment);
    return Kxen::eOk;
}

// ---- ATTRIB and ATTDEF ----

const KxDbDxfClass* KxDbAttribute::classDxf() {
    using A = KxDbAttribute;
    // Derived from the entity's table and not from that of KxDbText, whose group 73 is the
    // vertical mode and would clash with the field length here. m_vMode is named through A because
    // C++ lets a derived class form a pointer to a protected base member only through itself.
    static const KxDbDxfClass c =
        KxDbDxfClass::derive(KxDbEntity::classDxf(), L"ATTRIB",
                             {textSection(),
                              {L"AcDbAttribute",
                               {kxdbDxfField<&A::m_tag, T::String>(2, dStr(L""), kDxfAlwaysWrite),
                                kxdbDxfField<&A::m_attFlags, T::Int16>(70, dInt(0), kDxfAlwaysWrite),
                                kxdbDxfField<&A::m_fieldLength, T::Int16>(73, dInt(0)),
                                kxdbDxfField<&A::m_vMode, T::Int16>(74, dInt(0))}}});
    return &c;
}
const KxDbDxfClass* KxDbAttribute::dxfClass() const {
    return classDxf();
}
Kxen::ErrorStatus KxDbAttribute::setTag(const wchar_t* tag) {
    // A null or empty tag is refused and the old one stays.
    if (!tag || !*tag) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_tag = tag;
    return Kxen::eOk;
}

const KxDbDxfClass* KxDbAttributeDefinition::classDxf() {
    using A = KxDbAttributeDefinition;
    // Same layout as ATTRIB with the prompt, group 3, in front; 73 and 74 have the same meaning as
    // there.
    static const KxDbDxfClass c =
        KxDbDxfClass::derive(KxDbEntity::classDxf(), L"ATTDEF",
                             {textSection(),
                              {L"AcDbAttributeDefinition",
                               {kxdbDxfField<&A::m_prompt, T::String>(3, dStr(L""), kDxfAlwaysWrite),
                                kxdbDxfField<&A::m_tag, T::String>(2, dStr(L""), kDxfAlwaysWrite),
                                kxdbDxfField<&A::m_attFlags, T::Int16>(70, dInt(0), kDxfAlwaysWrite),
                                kxdbDxfField<&A::m_fieldLength, T::Int16>(73, dInt(0)),
                                kxdbDxfField<&A::m_vMode, T::Int16>(74, dInt(0))}}});
    return &c;
}
const KxDbDxfClass* KxDbAttributeDefinition::dxfClass() const {
    return classDxf();
}
Kxen::ErrorStatus KxDbAttributeDefinition::setTag(const wchar_t* tag) {
    if (!tag || !*tag) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_tag = tag;
    return Kxen::eOk;
}
// Unlike a tag, a prompt may be empty, and null is stored as empty.
Kxen::ErrorStatus KxDbAttributeDefinition::setPrompt(const wchar_t* prompt) {
    assertWriteEnabled();
    m_prompt = prompt ? prompt : L"";
    return Kxen::eOk;
}

// ---- MTEXT ----

struct KxDbMTextDxf {
    // Long texts come in chunks of 250 characters: 3 groups, then the last 1 group.
    static bool in(KxDbObject* o, const KxDbDxfTag& t) {
        auto* m = static_cast<KxDbMText*>(o);
        if (t.code == 3 || t.code == 1) {
            // Pieces are appended in the order they arrive, so the text is rebuilt without a
            // buffer or an end mark. Each piece is converted from UTF-8 alone, which works because
            // out() ends its pieces between characters.
            m->m_text += KxString::fromUtf8(t.asString());
            return true;
        }
        // Other codes are declined, as this handler takes only the two text groups.
        return false;
    }
    // Splits by UTF-8 bytes, not by wide characters. 600 ASCII characters give two 3 groups of 250
    // and a 1 group of 100; exactly 250 give a single 1 group, since the loop needs more than a
    // full chunk left.
    static void out(const KxDbObject* o, KxDbDxfTags& tags) {
        std::string utf8 = static_cast<const KxDbMText*>(o)->m_text.toUtf8();
        size_t pos = 0;
        const size_t chunk = 250;
        while (utf8.size() - pos > chunk) {
            // utf8[pos + n] is the first byte after the piece, and it exists because more than a
            // chunk remains. If it continues a two-byte character, n drops to 249 and the whole
            // character goes into the next piece.
            size_t n = chunk;
            // Never cut a UTF-8 sequence in two.
            while (n > 0 && (static_cast<unsigned char>(utf8[pos + n]) & 0xC0) == 0x80) --n;
            tags.push_back(KxDbDxfTag(3, utf8.substr(pos, n)));
            pos += n;
        }
        // Written even for an empty text, so there is one closing 1 group in every case.
        tags.push_back(KxDbDxfTag(1, utf8.substr(pos)));
    }
};

const KxDbDxfClass* KxDbMText::classDxf() {
    using M = KxDbMText;
    // The lambda runs once, on the first call, because the style field is made before the table
    // that lists it.
    static const KxDbDxfClass c = [] {
        KxDbDxfField style = kxdbDxfNameRef<&M::m_style>(7, KxDbNameTable::TextStyle);
        return KxDbDxfClass::derive(
            KxDbEntity::classDxf(), L"MTEXT",
            {{L"AcDbMText",
              {kxdbDxfField<&M::m_location, T::Point3d>(10, dPt(0, 0, 0), kDxfAlwaysWrite),
               kxdbDxfField<&M::m_height, T::Double>(40, dDbl(2.5), kDxfAlwaysWrite),
               kxdbDxfField<&M::m_width, T::Double>(41, dDbl(0)),
               kxdbDxfField<&M::m_attachment, T::Int16>(71, dInt(1), kDxfAlwaysWrite),
               kxdbDxfField<&M::m_drawingDirection, T::Int16>(72, dInt(1)),
               kxdbDxfCustomField({&KxDbMTextDxf::in, &KxDbMTextDxf::out, nullptr}), style,
               kxdbDxfField<&M::m_normal, T::Point3d>(210, dNormal()),
               kxdbDxfField<&M::m_direction, T::Point3d>(11, dPt(1, 0, 0)),
               kxdbDxfField<&M::m_rotation, T::Angle>(50, dDbl(0))}}});
    }();
    return &c;
}
const KxDbDxfClass* KxDbMText::dxfClass() const {
    return classDxf();
}

Kxen::ErrorStatus KxDbMText::setContents(const wchar_t* text) {
    assertWriteEnabled();
    m_text = text ? text : L"";
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbMText::setLocation(const KxGePoint3d& p) {
    assertWriteEnabled();
    m_location = p;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbMText::setTextHeight(double h) {
    // Zero, negative and NaN heights are refused before the object is touched.
    if (!(h > 0)) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_height = h;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbMText::setWidth(double w) {
    assertWriteEnabled();
    m_width = w;
    return Kxen::eOk;
}
// Same fallback as in KxDbText: a null m_style gives the database's "Standard" style.
KxDbObjectId KxDbMText::textStyle() const {
    return standardStyle(this, m_style);
}
Kxen::ErrorStatus KxDbMText::setTextStyle(KxDbObjectId style) {
    assertWriteEnabled();
    m_style = style;
    return Kxen::eOk;
}

// Measures the text, places an upright box by the attachment point and then turns it about the
// location. Two lines of 2 and 3 characters at height 2.5, with no width set, give a box of 4.5 by
// 8.3.
Kxen::ErrorStatus KxDbMText::getGeomExtents(KxDbExtents& ext) const {
    ext = KxDbExtents();
    if (m_text.empty()) return Kxen::eDegenerateGeometry;
    // Approximate: lines split at paragraph breaks, each character 0.6 of the height wide.
    size_t lines = 1, longest = 0, current = 0;
    for (size_t i = 0; i < m_text.size(); ++i) {
        // The bound on i + 1 keeps a backslash at the very end from reading past the text; it then
        // counts as an ordinary character.
        if (m_text[i] == L'\\' && i + 1 < m_text.size() && (m_text[i + 1] == L'P' || m_text[i + 1] == L'p')) {
            ++lines;
            longest = std::max(longest, current);
            current = 0;
            // Steps over the letter as well, so that neither half of the break adds to a line's
            // length.
            ++i;
            continue;
        }
        ++current;
    }
    // The last line has no break after it, so its length is compared here.
    longest = std::max(longest, current);
    // A positive width is used as it is, however long the lines are; otherwise the longest line
    // decides.
    double w = m_width > 0 ? m_width : 0.6 * m_height * static_cast<double>(longest);
    double h = 1.66 * m_height * static_cast<double>(lines);
    // The attachment point (1 top left ... 9 bottom right) fixes where the box lies.
    int col = (m_attachment - 1) % 3, row = (m_attachment - 1) / 3;
    // The lower left corner of the box. Attachment 1 gives col 0 and row 0, so the box hangs below
    // the location; 5 gives 1 and 1, which centres it; 9 gives 2 and 2, which puts it above and to
    // the left.
    KxGePoint3d origin(m_location.x - w * col / 2.0, m_location.y - h + h * row / 2.0, m_location.z);
    KxDbExtents box;
    // Built with no rotation because textBox() turns about the corner it is given, while this box
    // has to turn about the location.
    textBox(origin, w, h, 0, m_normal, false, box);
    // Turn the box about the location by the text direction.
    double rot = m_direction.isZeroLength() ? m_rotation : std::atan2(m_direction.y, m_direction.x);
    KxGeMatrix3d r = KxGeMatrix3d::rotation(rot, KxGeVector3d::kZAxis, m_location);
    const KxGePoint3d& a = box.minPoint();
    const KxGePoint3d& b = box.maxPoint();
    // All four corners are turned, since after a turn the smallest and largest coordinates can
    // come from any of them.
    for (int i = 0; i < 4; ++i)
        ext.addPoint(r.transform(KxGePoint3d(i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, a.z)));
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbMText::transformBy(const KxGeMatrix3d& m) {
    assertWriteEnabled();
    m_location = m.transform(m_location);
    return Kxen::eOk;
}
