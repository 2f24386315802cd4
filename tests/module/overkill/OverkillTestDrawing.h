#pragma once
// A drawing built in memory for overkill tests: the working database, helpers that add entities
// to model space, and a selection of everything in it.
#include <gtest/gtest.h>

#include <vector>

#include "KxTestDrawing.h"
#include "KxTestSupport.h"
#include "db/KxDb2dPolyline.h"
#include "db/KxDbCurves.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbPolyline.h"
#include "db/KxDbSymbolTable.h"
#include "db/KxDbSymbolTableRecord.h"
#include "ed/selection/KxEdSelectionSet.h"

namespace kxtest {
class OverkillDrawing {
  public:
    OverkillDrawing() : db(std::make_unique<KxDbDatabase>()), m_working(db.get()) {}

    KxDbObjectId append(KxDbEntity* e) { return build().append(e); }
    KxDbObjectId line(double x0, double y0, double x1, double y1) { return build().line(x0, y0, x1, y1); }
    // Angles in degrees.
    KxDbObjectId arc(double cx, double cy, double r, double startDeg, double endDeg) {
        const double d = 3.14159265358979323846 / 180;
        return append(new KxDbArc(KxGePoint3d(cx, cy, 0), r, startDeg * d, endDeg * d));
    }
    KxDbObjectId circle(double cx, double cy, double r) {
        return append(new KxDbCircle(KxGePoint3d(cx, cy, 0), KxGeVector3d(0, 0, 1), r));
    }
    KxDbObjectId lwpolyline(std::vector<KxDbPolyline::Vertex> verts, bool closed = false) {
        auto* pl = new KxDbPolyline;
        pl->setVertices(std::move(verts));
        if (closed) pl->setClosed(true);
        return append(pl);
    }
    KxDbObjectId layer(const wchar_t* name) { return build().layer(name); }
    void setLayer(KxDbObjectId ent, KxDbObjectId layer) {
        KxDbObjectPointer<KxDbEntity> e(ent, KxDb::kForWrite);
        ASSERT_TRUE(e);
        e->setLayer(layer);
    }

    // The entities of model space that are not erased.
    std::vector<KxDbObjectId> live() const {
        KxDbObjectPointer<KxDbBlockTableRecord> ms(db->modelSpaceId(), KxDb::kForRead);
        return ms ? ms->entityIds() : std::vector<KxDbObjectId>();
    }

    // A selection set of every live entity (freed by the caller with kxedSSFree).
    void selectAll(kx_name ss) const {
        kx_name none = {0, 0};
        kxedSSAdd(nullptr, none, ss);
        for (KxDbObjectId id : live()) kxedSSAddId(ss, id);
    }

    std::unique_ptr<KxDbDatabase> db;

  private:
    DrawingBuilder build() const { return DrawingBuilder(db.get()); }

    WorkingDatabaseScope m_working;
};

// Runs `engine` over everything in the drawing.
template <typename Engine>
void runOverkill(Engine& engine, const OverkillDrawing& d) {
    kx_name ss = {0, 0};
    d.selectAll(ss);
    engine.start(ss);
    kxedSSFree(ss);
}
}  // namespace kxtest
