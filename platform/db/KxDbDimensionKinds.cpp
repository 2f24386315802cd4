/*
 * Registers two dimension kinds and describes them for DXF with the dimension's sections under
 * another type name, so a field added to the dimension's description reaches both.
 */
#include "db/KxDbDimensionKinds.h"

KX_RX_DEFINE_MEMBERS(KxDbArcDimension, KxDbDimension, &kxdbCreateObject<KxDbArcDimension>, L"ARC_DIMENSION")
KX_RX_DEFINE_MEMBERS(KxDbRadialDimensionLarge, KxDbDimension, &kxdbCreateObject<KxDbRadialDimensionLarge>,
                     L"LARGE_RADIAL_DIMENSION")

const KxDbDxfClass* KxDbArcDimension::classDxf() {
    // The empty list adds no section; the table is built once, on the first call.
    static const KxDbDxfClass c = KxDbDxfClass::derive(KxDbDimension::classDxf(), L"ARC_DIMENSION", {});
    return &c;
}
const KxDbDxfClass* KxDbArcDimension::dxfClass() const {
    return classDxf();
}

const KxDbDxfClass* KxDbRadialDimensionLarge::classDxf() {
    static const KxDbDxfClass c =
        KxDbDxfClass::derive(KxDbDimension::classDxf(), L"LARGE_RADIAL_DIMENSION", {});
    return &c;
}
const KxDbDxfClass* KxDbRadialDimensionLarge::dxfClass() const {
    return classDxf();
}
