// Entity properties that most entities leave at their defaults are kept in a block allocated on
// first use: they must read back as set through every path (setters, the DXF field table that the
// reader and entity-data lists use, copies), also when set back to the default, and a plain entity
// must not pay for the block.
#include <cmath>
#include <functional>

#include "DbTestDrawing.h"

namespace {

const KxDbDxfField& fieldOf(const KxDbObject* obj, int code) {
    for (const KxDbDxfSection& s : obj->dxfClass()->sections)
        for (const KxDbDxfField& f : s.fields)
            if (f.code == code) return f;
    throw std::runtime_error("no field " + std::to_string(code));
}

KxDbDxfValue get(const KxDbObject* obj, int code) {
    KxDbDxfValue v;
    fieldOf(obj, code).get(obj, v);
    return v;
}

void set(KxDbObject* obj, int code, const KxDbDxfValue& v) {
    fieldOf(obj, code).set(obj, v);
}

struct AsideCase {
    const char* name;
    int code;
    KxDbDxfValue other;                                               // a value other than the default
    std::function<bool(const KxDbLine&, const KxDbDxfValue&)> holds;  // through the class's getter
};

KxDbDxfValue point(double x, double y, double z) {
    return KxDbDxfValue::ofPoint(KxGePoint3d(x, y, z));
}

std::vector<AsideCase> asideCases() {
    using V = KxDbDxfValue;
    return {
        {"paper space", 67, V::ofInt(1),
         [](auto& l, auto& v) { return l.isInPaperSpaceFlag() == (v.i != 0); }},
        {"linetype scale", 48, V::ofDouble(2.5), [](auto& l, auto& v) { return l.linetypeScale() == v.d; }},
        {"invisible", 60, V::ofInt(1),
         [](auto& l, auto& v) { return (l.visibility() == KxDb::kInvisible) == (v.i != 0); }},
        {"true color", 420, V::ofInt(0x123456), [](auto& l, auto& v) { return l.trueColor() == v.i; }},
        {"transparency", 440, V::ofInt(0x2000040), [](auto& l, auto& v) { return l.transparency() == v.i; }},
        {"thickness", 39, V::ofDouble(-3.25), [](auto& l, auto& v) { return l.thickness() == v.d; }},
        {"normal", 210, point(1, 0, 0),
         [](auto& l, auto& v) { return l.normal() == KxGeVector3d(v.p.x, v.p.y, v.p.z); }},
    };
}

TEST(AsideProperties, FieldsReadBackAsSetAndSetBackToTheirDefault) {
    for (const AsideCase& c : asideCases()) {
        SCOPED_TRACE(c.name);
        KxDbLine line({0, 0, 0}, {1, 0, 0});
        const KxDbDxfValue dflt = get(&line, c.code);
        const size_t plain = line.objectSize();
        set(&line, c.code, dflt);
        EXPECT_EQ(line.objectSize(), plain) << "the default allocated the block";
        set(&line, c.code, c.other);
        EXPECT_TRUE(c.holds(line, c.other));
        EXPECT_GT(line.objectSize(), plain);
        // A clone copies the field; the other fields of the block keep their defaults.
        std::unique_ptr<KxDbObject> copy(line.clone());
        EXPECT_TRUE(c.holds(*KxDbLine::cast(copy.get()), c.other));
        EXPECT_EQ(KxDbLine::cast(copy.get())->colorIndex(), KxDb::kColorByLayer);
        set(&line, c.code, dflt);
        EXPECT_TRUE(c.holds(line, dflt));
    }
}

TEST(AsideProperties, SettersKeepTheValueAndBackToTheDefault) {
    KxDbDatabase db;
    KxDbObjectId material = kxtest::appendToModel(db, new KxDbLine({0, 0, 0}, {1, 1, 0}));  // any id
    auto* line = new KxDbLine({0, 0, 0}, {2, 0, 0});
    KxDbObjectId id = kxtest::appendToModel(db, line);
    kxtest::modify<KxDbLine>(id, [&](KxDbLine* l) {
        const size_t plain = l->objectSize();
        l->setLinetypeScale(1.0);
        l->setTrueColor(-1);
        l->setTransparency(0);
        l->setVisibility(KxDb::kVisible);
        l->setThickness(0);
        l->setNormal({0, 0, 2});  // the unit normal of the plane of the world
        l->setPlotStyleName(KxDbObjectId());
        l->setMaterial(db.byLayerMaterial());
        EXPECT_EQ(l->objectSize(), plain) << "defaults allocated a block";

        l->setMaterial(material);
        l->setPlotStyleName(material);
        l->setThickness(4);
        l->setNormal({0, 2, 0});
        EXPECT_EQ(l->materialId(), material);
        EXPECT_EQ(l->plotStyleNameId(), material);
        EXPECT_EQ(l->thickness(), 4);
        EXPECT_EQ(l->normal(), KxGeVector3d(0, 1, 0));
        KxDbExtents ext;
        ASSERT_EQ(l->getGeomExtents(ext), Kxen::eOk);
        EXPECT_EQ(ext.maxPoint().y, 4);  // the thickness along the normal

        l->setMaterial(db.byLayerMaterial());
        l->setNormal({0, 0, 1});
        l->setThickness(0);
        EXPECT_EQ(l->materialId(), db.byLayerMaterial());
        EXPECT_EQ(l->normal(), KxGeVector3d(0, 0, 1));
        EXPECT_EQ(l->thickness(), 0);
    });
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

TEST(AsideProperties, MinusZeroIsNoDefault) {
    // -0.0 compares equal to 0.0; it is still a value of its own and is kept as read.
    KxDbLine line({0, 0, 0}, {1, 0, 0});
    set(&line, 39, KxDbDxfValue::ofDouble(-0.0));
    EXPECT_TRUE(std::signbit(line.thickness()));
}

TEST(AsideProperties, PropertiesFromAnotherEntityLeaveThePaperSpaceFlag) {
    KxDbLine from({0, 0, 0}, {1, 0, 0}), to({0, 0, 0}, {1, 0, 0});
    from.setLinetypeScale(3);
    from.setTrueColor(0xFF0000);
    from.setVisibility(KxDb::kInvisible);
    set(&to, 67, KxDbDxfValue::ofInt(1));
    ASSERT_EQ(to.setPropertiesFrom(&from), Kxen::eOk);
    EXPECT_EQ(to.linetypeScale(), 3);
    EXPECT_EQ(to.trueColor(), 0xFF0000);
    EXPECT_EQ(to.visibility(), KxDb::kInvisible);
    EXPECT_TRUE(to.isInPaperSpaceFlag());
    KxDbLine plain({0, 0, 0}, {1, 0, 0});
    ASSERT_EQ(to.setPropertiesFrom(&plain), Kxen::eOk);
    EXPECT_EQ(to.linetypeScale(), 1);
    EXPECT_EQ(to.trueColor(), -1);
    EXPECT_EQ(to.visibility(), KxDb::kVisible);
    EXPECT_TRUE(to.isInPaperSpaceFlag());
}

}  // namespace
