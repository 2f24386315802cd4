/*
 * Gives entities their common properties and describes them as DXF groups, so that code walking
 * classDxf() can read and write them without knowing the members. An unset layer, linetype or
 * material is kept as a null id, and the getters replace it with the database's own record when
 * asked. Rarely changed properties live in the aside struct, which setters allocate only for a
 * value that differs from the default. Geometry and curve queries have base versions here that
 * mostly answer eNotApplicable until a subclass overrides them.
 */
#include "db/KxDbEntity.h"

#include "db/KxDbInternal.h"
#include "db/KxDbSymbolTableRecord.h"

using namespace kxdb_internal;

KX_RX_DEFINE_MEMBERS(KxDbEntity, KxDbObject, nullptr, nullptr)
KX_RX_DEFINE_MEMBERS(KxDbCurve, KxDbEntity, nullptr, nullptr)

KxDbEntity::KxDbEntity() = default;
KxDbEntity::~KxDbEntity() = default;

// A null id on an entity without an aside is already the default, so nothing is allocated. Once
// the aside exists, null has to be written too, or the earlier id would stay.
void KxDbEntity::setAsideId(KxDbObjectId Aside::*member, KxDbObjectId id) {
    if (m_aside.allocated() || !id.isNull()) asideForWrite().*member = id;
}

// The description is built on the first call and lives for the rest of the program, so callers may
// keep pointers to its fields. Entity-data lists give the groups in the order they are pushed
// here.
const KxDbDxfClass* KxDbEntity::classDxf() {
    static const KxDbDxfClass c = [] {
        using T = KxDbDxfType;
        auto hardPointer = [](KxDbDxfField f) {
            f.refType = kHardPointerRef;
            return f;
        };
        KxDbDxfSection s{L"AcDbEntity", {}};
        // The defaults given for aside fields must equal the initialisers in Aside. A value equal
        // to its default is left out, so a mismatch would drop a value that was set or write one
        // that was not.
        s.fields.push_back(
            kxdbDxfAsideField<&KxDbEntity::m_aside, &Aside::paperSpace, T::Int16>(67, dInt(0)));
        // The layer is always written: "0" when none was set.
        KxDbDxfField layer = computed(
            8, T::NameRef,
            [](const KxDbObject* o, KxDbDxfValue& v) { v.id = static_cast<const KxDbEntity*>(o)->layerId(); },
            [](KxDbObject* o, const KxDbDxfValue& v) { static_cast<KxDbEntity*>(o)->m_layer = v.id; }, {},
            kDxfAlwaysWrite);
        // The getter above asks layerId() rather than m_layer, so a null id still yields a record
        // to name. The setter stores the id as it comes.
        layer.refType = kHardPointerRef;
        layer.nameTable = KxDbNameTable::Layer;
        s.fields.push_back(layer);
        s.fields.push_back(kxdbDxfNameRef<&KxDbEntity::m_linetype>(6, KxDbNameTable::Linetype));
        s.fields.push_back(hardPointer(
            kxdbDxfAsideField<&KxDbEntity::m_aside, &Aside::material, T::Pointer>(347, {}, kDxfR2000Plus)));
        s.fields.push_back(kxdbDxfField<&KxDbEntity::m_color, T::Int16>(62, dInt(KxDb::kColorByLayer)));
        s.fields.push_back(
            kxdbDxfField<&KxDbEntity::m_lineWeight, T::Int16>(370, dInt(KxDb::kLnWtByLayer), kDxfR2000Plus));
        s.fields.push_back(kxdbDxfAsideField<&KxDbEntity::m_aside, &Aside::ltScale, T::Double>(
            48, dDbl(1.0), kDxfR2000Plus));
        s.fields.push_back(kxdbDxfAsideField<&KxDbEntity::m_aside, &Aside::invisible, T::Int16>(60, dInt(0)));
        s.fields.push_back(kxdbDxfAsideField<&KxDbEntity::m_aside, &Aside::trueColor, T::Int32>(
            420, dInt(-1), kDxfR2000Plus));
        s.fields.push_back(kxdbDxfAsideField<&KxDbEntity::m_aside, &Aside::transparency, T::Int32>(
            440, dInt(0), kDxfR2000Plus));
        s.fields.push_back(hardPointer(
            kxdbDxfAsideField<&KxDbEntity::m_aside, &Aside::plotStyle, T::Pointer>(390, {}, kDxfR2000Plus)));
        return KxDbDxfClass::derive(nullptr, nullptr, {s});
    }();
    return &c;
}
const KxDbDxfClass* KxDbEntity::dxfClass() const {
    return classDxf();
}

