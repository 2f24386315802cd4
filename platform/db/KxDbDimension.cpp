/*
 * Describes dimensions and multileaders for DXF and gives access to their styles, with text,
 * picture block and extents for dimensions. A dimension keeps its data in typed members and falls
 * back to the "Standard" style when none is set. A multileader has no typed DXF fields: its groups
 * stay as kept tags in the object's extra data, and its style is found and changed there by
 * position.
 */
#include "db/KxDbDimension.h"

#include "db/KxDbInternal.h"
#include "db/KxDbSymbolTableRecord.h"

using namespace kxdb_internal;

KX_RX_DEFINE_MEMBERS(KxDbDimension, KxDbEntity, &kxdbCreateObject<KxDbDimension>, L"DIMENSION")
KX_RX_DEFINE_MEMBERS(KxDbMLeader, KxDbEntity, &kxdbCreateObject<KxDbMLeader>, L"MULTILEADER")

using T = KxDbDxfType;

struct KxDbDimensionDxf {};

const KxDbDxfClass* KxDbDimension::classDxf() {
    using D = KxDbDimension;
    // Built once, in a lambda, because the style field needs its name table and reference type
    // filled in before derive() receives it.
    static const KxDbDxfClass c = [] {
        // Writing goes through dimensionStyle(), so a dimension without a style is written as
        // "Standard". Reading stores the id directly in m_style.
        KxDbDxfField style = computed(
            3, T::NameRef,
            [](const KxDbObject* o, KxDbDxfValue& v) { v.id = static_cast<const D*>(o)->dimensionStyle(); },
            [](KxDbObject* o, const KxDbDxfValue& v) { static_cast<D*>(o)->m_style = v.id; }, {},
            kDxfAlwaysWrite);
        style.nameTable = KxDbNameTable::DimStyle;
        style.refType = kHardPointerRef;
        return KxDbDxfClass::derive(
            KxDbEntity::classDxf(), L"DIMENSION",
            {{L"AcDbDimension",
              {kxdbDxfNameRef<&D::m_block>(2, KxDbNameTable::Block),
               kxdbDxfField<&D::m_defPoint, T::Point3d>(10, dPt(0, 0, 0), kDxfAlwaysWrite),
               kxdbDxfField<&D::m_textPosition, T::Point3d>(11, dPt(0, 0, 0), kDxfAlwaysWrite),
               kxdbDxfField<&D::m_type, T::Int16>(70, dInt(0), kDxfAlwaysWrite),
               kxdbDxfField<&D::m_text, T::String>(1, dStr(L"")),
               kxdbDxfField<&D::m_normal, T::Point3d>(210, dNormal()), style}}});
    }();
    return &c;
}
const KxDbDxfClass* KxDbDimension::dxfClass() const {
    return classDxf();
}

Kxen::ErrorStatus KxDbDimension::setDimBlockId(KxDbObjectId block) {
    assertWriteEnabled();
    m_block = block;
    return Kxen::eOk;
}
// Gives a null id when no style is set and the dimension is in no database.
KxDbObjectId KxDbDimension::dimensionStyle() const {
    if (!m_style.isNull()) return m_style;
    KxDbDatabase* db = database();
    return db ? db->getRecordId(KxDbNameTable::DimStyle, L"Standard") : KxDbObjectId();
}
Kxen::ErrorStatus KxDbDimension::setDimensionStyle(KxDbObjectId style) {
    assertWriteEnabled();
    m_style = style;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbDimension::setDimensionText(const wchar_t* text) {
    assertWriteEnabled();
    // A null text is stored as the empty string, which is the default of group 1.
    m_text = text ? text : L"";
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbDimension::getGeomExtents(KxDbExtents& ext) const {
    ext = KxDbExtents();
    // The picture block is drawn in world coordinates.
    if (auto* btr = peek<KxDbBlockTableRecord>(m_block)) {
        for (const KxDbObjectId& id : btr->entityIds()) {
            auto* ent = peek<KxDbEntity>(id);
            KxDbExtents e;
            // Nested dimensions are passed over, so the call cannot descend into another
            // dimension's block or come back to this one. Entities that report no extents add
            // nothing.
            if (ent && !KxDbDimension::cast(ent) && ent->getGeomExtents(e) == Kxen::eOk) ext.addExt(e);
        }
    }
    // With no block, or one that yields nothing, the two points span the box: (0,0,0) and (10,5,0)
    // give exactly that range.
    if (!ext.isValid()) {
        ext.addPoint(m_defPoint);
        ext.addPoint(m_textPosition);
    }
    return Kxen::eOk;
}

// ---- MULTILEADER ----

const KxDbDxfClass* KxDbMLeader::classDxf() {
    // The section is declared without fields, and styleTagIndex looks for its groups among the
    // kept tags.
    static const KxDbDxfClass c =
        KxDbDxfClass::derive(KxDbEntity::classDxf(), L"MULTILEADER", {{L"AcDbMLeader", {}}});
    return &c;
}
const KxDbDxfClass* KxDbMLeader::dxfClass() const {
    return classDxf();
}

// Returns a position in the whole keptTags list, or -1 when there is no style group.
int KxDbMLeader::styleTagIndex() const {
    const KxDbObjectExtra* x = extraIfAny();
    if (!x) return -1;
    // The multileader's section comes right after the inherited ones, so their count is its index:
    // with two inherited sections, 0 and 1, it is 2.
    const uint16_t section = static_cast<uint16_t>(KxDbEntity::classDxf()->sections.size());
    bool hasContext = false;
    for (const auto& k : x->keptTags)
        if (k.section == section && k.tag.code == 300) hasContext = true;
    // The style is the 340 group after the context data (which has its own 340 groups).
    bool pastContext = !hasContext;
    // For the codes 300, 340, 301, 340 the result is index 3, as the first 340 comes before the
    // 301. Without a 300, the first 340 is taken.
    for (size_t i = 0; i < x->keptTags.size(); ++i) {
        const auto& k = x->keptTags[i];
        if (k.section != section) continue;
        if (k.tag.code == 301) pastContext = true;
        if (pastContext && k.tag.code == 340) return static_cast<int>(i);
    }
    return -1;
}

KxDbObjectId KxDbMLeader::MLeaderStyle() const {
    int i = styleTagIndex();
    if (i >= 0) return extraIfAny()->keptTags[size_t(i)].tag.asId();
    return m_newStyle;
}

Kxen::ErrorStatus KxDbMLeader::setMLeaderStyle(KxDbObjectId style) {
    assertWriteEnabled();
    int i = styleTagIndex();
    if (i >= 0) {
        // Changed in place, so the order of the other groups stays as it was.
        extra().keptTags[size_t(i)].tag.value = style;
        return Kxen::eOk;
    }
    // Kept for MLeaderStyle() to return whenever no style group can be found. The group appended
    // below carries the style among the kept tags.
    m_newStyle = style;
    const uint16_t section = static_cast<uint16_t>(KxDbEntity::classDxf()->sections.size());
    extra().keptTags.push_back({section, 0xFFFF, KxDbDxfTag(340, style)});
    return Kxen::eOk;
}
