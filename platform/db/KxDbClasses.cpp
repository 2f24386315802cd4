/*
 * Registers the database classes with the runtime and maps between them and DXF type names.
 * Registration runs from a static initializer and ends by building the class hierarchy. To go from
 * name to class, names that stand for several classes are settled first from the object's tags,
 * and the rest are looked up by DXF name. To go from object to name, the object's own DXF
 * description is asked before its class.
 */
#include "db/KxDbClasses.h"

#include <atomic>

#include "db/KxDbEntities.h"

void kxdbRegisterClasses() {
    static std::atomic<bool> done{false};
    // exchange sets the flag and returns its old value in one atomic step, so only the first
    // caller goes on to register.
    if (done.exchange(true)) return;
    // Parents before children; where two classes share a DXF type (POLYLINE, VERTEX, TABLE) the
    // first registered is the one a plain lookup by DXF name finds.
    KxDbObject::desc();
    KxDbEntity::desc();
    KxDbCurve::desc();
    KxDbLine::desc();
    KxDbCircle::desc();
    KxDbArc::desc();
    KxDbPoint::desc();
    KxDbEllipse::desc();
    KxDbSpline::desc();
    KxDbHelix::desc();
    KxDbXline::desc();
    KxDbRay::desc();
    KxDbLeader::desc();
    KxDbSolid::desc();
    KxDbTrace::desc();
    KxDbFace::desc();
    KxDbShape::desc();
    KxDbPolyline::desc();
    KxDbSequenceEnd::desc();
    KxDbVertex::desc();
    KxDb2dVertex::desc();
    KxDb3dPolylineVertex::desc();
    KxDbVertexPolyline::desc();
    KxDb2dPolyline::desc();
    KxDb3dPolyline::desc();
    KxDbBlockBegin::desc();
    KxDbBlockEnd::desc();
    KxDbBlockReference::desc();
    KxDbText::desc();
    KxDbAttribute::desc();
    KxDbAttributeDefinition::desc();
    KxDbMText::desc();
    KxDbDimension::desc();
    KxDbArcDimension::desc();
    KxDbRadialDimensionLarge::desc();
    KxDbMLeader::desc();
    KxDbFcf::desc();
    KxDbMline::desc();
    KxDbHatch::desc();
    KxDbViewport::desc();
    KxDbProxyEntity::desc();
    KxDbProxyObject::desc();
    KxDbSymbolTable::desc();
    KxDbBlockTable::desc();
    KxDbLayerTable::desc();
    KxDbLinetypeTable::desc();
    KxDbTextStyleTable::desc();
    KxDbDimStyleTable::desc();
    KxDbRegAppTable::desc();
    KxDbViewTable::desc();
    KxDbUCSTable::desc();
    KxDbViewportTable::desc();
    KxDbSymbolTableRecord::desc();
    KxDbBlockTableRecord::desc();
    KxDbLayerTableRecord::desc();
    KxDbLinetypeTableRecord::desc();
    KxDbTextStyleTableRecord::desc();
    KxDbDimStyleTableRecord::desc();
    KxDbRegAppTableRecord::desc();
    KxDbAbstractViewTableRecord::desc();
    KxDbViewTableRecord::desc();
    KxDbViewportTableRecord::desc();
    KxDbUCSTableRecord::desc();
    KxDbDictionary::desc();
    KxDbDictionaryWithDefault::desc();
    KxDbXrecord::desc();
    KxDbPlaceHolder::desc();
    KxDbGroup::desc();
    KxDbLayout::desc();
    KxDbMlineStyle::desc();
    KxDbMaterial::desc();
    KxDbVisualStyle::desc();
    KxDbNamedStyle::desc();
    KxDbTableStyle::desc();
    KxDbMLeaderStyle::desc();
    KxDbModelDocViewStyle::desc();
    KxDbDetailViewStyle::desc();
    KxDbSectionViewStyle::desc();
    KxDbDatabase::desc();
    // Comes after the desc() calls, so that the classes they set up are there to be linked.
    kxrxBuildClassHierarchy();
}

namespace {
// Registered at library load, so that lookups by DXF name work before any database exists.
const bool s_registered = (kxdbRegisterClasses(), true);

// The first tag with the code wins. Null tags and a missing code both give 0, so callers that test
// a flag see it as not set.
int64_t firstInt(const KxDbDxfTags* tags, int code) {
    if (!tags) return 0;
    for (const KxDbDxfTag& t : *tags)
        if (t.code == code) return t.asInt();
    return 0;
}
std::string firstString(const KxDbDxfTags* tags, int code) {
    if (!tags) return {};
    for (const KxDbDxfTag& t : *tags)
        if (t.code == code) return t.asString();
    return {};
}
}  // namespace

KxRxClass* kxdbClassForDxf(const wchar_t* name, const KxDbDxfTags* tags) {
    (void)s_registered;
    if (!name || !*name) return nullptr;
    std::wstring_view n(name);
    if (n == L"TABLE") {
        KxString tableName = KxString::fromUtf8(firstString(tags, 2));
        // The table is made only to be asked for its class and is deleted on return. A name for
        // which no table is made gives null.
        std::unique_ptr<KxDbSymbolTable> t(KxDbSymbolTable::createForTableName(tableName.c_str()));
        return t ? t->isA() : nullptr;
    }
    // Flags 9 (8 + 1) have bit 8 set and give the 3D class, flags 1 the 2D one. Without tags the
    // result is 2D as well.
    if (n == L"POLYLINE") return (firstInt(tags, 70) & 8) ? KxDb3dPolyline::desc() : KxDb2dPolyline::desc();
    if (n == L"VERTEX")
        return (firstInt(tags, 70) & 32) ? KxDb3dPolylineVertex::desc() : KxDb2dVertex::desc();
    if (n == L"ACDBDETAILVIEWSTYLE") return KxDbDetailViewStyle::desc();
    if (n == L"ACDBSECTIONVIEWSTYLE") return KxDbSectionViewStyle::desc();
    if (n == L"ACAD_PROXY_ENTITY") return KxDbProxyEntity::desc();
    if (n == L"ACAD_PROXY_OBJECT") return KxDbProxyObject::desc();
    KxRxClass* cls = kxrxFindKxRxClassByDxfName(name);
    // A class found by name need not be a database class; this test keeps such a hit from reaching
    // a caller that means to create a database object.
    if (!cls || !cls->isDerivedFrom(KxDbObject::desc())) return nullptr;
    return cls;
}

const wchar_t* kxdbFileDxfName(const KxDbObject* obj) {
    if (!obj) return L"";
    const KxDbDxfClass* c = obj->dxfClass();
    // The class's registered name serves only when the object has no description or the
    // description has no name.
    if (c && c->dxfName) return c->dxfName;
    return obj->isA()->dxfName().c_str();
}