// The fallback is looked up at each call and never stored, so an unset layer follows whichever
// database the entity is in. The result is null only when the layer is unset and the database
// gives none.
KxDbObjectId KxDbEntity::layerId() const {
    if (!m_layer.isNull()) return m_layer;
    KxDbDatabase* db = database();
    return db ? db->layerZero() : KxDbObjectId();
}

KxString KxDbEntity::layer() const {
    auto* r = peek<KxDbSymbolTableRecord>(layerId());
    return r ? r->name() : KxString();
}

Kxen::ErrorStatus KxDbEntity::setLayer(KxDbObjectId layer) {
    assertWriteEnabled();
    m_layer = layer;
    return Kxen::eOk;
}

// Needs a database to look the name up in; an unknown name returns before anything is changed.
Kxen::ErrorStatus KxDbEntity::setLayer(const wchar_t* name) {
    KxDbDatabase* db = database();
    if (!db) return Kxen::eNoDatabase;
    KxDbObjectId id = db->getRecordId(KxDbNameTable::Layer, name);
    if (id.isNull()) return Kxen::eKeyNotFound;
    return setLayer(id);
}

KxDbObjectId KxDbEntity::linetypeId() const {
    if (!m_linetype.isNull()) return m_linetype;
    KxDbDatabase* db = database();
    return db ? db->byLayerLinetype() : KxDbObjectId();
}

KxString KxDbEntity::linetype() const {
    auto* r = peek<KxDbSymbolTableRecord>(linetypeId());
    return r ? r->name() : KxString(L"ByLayer");
}

