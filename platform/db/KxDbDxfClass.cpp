/*
 * Builds class descriptions by putting a copy of the parent's sections ahead of the class's own,
 * and answers questions about single fields through their get hooks. The default tests compare
 * what a getter yields with the default in the field's table row. The angle conversions serve
 * member-bound fields, which hold radians in the object and pass degrees.
 */
#include <cmath>

#include "db/KxDbDxfFields.h"
#include "db/KxDbObject.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
}

KxDbDxfClass KxDbDxfClass::derive(const KxDbDxfClass* parent, const wchar_t* dxfName,
                                  std::vector<KxDbDxfSection> own) {
    KxDbDxfClass c;
    c.dxfName = dxfName;
    // Parent sections come first, so a lookup by code meets the parent's fields before the class's
    // own.
    if (parent) c.sections = parent->sections;
    for (auto& s : own) c.sections.push_back(std::move(s));
    return c;
}

bool kxdbDxfFieldHoldsDefault(const KxDbObject* obj, const KxDbDxfField& f) {
    if (f.type == KxDbDxfType::Custom || !f.get) return false;
    KxDbDxfValue v;
    f.get(obj, v);
    return kxdbDxfValueIsDefault(f, v);
}

KxString kxdbDxfFieldText(const KxDbObject* obj, int code) {
    const KxDbDxfClass* cls = obj ? obj->dxfClass() : nullptr;
    if (!cls) return {};
    for (const KxDbDxfSection& sec : cls->sections)
        for (const KxDbDxfField& f : sec.fields)
            if (f.code == code && f.type == KxDbDxfType::String && f.get) {
                KxDbDxfValue v;
                f.get(obj, v);
                return v.s;
            }
    return {};
}

bool kxdbDxfValueIsDefault(const KxDbDxfField& f, const KxDbDxfValue& v) {
    switch (f.type) {
        case KxDbDxfType::Int16:
        case KxDbDxfType::Int32:
        case KxDbDxfType::Int64:
        case KxDbDxfType::Int8:
            return v.i == f.dflt.i;
        case KxDbDxfType::Bool:
            return (v.i != 0) == (f.dflt.i != 0);
        // The getter has already turned an angle into degrees, so its default must be in degrees
        // too. The match is exact, without tolerance.
        case KxDbDxfType::Double:
        case KxDbDxfType::Angle:
            return v.d == f.dflt.d;
        case KxDbDxfType::String:
            return v.s == f.dflt.s;
        case KxDbDxfType::Point3d:
            return v.p.x == f.dflt.p.x && v.p.y == f.dflt.p.y && v.p.z == f.dflt.p.z;
        case KxDbDxfType::Point2d:
            return v.p.x == f.dflt.p.x && v.p.y == f.dflt.p.y;
        case KxDbDxfType::Pointer:
        case KxDbDxfType::NameRef:
            return v.id.isNull();
        case KxDbDxfType::Custom:
            break;
    }
    return false;
}

double kxdbDxfRadians(double degrees) {
    return degrees * kPi / 180.0;
}

double kxdbDxfDegrees(double radians) {
    double d = radians * 180.0 / kPi;
    if (!std::isfinite(d) || std::fabs(d) > 1e9) return d;
    double scale = 1;
    // Takes the fewest decimals that convert back to the very same double: 22.5 fails as a whole
    // number and returns with one decimal.
    for (int digits = 0; digits <= 12; ++digits, scale *= 10) {
        double r = std::round(d * scale) / scale;
        if (kxdbDxfRadians(r) == radians) return r;
    }
    return d;
}
