// Every registered entity class, found by walking the class registry: an entity whose fields hold
// values unlike their defaults is saved as DXF, read back and holds the same values, and its entity
// data lists every field that differs from its default.
#include <algorithm>
#include <cmath>
#include <string>

#include "DbTestDrawing.h"
#include "db/KxDbEntityData.h"
#include "dxf/KxDxfFile.h"

namespace {

// The DXF types that only exist inside another entity (their owner writes them).
bool livesInsideAnother(const KxDbDxfClass* dxf) {
    const std::wstring name = dxf->dxfName;
    return name == L"VERTEX" || name == L"SEQEND" || name == L"ATTRIB" || name == L"BLOCK" ||
           name == L"ENDBLK";
}

std::vector<KxRxClass*> entityClasses() {
    std::vector<KxRxClass*> out;
    for (KxRxClass* cls : kxrxRegisteredClasses()) {
        if (!cls->isDerivedFrom(KxDbEntity::desc())) continue;
        std::unique_ptr<KxRxObject> probe(cls->create());
        auto* ent = KxDbEntity::cast(probe.get());
        if (!ent || !ent->dxfClass() || !ent->dxfClass()->dxfName || livesInsideAnother(ent->dxfClass()))
            continue;
        out.push_back(cls);
    }
    return out;
}

bool plainField(const KxDbDxfField& f) {
    return f.type != KxDbDxfType::Custom && f.type != KxDbDxfType::Pointer &&
           f.type != KxDbDxfType::NameRef && f.get && f.set;
}

// A value unlike any default, of the field's type, distinct per field so that two fields mixed up
// are noticed.
KxDbDxfValue sample(const KxDbDxfField& f, int index) {
    KxDbDxfValue v;
    // Next to a non-zero default, so that flags that choose the class (8 of a 3D polyline) stay.
    v.i = f.type == KxDbDxfType::Bool ? !f.dflt.i : f.dflt.i ? f.dflt.i + 1 : 3 + index % 5;
    v.d = (f.type == KxDbDxfType::Angle ? 20.0 : 0.25) + index;
    v.p = KxGePoint3d(1.5 + index, -2.5, f.type == KxDbDxfType::Point2d ? 0 : 4 + index);
    v.s = L"Probe \u00e4 " + std::to_wstring(index);
    return v;
}

bool sameValue(const KxDbDxfField& f, const KxDbDxfValue& a, const KxDbDxfValue& b) {
    switch (f.type) {
        case KxDbDxfType::Double:
        case KxDbDxfType::Angle:
            return std::fabs(a.d - b.d) < 1e-9;
        case KxDbDxfType::Point2d:
            return a.p.x == b.p.x && a.p.y == b.p.y;
        case KxDbDxfType::Point3d:
            return a.p.distanceTo(b.p) < 1e-9;
        case KxDbDxfType::String:
            return a.s == b.s;
        default:
            return a.i == b.i;
    }
}

struct Probe {
    const KxDbDxfField* field;
    KxDbDxfValue value;
};

// Gives every plain field of `ent` that keeps what it is given a sample value; returns those fields.
std::vector<Probe> fillFields(KxDbEntity* ent) {
    std::vector<Probe> probes;
    int index = 0;
    for (const KxDbDxfSection& sec : ent->dxfClass()->sections)
        for (const KxDbDxfField& f : sec.fields) {
            if (!plainField(f)) continue;
            // 67 moves the entity to paper space, which has its own test.
            if (f.code == 67) continue;
            KxDbDxfValue s = sample(f, index++), back;
            f.set(ent, s);
            f.get(ent, back);
            if (sameValue(f, back, s)) probes.push_back({&f, s});  // the others are counts worked out
        }
    return probes;
}

KxDbObject* objectOf(KxDbDatabase& db, const KxDbHandle& h) {
    KxDbObjectId id = db.idFromHandle(h);
    return id.stub() ? id.stub()->object : nullptr;
}

}  // namespace

