// Every modelled class describes its DXF fields in one table: defaults hold on a new object and
// each field gives back what was set through it.
#include <algorithm>
#include <cmath>

#include "DbTestDrawing.h"

namespace {

// Every registered class of the database whose objects describe their DXF fields in a table: a
// new class is checked as soon as it is registered.
std::vector<KxRxClass*> modelledClasses() {
    std::vector<KxRxClass*> out;
    for (KxRxClass* cls : kxrxRegisteredClasses()) {
        if (!cls->isDerivedFrom(KxDbObject::desc())) continue;
        std::unique_ptr<KxRxObject> probe(cls->create());
        const KxDbObject* obj = KxDbObject::cast(probe.get());
        if (obj && obj->dxfClass()) out.push_back(cls);
    }
    return out;
}

bool computedField(const KxDbDxfField& f) {
    // Counts and flags derived from other data take no value of their own.
    return f.type == KxDbDxfType::Custom || f.type == KxDbDxfType::Pointer || f.type == KxDbDxfType::NameRef;
}

// A value unlike any default, of the field's type.
KxDbDxfValue sample(const KxDbDxfField& f) {
    KxDbDxfValue v;
    v.i = f.type == KxDbDxfType::Bool ? 0 : 3;
    v.d = f.type == KxDbDxfType::Angle ? 30.0 : 7.25;
    v.p = f.type == KxDbDxfType::Point2d ? KxGePoint3d(1.5, -2.5, 0) : KxGePoint3d(1.5, -2.5, 4);
    v.s = L"Probe \u00e4";
    return v;
}

bool sameValue(const KxDbDxfField& f, const KxDbDxfValue& a, const KxDbDxfValue& b) {
    switch (f.type) {
        case KxDbDxfType::Int16:
        case KxDbDxfType::Int32:
        case KxDbDxfType::Int64:
        case KxDbDxfType::Int8:
        case KxDbDxfType::Bool:
            return a.i == b.i;
        case KxDbDxfType::Double:
        case KxDbDxfType::Angle:
            return std::fabs(a.d - b.d) < 1e-9;
        case KxDbDxfType::Point2d:
            return a.p.x == b.p.x && a.p.y == b.p.y;
        case KxDbDxfType::Point3d:
            return a.p == b.p;
        case KxDbDxfType::String:
            return a.s == b.s;
        default:
            return a.id == b.id;
    }
}

TEST(FieldTables, DefaultsHoldAndFieldsRoundTrip) {
    const std::vector<KxRxClass*> classes = modelledClasses();
    // The walk finds what the registry holds: a registry that lost its classes fails here.
    for (KxRxClass* known : {KxDbLine::desc(), KxDbLayerTableRecord::desc(), KxDbSectionViewStyle::desc()})
        EXPECT_NE(std::find(classes.begin(), classes.end(), known), classes.end()) << known->name().toUtf8();
    for (KxRxClass* cls : classes) {
        std::unique_ptr<KxDbObject> obj(KxDbObject::cast(cls->create()));
        ASSERT_NE(obj, nullptr) << cls->name().toUtf8();
        const KxDbDxfClass* dxf = obj->dxfClass();
        ASSERT_NE(dxf, nullptr);
        ASSERT_NE(dxf->dxfName, nullptr) << cls->name().toUtf8();
        // Defaults first, on the untouched object.
        for (const KxDbDxfSection& sec : dxf->sections) {
            ASSERT_NE(sec.marker, nullptr);
            for (const KxDbDxfField& f : sec.fields) {
                if (computedField(f)) continue;
                ASSERT_TRUE(f.get && f.set) << cls->name().toUtf8() << " " << f.code;
                KxDbDxfValue v;
                f.get(obj.get(), v);
                EXPECT_TRUE(sameValue(f, v, f.dflt))
                    << cls->name().toUtf8() << " " << f.code << ": a new object holds its default";
            }
        }
        for (const KxDbDxfSection& sec : dxf->sections) {
            for (const KxDbDxfField& f : sec.fields) {
                if (computedField(f)) continue;
                // Counts are computed from the object's data; the rest keep what they are given.
                bool derived =
                    (f.code == 90 && cls == KxDbPolyline::desc()) ||
                    (f.code == 73 && cls == KxDbLinetypeTableRecord::desc()) ||
                    (f.code == 71 && (cls == KxDbMlineStyle::desc() || cls == KxDbDimStyleTable::desc())) ||
                    (f.code == 70 && KxDbSymbolTable::cast(obj.get())) ||
                    (f.code == 66 && cls == KxDbBlockReference::desc()) ||
                    ((f.code == 72 || f.code == 73 || f.code == 74) &&
                     cls->isDerivedFrom(KxDbSpline::desc())) ||
                    (f.code == 76 && cls == KxDbLeader::desc());
                if (derived) continue;
                KxDbDxfValue s = sample(f);
                f.set(obj.get(), s);
                KxDbDxfValue back;
                f.get(obj.get(), back);
                EXPECT_TRUE(sameValue(f, back, s))
                    << cls->name().toUtf8() << " " << f.code << ": set and read back";
            }
        }
    }
}

// Custom fields read what they write (repeated groups in file order).
template <typename T>
void roundTripCustom(const T* source, T* target) {
    for (const KxDbDxfSection& sec : source->dxfClass()->sections)
        for (const KxDbDxfField& f : sec.fields) {
            if (f.type != KxDbDxfType::Custom) continue;
            KxDbDxfTags tags;
            f.custom.out(source, tags);
            for (const KxDbDxfTag& t : tags) EXPECT_TRUE(f.custom.in(target, t)) << t.code;
            if (f.custom.end) f.custom.end(target);
        }
}

TEST(FieldTables, RepeatedGroupsRoundTrip) {
    KxDbPolyline pl;
    pl.addVertexAt(0, {0, 0}, 0.5, 1, 2);
    pl.addVertexAt(1, {10, 0});
    pl.addVertexAt(2, {10, 10}, -1);
    KxDbPolyline pl2;
    roundTripCustom(&pl, &pl2);
    ASSERT_EQ(pl2.numVerts(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(pl2.vertices()[i].point, pl.vertices()[i].point);
        EXPECT_EQ(pl2.vertices()[i].bulge, pl.vertices()[i].bulge);
        EXPECT_EQ(pl2.vertices()[i].startWidth, pl.vertices()[i].startWidth);
        EXPECT_EQ(pl2.vertices()[i].endWidth, pl.vertices()[i].endWidth);
    }

    KxDbMText mt;
    std::wstring longText(600, L'x');
    longText += L"\u00e9nd";
    mt.setContents(longText.c_str());
    KxDbMText mt2;
    roundTripCustom(&mt, &mt2);
    EXPECT_EQ(mt2.contents(), mt.contents());

    KxDbMlineStyle ml;
    ml.initMlineStyle();
    ml.addElement(0.25, 1, L"DASHED");
    KxDbMlineStyle ml2;
    roundTripCustom(&ml, &ml2);
    ASSERT_EQ(ml2.elements().size(), 3u);
    EXPECT_EQ(ml2.elements()[2].linetype, L"DASHED");
    EXPECT_EQ(ml2.elements()[2].color, 1);

    // Members by id: in a database, since erased and dead ids are left out.
    KxDbDatabase db;
    KxDbObjectId a = kxtest::appendToModel(db, new KxDbPoint({0, 0, 0}));
    KxDbObjectId b = kxtest::appendToModel(db, new KxDbPoint({1, 0, 0}));
    KxDbGroup g;
    g.append(a);
    g.append(b);
    KxDbGroup g2;
    roundTripCustom(&g, &g2);
    EXPECT_EQ(g2.memberIds(), (std::vector<KxDbObjectId>{a, b}));
}

}  // namespace
