/*
 * Implements the entities that open and close a block definition and the one that places a block
 * in a drawing. The opening entity reads its data through the block table record that owns it and
 * falls back on its own copies while there is none; values read from DXF go to both. The placed
 * block stores its position in the coordinate system of its normal, converts at the public
 * accessors, and builds one matrix from block to world coordinates, which the extents use. Its
 * attributes live in an owned sequence: they are held until the reference enters a database and
 * are inserted from then on.
 */
#include "db/KxDbBlockReference.h"

#include <algorithm>
#include <cmath>

#include "db/KxDbInternal.h"
#include "db/KxDbSymbolTableRecord.h"
#include "db/KxDbText.h"

using namespace kxdb_internal;

KX_RX_DEFINE_MEMBERS(KxDbBlockBegin, KxDbEntity, &kxdbCreateObject<KxDbBlockBegin>, L"BLOCK")
KX_RX_DEFINE_MEMBERS(KxDbBlockEnd, KxDbEntity, &kxdbCreateObject<KxDbBlockEnd>, L"ENDBLK")
KX_RX_DEFINE_MEMBERS(KxDbBlockReference, KxDbEntity, &kxdbCreateObject<KxDbBlockReference>, L"INSERT")

// ---- BLOCK ----

struct KxDbBlockBeginDxf {
    // Finds the record through the owner id. The result is null while the entity is not linked to
    // a record, so callers test it before use.
    static const KxDbBlockTableRecord* record(const KxDbObject* o) {
        return peek<KxDbBlockTableRecord>(o->ownerId());
    }
    static KxDbBlockTableRecord* record(KxDbObject* o) { return peek<KxDbBlockTableRecord>(o->ownerId()); }
    static KxDbBlockBegin* self(KxDbObject* o) { return static_cast<KxDbBlockBegin*>(o); }
    static const KxDbBlockBegin* self(const KxDbObject* o) { return static_cast<const KxDbBlockBegin*>(o); }

    // Serves codes 2 and 3 and also name(). The record's name wins when it has one; an unnamed or
    // absent record leaves the name read from the file.
    static void getName(const KxDbObject* o, KxDbDxfValue& v) {
        auto* r = record(o);
        v.s = (r && !r->name().empty()) ? r->name() : self(o)->m_name;
    }
    static void setName(KxDbObject* o, const KxDbDxfValue& v) { self(o)->m_name = v.s; }
    // Code 3 repeats the name and only fills a gap: after "A" in code 2, a "B" in code 3 is
    // ignored.
    static void setName2(KxDbObject* o, const KxDbDxfValue& v) {
        if (self(o)->m_name.empty()) self(o)->m_name = v.s;
    }
    static void getFlags(const KxDbObject* o, KxDbDxfValue& v) { v.i = self(o)->blockFlags(); }
    // This setter and those for origin, path and description write to the entity and to the
    // record. The getters prefer the record, so a value stored only in the entity would not show
    // once the two are linked.
    static void setFlags(KxDbObject* o, const KxDbDxfValue& v) {
        self(o)->m_blockFlags = static_cast<int16_t>(v.i);
        if (auto* r = record(o)) r->m_blockFlags = self(o)->m_blockFlags;
    }
    static void getOrigin(const KxDbObject* o, KxDbDxfValue& v) { v.p = self(o)->origin(); }
    static void setOrigin(KxDbObject* o, const KxDbDxfValue& v) {
        self(o)->m_origin = v.p;
        if (auto* r = record(o)) r->m_origin = v.p;
    }
    static void getPath(const KxDbObject* o, KxDbDxfValue& v) { v.s = self(o)->pathName(); }
    static void setPath(KxDbObject* o, const KxDbDxfValue& v) {
        self(o)->m_path = v.s;
        if (auto* r = record(o)) r->m_path = v.s;
    }
    static void getDescription(const KxDbObject* o, KxDbDxfValue& v) { v.s = self(o)->description(); }
    static void setDescription(KxDbObject* o, const KxDbDxfValue& v) {
        self(o)->m_description = v.s;
        if (auto* r = record(o)) r->m_description = v.s;
    }
};

const KxDbDxfClass* KxDbBlockBegin::classDxf() {
    using T = KxDbDxfType;
    using D = KxDbBlockBeginDxf;
    // Built once, on the first call, and shared by all instances. The fields are computed ones
    // because their values may live in the owning record and not in a member of this class.
    static const KxDbDxfClass c = KxDbDxfClass::derive(
        KxDbEntity::classDxf(), L"BLOCK",
        {{L"AcDbBlockBegin",
          {computed(2, T::String, &D::getName, &D::setName, dStr(L""), kDxfAlwaysWrite),
           computed(70, T::Int16, &D::getFlags, &D::setFlags, dInt(0), kDxfAlwaysWrite),
           computed(10, T::Point3d, &D::getOrigin, &D::setOrigin, dPt(0, 0, 0), kDxfAlwaysWrite),
           computed(3, T::String, &D::getName, &D::setName2, dStr(L""), kDxfAlwaysWrite),
           computed(1, T::String, &D::getPath, &D::setPath, dStr(L""), kDxfAlwaysWrite),
           computed(4, T::String, &D::getDescription, &D::setDescription, dStr(L""), kDxfR2000Plus)}}});
    return &c;
}
const KxDbDxfClass* KxDbBlockBegin::dxfClass() const {
    return classDxf();
}

