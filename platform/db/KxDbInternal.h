#pragma once
// Internal to the database classes: reading objects without opening them, and field-table makers.
#include "db/KxDbDatabase.h"
#include "db/KxDbDxfFields.h"

namespace kxdb_internal {

// The object of an id without opening it (erased objects included), for const queries inside the
// database classes that must work while the object is open elsewhere. Never hand it out.
template <typename T = KxDbObject>
T* peek(KxDbObjectId id) {
    KxDbStub* s = id.stub();
    if (!s || !s->object) return nullptr;
    return T::cast(s->object);
}

// A peeked object that is not erased.
template <typename T = KxDbObject>
T* peekLive(KxDbObjectId id) {
    if (id.isErased()) return nullptr;
    return peek<T>(id);
}

inline KxDbDxfValue dInt(int64_t v) {
    return KxDbDxfValue::ofInt(v);
}
inline KxDbDxfValue dDbl(double v) {
    return KxDbDxfValue::ofDouble(v);
}
inline KxDbDxfValue dPt(double x, double y, double z) {
    return KxDbDxfValue::ofPoint(KxGePoint3d(x, y, z));
}
inline KxDbDxfValue dStr(const wchar_t* s) {
    return KxDbDxfValue::ofString(s);
}
inline KxDbDxfValue dNormal() {
    return dPt(0, 0, 1);
}

using Getter = void (*)(const KxDbObject*, KxDbDxfValue&);
using Setter = void (*)(KxDbObject*, const KxDbDxfValue&);

// A field whose value is computed by `get` and taken by `set` (which may ignore it).
inline KxDbDxfField computed(int code, KxDbDxfType type, Getter get, Setter set, KxDbDxfValue dflt = {},
                             uint8_t flags = 0) {
    return kxdb_dxf_detail::makeField(code, type, std::move(dflt), flags, get, set);
}

// Tag makers for custom fields.
inline KxDbDxfTag tagInt(int code, int64_t v) {
    return KxDbDxfTag(code, v);
}
inline KxDbDxfTag tagDbl(int code, double v) {
    return KxDbDxfTag(code, v);
}
inline KxDbDxfTag tagStr(int code, const KxString& s) {
    return KxDbDxfTag(code, s.toUtf8());
}
inline KxDbDxfTag tagId(int code, KxDbObjectId id) {
    return KxDbDxfTag(code, id);
}
inline double tagNum(const KxDbDxfTag& t) {
    return t.isDouble() ? t.asDouble() : static_cast<double>(t.asInt());
}

// World <-> object coordinate system of a normal (the arbitrary axis rule).
KxGeMatrix3d ocsToWcs(const KxGeVector3d& normal);
KxGeMatrix3d wcsToOcs(const KxGeVector3d& normal);
bool isZNormal(const KxGeVector3d& n);

}  // namespace kxdb_internal
