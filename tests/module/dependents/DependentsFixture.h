#pragma once
// A default drawing that is the working database, with the dependency extensions installed and
// the module's caches dropped again afterwards.
#include <gtest/gtest.h>

#include "../catalog/CatalogDrawing.h"
#include "KxTestSupport.h"
#include "db/KxDbCurves.h"
#include "db/KxDbRelationGraph.h"
#include "dependents/KxDbPurgeCaches.h"
#include "dependents/KxDependentObjectsProperties.h"
#include "frame/KxPurgeModuleSlots.h"
#include "frame/KxPurgeResources.h"

namespace depstest {

class DependentsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        drawing = std::make_unique<catalogtest::Drawing>();
        db = drawing->db();
        KxDependentObjectsProperties::addKxDbObjectHardPurgePEs();
    }
    void TearDown() override {
        KX_EXPECT_NO_OPEN_OBJECTS(db);
        kxPurgeModuleSlots().graphCaches.reset();
        kxPurgeModuleSlots().dependencyGroupsCaches.reset();
        KxDependentObjectsProperties::removeKxDbObjectHardPurgePEs();
        drawing.reset();
    }

    KxDbObjectId addLine(KxDbObjectId layer, KxDbObjectId block = KxDbObjectId()) {
        auto* line = new KxDbLine(KxGePoint3d(0, 0, 0), KxGePoint3d(1, 0, 0));
        line->setDatabaseDefaults(db);
        if (!layer.isNull()) line->setLayer(layer);
        return drawing->append(line, block);
    }
    // `count` lines on `layer`, each given `linetype` once it is in the drawing.
    void addLinesWithLinetype(int count, KxDbObjectId layer, KxDbObjectId linetype) {
        for (int i = 0; i < count; ++i) {
            const KxDbObjectId line = addLine(layer);
            drawing->modify<KxDbEntity>(line, [&](KxDbEntity* e) { e->setLinetype(linetype); });
        }
    }
    // A change of an object of db that is not about the caches' contents.
    void touch(KxDbObjectId id) {
        drawing->modify<KxDbObject>(id, [](KxDbObject* obj) { obj->assertWriteEnabled(); });
    }
    static std::wstring res(unsigned id) { return loadKxPurgeResourceString(id); }

    std::unique_ptr<catalogtest::Drawing> drawing;
    KxDbDatabase* db = nullptr;
};

}  // namespace depstest