KxString KxDbBlockBegin::name() const {
    KxDbDxfValue v;
    KxDbBlockBeginDxf::getName(this, v);
    return v.s;
}
int KxDbBlockBegin::blockFlags() const {
    auto* r = KxDbBlockBeginDxf::record(this);
    return r ? r->blockFlags() : m_blockFlags;
}
KxGePoint3d KxDbBlockBegin::origin() const {
    auto* r = KxDbBlockBeginDxf::record(this);
    return r ? r->origin() : m_origin;
}
KxString KxDbBlockBegin::pathName() const {
    auto* r = KxDbBlockBeginDxf::record(this);
    return r ? r->pathName() : m_path;
}
KxString KxDbBlockBegin::description() const {
    auto* r = KxDbBlockBeginDxf::record(this);
    return r ? r->comments() : m_description;
}

const KxDbDxfClass* KxDbBlockEnd::classDxf() {
    static const KxDbDxfClass c =
        KxDbDxfClass::derive(KxDbEntity::classDxf(), L"ENDBLK", {{L"AcDbBlockEnd", {}}});
    return &c;
}
const KxDbDxfClass* KxDbBlockEnd::dxfClass() const {
    return classDxf();
}

// ---- INSERT ----

struct KxDbBlockReferenceDxf {
    static KxDbBlockReference* self(KxDbObject* o) { return static_cast<KxDbBlockReference*>(o); }
    static const KxDbBlockReference* self(const KxDbObject* o) {
        return static_cast<const KxDbBlockReference*>(o);
    }
};

KxDbBlockReference::KxDbBlockReference() = default;
// The position is stored unconverted. That is right for the default normal (0, 0, 1), where object
// and world coordinates agree; setNormal converts it if the normal changes later.
KxDbBlockReference::KxDbBlockReference(const KxGePoint3d& position, KxDbObjectId block)
    : m_block(block), m_position(position) {}
KxDbBlockReference::~KxDbBlockReference() = default;

const KxDbDxfClass* KxDbBlockReference::classDxf() {
    using T = KxDbDxfType;
    using R = KxDbBlockReference;
    using D = KxDbBlockReferenceDxf;
    // Code 66 is worked out from the attribute sequence when written, and its setter does nothing,
    // so the value in a file never overrides the real state. The scale is one vector split over
    // codes 41 to 43, hence a computed field for each component.
    static const KxDbDxfClass c = [] {
        KxDbDxfField block = kxdbDxfNameRef<&R::m_block>(2, KxDbNameTable::Block, kDxfAlwaysWrite);
        return KxDbDxfClass::derive(
            KxDbEntity::classDxf(), L"INSERT",
            {{L"AcDbBlockReference",
              {computed(
                   66, T::Int16,
                   [](const KxDbObject* o, KxDbDxfValue& v) {
                       // A sequence follows whenever it has an end: a file may close one without
                       // attributes, and the flag must say so.
                       const KxDbSequenceIds& a = D::self(o)->m_attributes;
                       v.i = a.ids().empty() && a.endId().isNull() ? 0 : 1;
                   },
                   [](KxDbObject*, const KxDbDxfValue&) {}, dInt(0)),
               block, kxdbDxfField<&R::m_position, T::Point3d>(10, dPt(0, 0, 0), kDxfAlwaysWrite),
               computed(
                   41, T::Double, [](const KxDbObject* o, KxDbDxfValue& v) { v.d = D::self(o)->m_scale.x; },
                   [](KxDbObject* o, const KxDbDxfValue& v) { D::self(o)->m_scale.x = v.d; }, dDbl(1)),
               computed(
                   42, T::Double, [](const KxDbObject* o, KxDbDxfValue& v) { v.d = D::self(o)->m_scale.y; },
                   [](KxDbObject* o, const KxDbDxfValue& v) { D::self(o)->m_scale.y = v.d; }, dDbl(1)),
               computed(
                   43, T::Double, [](const KxDbObject* o, KxDbDxfValue& v) { v.d = D::self(o)->m_scale.z; },
                   [](KxDbObject* o, const KxDbDxfValue& v) { D::self(o)->m_scale.z = v.d; }, dDbl(1)),
               kxdbDxfField<&R::m_rotation, T::Angle>(50, dDbl(0)),
               kxdbDxfField<&R::m_columns, T::Int16>(70, dInt(1)),
               kxdbDxfField<&R::m_rows, T::Int16>(71, dInt(1)),
               kxdbDxfField<&R::m_columnSpacing, T::Double>(44, dDbl(0)),
               kxdbDxfField<&R::m_rowSpacing, T::Double>(45, dDbl(0)),
               kxdbDxfField<&R::m_normal, T::Point3d>(210, dNormal())}}});
    }();
    return &c;
}
const KxDbDxfClass* KxDbBlockReference::dxfClass() const {
    return classDxf();
}