TEST(EveryEntityClass, TheWalkFindsTheDrawableClasses) {
    // The walk is what the other tests rely on: it must see the classes, old and new.
    std::vector<KxRxClass*> classes = entityClasses();
    for (KxRxClass* expected :
         {KxDbLine::desc(), KxDbEllipse::desc(), KxDbSpline::desc(), KxDbSolid::desc(), KxDbTrace::desc(),
          KxDbFace::desc(), KxDbXline::desc(), KxDbRay::desc(), KxDbHatch::desc(), KxDbMline::desc(),
          KxDbLeader::desc(), KxDbShape::desc(), KxDbFcf::desc()})
        EXPECT_NE(std::find(classes.begin(), classes.end(), expected), classes.end())
            << expected->name().toUtf8();
    // And each class is the one a file's type name finds.
    for (KxRxClass* cls : classes) {
        std::unique_ptr<KxRxObject> probe(cls->create());
        const wchar_t* dxfName = KxDbEntity::cast(probe.get())->dxfClass()->dxfName;
        if (std::wstring(dxfName) == L"POLYLINE") continue;  // found by its flags
        EXPECT_EQ(kxdbClassForDxf(dxfName), cls) << cls->name().toUtf8();
    }
}

TEST(EveryEntityClass, FieldsComeBackFromAFileAndShowInEntityData) {
    for (KxRxClass* cls : entityClasses()) {
        SCOPED_TRACE(cls->name().toUtf8());
        KxDbDatabase db;
        auto* ent = KxDbEntity::cast(cls->create());
        ASSERT_NE(ent, nullptr);
        std::vector<Probe> probes = fillFields(ent);
        KxDbObjectId id = kxtest::appendToModel(db, ent);
        ASSERT_FALSE(id.isNull());

        // Entity data: each field that differs from its default is listed.
        kx_name name;
        ASSERT_EQ(kxdbGetAdsName(name, id), Kxen::eOk);
        KxResBuf* data = kxdbEntGet(name);
        ASSERT_NE(data, nullptr);
        for (const Probe& p : probes) {
            // 66 is worked out from what the entity owns.
            if ((p.field->flags & (kDxfNoEntGet | kDxfR12Only)) || p.field->code == 66) continue;
            EXPECT_NE(kxutFindRb(data, p.field->code), nullptr) << "group " << p.field->code;
        }
        kxutRelRb(data);

        std::string text;
        KxString error;
        ASSERT_TRUE(kxdxfWriteString(db, text, error)) << error.toUtf8();
        KxDxfReadResult back = kxdxfReadBuffer(text, "every-class.dxf");
        ASSERT_NE(back.database, nullptr) << back.error.toUtf8();
        KxDbObject* read = objectOf(*back.database, ent->handle());
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->isA(), cls) << "read back as " << read->isA()->name().toUtf8();
        for (const Probe& p : probes) {
            KxDbDxfValue v;
            p.field->get(read, v);
            EXPECT_TRUE(sameValue(*p.field, v, p.value)) << "group " << p.field->code;
        }
        // Every group found its field; only a name of a record the drawing lacks (the block of a
        // block reference made without one) is kept as it stood.
        if (const KxDbObjectExtra* extra = read->extraIfAny())
            for (const KxDbKeptTag& k : extra->keptTags) {
                const KxDbDxfSection& sec = read->dxfClass()->sections.at(k.section);
                const KxDbDxfField& after = sec.fields.at(k.afterField);
                EXPECT_TRUE(after.type == KxDbDxfType::NameRef && after.code == k.tag.code)
                    << "kept " << k.tag.code;
            }
        // And writing it again gives the same file.
        std::string again;
        ASSERT_TRUE(kxdxfWriteString(*back.database, again, error)) << error.toUtf8();
        EXPECT_EQ(again, text);
    }
}
