#pragma once
// Small drawings of a few entities written as DXF groups, read the way a file is read.
#include <string>
#include <utility>
#include <vector>

#include "../../dxf/DxfTestFiles.h"
#include "DbTestDrawing.h"
#include "dxf/KxDxfFile.h"

namespace kxtest {
using Groups = std::vector<std::pair<int, std::string>>;

inline Groups operator+(Groups a, const Groups& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline Groups point(int code, double x, double y, double z = 0) {
    return {{code, std::to_string(x)}, {code + 10, std::to_string(y)}, {code + 20, std::to_string(z)}};
}

// The groups of a multiline before its vertex records: standard style, starting at the origin.
inline Groups mlineHead(int vertices, int elements) {
    return Groups{{100, "AcDbMline"},
                  {2, "Standard"},
                  {340, "0"},
                  {40, "1"},
                  {70, "0"},
                  {71, "1"},
                  {72, std::to_string(vertices)},
                  {73, std::to_string(elements)}} +
           point(10, 0, 0) + point(210, 0, 0, 1);
}

struct FixtureEntity {
    std::string type;
    std::string handle;
    Groups body;  // the groups after the common entity groups
};

// A drawing whose model space holds `ents`, on layer "0", in this order.
inline std::unique_ptr<KxDbDatabase> drawingWith(const std::vector<FixtureEntity>& ents) {
    std::string body;
    for (const FixtureEntity& e : ents)
        body += kxdxftest::groups(
            Groups{{0, e.type}, {5, e.handle}, {330, "1F"}, {100, "AcDbEntity"}, {8, "0"}} + e.body);
    using namespace kxdxftest;
    KxDxfReadResult r = kxdxfReadBuffer(
        header("AC1032", "400") + tables() + blocks() + entities(body) + objects("") + eof(), "fixture.dxf");
    EXPECT_NE(r.database, nullptr) << r.error.toUtf8();
    return std::move(r.database);
}
inline std::unique_ptr<KxDbDatabase> drawingWith(const std::string& type, const Groups& body) {
    return drawingWith({{type, "3A0", body}});
}

inline KxDbEntity* entityOf(KxDbDatabase& db, uint64_t handle = 0x3A0) {
    KxDbObjectId id = db.idFromHandle(KxDbHandle(handle));
    return id.stub() ? KxDbEntity::cast(id.stub()->object) : nullptr;
}
}  // namespace kxtest
