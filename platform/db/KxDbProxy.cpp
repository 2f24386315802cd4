/*
 * Registers the two proxy classes under their DXF names and builds the class description each one
 * returns, the entity's on top of KxDbEntity's description and the object's with no base.
 */
#include "db/KxDbProxy.h"

KX_RX_DEFINE_MEMBERS(KxDbProxyEntity, KxDbEntity, &kxdbCreateObject<KxDbProxyEntity>, L"ACAD_PROXY_ENTITY")
KX_RX_DEFINE_MEMBERS(KxDbProxyObject, KxDbObject, &kxdbCreateObject<KxDbProxyObject>, L"ACAD_PROXY_OBJECT")

const KxDbDxfClass* KxDbProxyEntity::classDxf() {
    // Built on the first call and kept for the program's life, so the returned pointer stays
    // valid.
    static const KxDbDxfClass c =
        KxDbDxfClass::derive(KxDbEntity::classDxf(), L"ACAD_PROXY_ENTITY", {{L"AcDbProxyEntity", {}}});
    return &c;
}
const KxDbDxfClass* KxDbProxyEntity::dxfClass() const {
    return classDxf();
}

const KxDbDxfClass* KxDbProxyObject::classDxf() {
    static const KxDbDxfClass c =
        KxDbDxfClass::derive(nullptr, L"ACAD_PROXY_OBJECT", {{L"AcDbProxyObject", {}}});
    return &c;
}
const KxDbDxfClass* KxDbProxyObject::dxfClass() const {
    return classDxf();
}

void KxDbProxyOriginalClass::setOriginalClass(const wchar_t* className, const wchar_t* dxfName,
                                              const wchar_t* appName) {
    // A null name is stored as an empty string, so the getters have a string to return.
    m_className = className ? className : L"";
    m_dxfName = dxfName ? dxfName : L"";
    m_appName = appName ? appName : L"";
}
