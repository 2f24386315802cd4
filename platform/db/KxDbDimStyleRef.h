#pragma once
// The dimension style an annotation entity is drawn with: a hard pointer that DXF writes by name
// (always: "Standard" when the entity names none).
#include "db/KxDbInternal.h"

// The style `own` when it is set, else the "Standard" style of `obj`'s database.
inline KxDbObjectId kxdbDimStyleOrStandard(const KxDbObject* obj, KxDbObjectId own) {
    if (!own.isNull()) return own;
    KxDbDatabase* db = obj->database();
    return db ? db->getRecordId(KxDbNameTable::DimStyle, L"Standard") : KxDbObjectId();
}

// The field of such a style kept in the id member P.
template <auto P>
KxDbDxfField kxdbDimStyleField(int code) {
    using C = typename kxdb_dxf_detail::MemberTraits<decltype(P)>::Class;
    KxDbDxfField f = kxdb_internal::computed(
        code, KxDbDxfType::NameRef,
        [](const KxDbObject* o, KxDbDxfValue& v) {
            v.id = kxdbDimStyleOrStandard(o, static_cast<const C*>(o)->*P);
        },
        [](KxDbObject* o, const KxDbDxfValue& v) { static_cast<C*>(o)->*P = v.id; }, {}, kDxfAlwaysWrite);
    f.nameTable = KxDbNameTable::DimStyle;
    f.refType = kHardPointerRef;
    return f;
}