Kxen::ErrorStatus KxDbBlockReference::setBlockTableRecord(KxDbObjectId block) {
    assertWriteEnabled();
    m_block = block;
    return Kxen::eOk;
}
// Converts from the stored object coordinates to world coordinates. A normal along Z skips the
// matrix, since the two systems are then the same.
KxGePoint3d KxDbBlockReference::position() const {
    return isZNormal(m_normal) ? m_position : ocsToWcs(m_normal).transform(m_position);
}
Kxen::ErrorStatus KxDbBlockReference::setPosition(const KxGePoint3d& p) {
    assertWriteEnabled();
    m_position = isZNormal(m_normal) ? p : wcsToOcs(m_normal).transform(p);
    return Kxen::eOk;
}
// A zero factor would flatten the block and leave a transform without an inverse, so it is refused
// before anything changes. Negative factors pass and mirror the block.
Kxen::ErrorStatus KxDbBlockReference::setScaleFactors(const KxGeVector3d& s) {
    if (s.x == 0 || s.y == 0 || s.z == 0) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_scale = s;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbBlockReference::setRotation(double a) {
    assertWriteEnabled();
    m_rotation = a;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbBlockReference::setNormal(const KxGeVector3d& n) {
    if (n.isZeroLength()) return Kxen::eInvalidInput;
    assertWriteEnabled();
    // The world position has to be read before m_normal changes, because position() converts with
    // the current normal. Read afterwards, the old coordinates would be taken in the new system
    // and the block would jump.
    KxGePoint3d p = position();
    m_normal = n.normal();
    m_position = isZNormal(m_normal) ? p : wcsToOcs(m_normal).transform(p);
    return Kxen::eOk;
}

// Uses the raw m_position and not position(): the whole chain works in object coordinates, and the
// change to world coordinates is applied once, at the end.
KxGeMatrix3d KxDbBlockReference::blockTransform() const {
    KxGePoint3d origin;
    if (auto* btr = peek<KxDbBlockTableRecord>(m_block)) origin = btr->origin();
    KxGeMatrix3d scale;
    scale.m[0][0] = m_scale.x;
    scale.m[1][1] = m_scale.y;
    scale.m[2][2] = m_scale.z;
    // The factors act from right to left: base point to zero, scale, rotate, move. With base point
    // (1, 0, 0), scale 2, rotation 90 degrees and position (10, 0, 0), the block point (3, 0, 0)
    // becomes (2, 0, 0), (4, 0, 0), (0, 4, 0) and finally (10, 4, 0).
    KxGeMatrix3d m = KxGeMatrix3d::translation(KxGeVector3d(m_position.x, m_position.y, m_position.z)) *
                     KxGeMatrix3d::rotation(m_rotation, KxGeVector3d::kZAxis) * scale *
                     KxGeMatrix3d::translation(KxGeVector3d(-origin.x, -origin.y, -origin.z));
    return isZNormal(m_normal) ? m : ocsToWcs(m_normal) * m;
}

Kxen::ErrorStatus KxDbBlockReference::appendAttribute(KxDbObjectId& id, KxDbAttribute* attribute) {
    id = KxDbObjectId();
    if (!attribute) return Kxen::eInvalidInput;
    // Outside a database no id can be given, so the attribute is only held and id stays null
    // although the call succeeds. addedToDatabase passes the held ones on later.
    if (!database()) {
        m_attributes.hold(attribute);
        return Kxen::eOk;
    }
    if (!isWriteEnabled()) return Kxen::eNotOpenForWrite;
    // An attribute without a layer takes its properties from this reference; one that has a layer
    // keeps its own. The index passed below is the current length of the sequence, which puts the
    // attribute last.
    if (attribute->layerId().isNull()) attribute->setPropertiesFrom(this);
    return m_attributes.insert(*this, id, attribute, m_attributes.ids().size());
}
Kxen::ErrorStatus KxDbBlockReference::appendAttribute(KxDbAttribute* attribute) {
    KxDbObjectId id;
    return appendAttribute(id, attribute);
}
// Returns a new iterator on each call, which the caller has to delete. It walks the ids as stored,
// unlike attributeIds, which leaves out erased ones unless asked.
KxDbObjectIterator* KxDbBlockReference::attributeIterator() const {
    return new KxDbObjectIterator(&m_attributes.ids());
}
std::vector<KxDbObjectId> KxDbBlockReference::attributeIds(bool includeErased) const {
    return m_attributes.liveIds(includeErased);
}

namespace {
// Nesting depth of the extents walk, so that a block that contains itself cannot loop forever.
thread_local int t_extentsDepth = 0;
}  // namespace

Kxen::ErrorStatus KxDbBlockReference::getGeomExtents(KxDbExtents& ext) const {
    ext = KxDbExtents();
    auto* btr = peek<KxDbBlockTableRecord>(m_block);
    if (!btr) return Kxen::eNullObjectId;
    // Nested references come back here through the loop below. Depths 0 to 32 are measured; the
    // next level gets an error, which the loop one level up takes as "nothing to add", so the
    // outermost call still succeeds.
    if (t_extentsDepth > 32) return Kxen::eInvalidInput;
    ++t_extentsDepth;
    KxDbExtents inner;
    for (const KxDbObjectId& id : btr->entityIds()) {
        auto* ent = peek<KxDbEntity>(id);
        KxDbExtents e;
        // Attribute definitions are left out because they are templates in the block; what is
        // displayed for this reference are its own attributes, added further down.
        if (ent && !KxDbAttributeDefinition::cast(ent) && ent->getGeomExtents(e) == Kxen::eOk)
            inner.addExt(e);
    }
    // Pairs with the increment above. A return placed between the two would leave the counter
    // raised for the rest of the thread.
    --t_extentsDepth;
    KxGeMatrix3d m = blockTransform();
    if (inner.isValid()) {
        const KxGePoint3d& a = inner.minPoint();
        const KxGePoint3d& b = inner.maxPoint();
        // The bits of i pick a corner: i = 5 takes the largest x, the smallest y and the largest
        // z. A rotation can make any of the eight the outermost, so two corners would not do. The
        // result encloses the contents but may be larger than a tight fit.
        for (int i = 0; i < 8; ++i)
            ext.addPoint(m.transform(KxGePoint3d(i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z)));
    } else {
        ext.addPoint(position());
    }
    // Attributes carry their own world positions, so their extents are added without the block
    // transform.
    for (const KxDbObjectId& id : attributeIds()) {
        auto* att = peek<KxDbAttribute>(id);
        KxDbExtents e;
        if (att && !att->isInvisible() && att->getGeomExtents(e) == Kxen::eOk) ext.addExt(e);
    }
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbBlockReference::transformBy(const KxGeMatrix3d& m) {
    // Moves only: other transforms would change the scale and rotation, which are not derived here.
    KxGeVector3d x = m.transform(KxGeVector3d::kXAxis), y = m.transform(KxGeVector3d::kYAxis),
                 z = m.transform(KxGeVector3d::kZAxis);
    // A pure move leaves the three axis directions unchanged. Anything else is refused here,
    // before the position or an attribute has been touched.
    if (x != KxGeVector3d::kXAxis || y != KxGeVector3d::kYAxis || z != KxGeVector3d::kZAxis)
        return Kxen::eNotApplicable;
    setPosition(m.transform(position()));
    // The attributes are separate entities with positions of their own and would stay behind
    // without this. One that cannot be opened for write is skipped, and the result is still eOk.
    for (const KxDbObjectId& id : attributeIds()) {
        KxDbAttribute* att = nullptr;
        if (kxdbOpenObject(att, id, KxDb::kForWrite) != Kxen::eOk) continue;
        att->transformBy(m);
        att->close();
    }
    return Kxen::eOk;
}

void KxDbBlockReference::getOwnedObjects(std::vector<KxDbObjectId>& out) const {
    m_attributes.getOwnedObjects(out);
}

Kxen::ErrorStatus KxDbBlockReference::addOwnedObject(KxDbObjectId child) {
    return m_attributes.addOwned(*this, child);
}

// Adds the attribute sequence to what the entity itself refers to, so a walk over references
// reaches the owned attributes too.
void KxDbBlockReference::getReferences(KxDbReferenceList& refs) const {
    KxDbEntity::getReferences(refs);
    m_attributes.addReferences(refs);
}

// Attributes stay as they are: they are dead through their erased owner.
Kxen::ErrorStatus KxDbBlockReference::subErase(bool) {
    return Kxen::eOk;
}

// A reference has a sequence end only when it has attributes.
void KxDbBlockReference::addedToDatabase() {
    // Properties are filled in before addHeld passes the attributes on, the same default that
    // appendAttribute applies to a reference already in a database.
    for (KxDbAttribute* a : m_attributes.held())
        if (a->layerId().isNull()) a->setPropertiesFrom(this);
    m_attributes.addHeld(*this, false);
}