// The ByLayer linetype is folded to null, the one stored form of "by layer", so that the DXF field
// sees its default and is left out.
Kxen::ErrorStatus KxDbEntity::setLinetype(KxDbObjectId linetype) {
    assertWriteEnabled();
    KxDbDatabase* db = database();
    m_linetype = (db && linetype == db->byLayerLinetype()) ? KxDbObjectId() : linetype;
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbEntity::setLinetype(const wchar_t* name) {
    KxDbDatabase* db = database();
    if (!db) return Kxen::eNoDatabase;
    KxDbObjectId id = db->getRecordId(KxDbNameTable::Linetype, name);
    if (id.isNull()) return Kxen::eKeyNotFound;
    return setLinetype(id);
}

// Accepts 0 (by block) to 257, with 256 meaning by layer; the range check also keeps the cast to
// int16_t lossless.
Kxen::ErrorStatus KxDbEntity::setColorIndex(int color) {
    if (color < 0 || color > 257) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_color = static_cast<int16_t>(color);
    return Kxen::eOk;
}

// On a plain entity, setting -1 allocates nothing because aside() already reports -1. With an
// aside allocated, -1 is written and clears the earlier colour.
void KxDbEntity::setTrueColor(int32_t rgb) {
    assertWriteEnabled();
    if (m_aside.allocated() || rgb != aside().trueColor) asideForWrite().trueColor = rgb;
}

Kxen::ErrorStatus KxDbEntity::setLineWeight(int lw) {
    // The lower bound is kLnWtByLwDefault (-3), so the three special values pass. Widths are
    // checked by range only.
    if (lw < -3 || lw > 211) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_lineWeight = static_cast<int16_t>(lw);
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbEntity::setLinetypeScale(double s) {
    // Written as a negated comparison so that NaN is refused along with zero and negative scales.
    if (!(s > 0)) return Kxen::eInvalidInput;
    assertWriteEnabled();
    if (m_aside.allocated() || s != aside().ltScale) asideForWrite().ltScale = s;
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbEntity::setVisibility(KxDb::Visibility v) {
    assertWriteEnabled();
    const int16_t invisible = v == KxDb::kInvisible ? 1 : 0;
    if (m_aside.allocated() || invisible) asideForWrite().invisible = invisible;
    return Kxen::eOk;
}

void KxDbEntity::setTransparency(int32_t t) {
    assertWriteEnabled();
    if (m_aside.allocated() || t != aside().transparency) asideForWrite().transparency = t;
}

KxDbObjectId KxDbEntity::materialId() const {
    if (!aside().material.isNull()) return aside().material;
    KxDbDatabase* db = database();
    return db ? db->byLayerMaterial() : KxDbObjectId();
}

// As with the linetype, the ByLayer material is stored as null, and materialId() turns it back
// into the database's record.
Kxen::ErrorStatus KxDbEntity::setMaterial(KxDbObjectId material) {
    assertWriteEnabled();
    KxDbDatabase* db = database();
    setAsideId(&Aside::material, (db && material == db->byLayerMaterial()) ? KxDbObjectId() : material);
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbEntity::setPlotStyleName(KxDbObjectId plotStyle) {
    assertWriteEnabled();
    setAsideId(&Aside::plotStyle, plotStyle);
    return Kxen::eOk;
}

// An unset layer in the source is resolved first, so the copy gets an explicit id. Linetype and
// material are copied raw, and null goes on meaning by layer.
Kxen::ErrorStatus KxDbEntity::setPropertiesFrom(const KxDbEntity* other) {
    if (!other) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_layer = other->m_layer.isNull() ? other->layerId() : other->m_layer;
    m_linetype = other->m_linetype;
    // Everything aside but the paper-space flag, which stays the entity's own.
    if (other->m_aside.allocated() || m_aside.allocated()) {
        // When only this entity has an aside, the source's defaults still have to overwrite it.
        // When neither has one, both are at their defaults and there is nothing to copy.
        const int16_t paperSpace = aside().paperSpace;
        asideForWrite() = other->aside();
        asideForWrite().paperSpace = paperSpace;
    }
    m_color = other->m_color;
    m_lineWeight = other->m_lineWeight;
    return Kxen::eOk;
}

// An entity not yet in a database needs `db` passed in; with neither, the call does nothing.
// Colour, lineweight and the other properties keep their values.
void KxDbEntity::setDatabaseDefaults(KxDbDatabase* db) {
    if (!db) db = database();
    if (!db) return;
    m_layer = db->clayer();
    KxDbObjectId lt = db->celtype();
    m_linetype = lt == db->byLayerLinetype() ? KxDbObjectId() : lt;
    KxDbObjectId mat = db->cmaterial();
    setAsideId(&Aside::material, mat == db->byLayerMaterial() ? KxDbObjectId() : mat);
}

Kxen::ErrorStatus KxDbEntity::getGeomExtents(KxDbExtents&) const {
    return Kxen::eNotApplicable;
}
Kxen::ErrorStatus KxDbEntity::explode(std::vector<KxDbEntity*>&) const {
    return Kxen::eNotApplicable;
}
Kxen::ErrorStatus KxDbEntity::transformBy(const KxGeMatrix3d&) {
    return Kxen::eNotApplicable;
}

// The base part is subtracted so that it is not counted twice, and the aside counts only while it
// is allocated.
size_t KxDbEntity::objectSize() const {
    return KxDbObject::objectSize() + sizeof(KxDbEntity) - sizeof(KxDbObject) +
           (m_aside.allocated() ? sizeof(Aside) : 0);
}

// ---- KxDbCurve ----

Kxen::ErrorStatus KxDbCurve::getStartParam(double& param) const {
    // Curves start at parameter 0 unless they override this, which is why KX_DB_CURVE_OVERRIDES
    // leaves it out.
    param = 0;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbCurve::getEndParam(double&) const {
    return Kxen::eNotApplicable;
}
Kxen::ErrorStatus KxDbCurve::getStartPoint(KxGePoint3d&) const {
    return Kxen::eNotApplicable;
}
Kxen::ErrorStatus KxDbCurve::getEndPoint(KxGePoint3d&) const {
    return Kxen::eNotApplicable;
}
Kxen::ErrorStatus KxDbCurve::getPointAtParam(double, KxGePoint3d&) const {
    return Kxen::eNotApplicable;
}
Kxen::ErrorStatus KxDbCurve::getDistAtParam(double, double&) const {
    return Kxen::eNotApplicable;
}
Kxen::ErrorStatus KxDbCurve::reverseCurve() {
    return Kxen::eNotApplicable;
}
