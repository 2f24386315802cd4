// The dependency groups of one layer that 100,000 entities use (in model space, in paper space and
// inside 1,000 blocks), the first and the second call, against building the relation graph once.
// Usage: dependents_bench [entities]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "db/KxDbCurves.h"
#include "db/KxDbEntities.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbRelationGraph.h"
#include "dependents/KxDbPurgeCaches.h"
#include "dependents/KxDependentObjectsProperties.h"
#include "frame/KxPurgeModuleSlots.h"

namespace {
// Builds an in-memory drawing whose lines nearly all lie on one layer, then times the relation
// graph and two successive dependency-group queries for that layer. Each helper closes the table
// or block it opened before it returns, so the next can open it for write. Between the graph
// timing and the queries one more line goes in, so the first query starts without the caches and
// the second repeats it on an unchanged drawing.
double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

KxDbObjectId addLayer(KxDbDatabase& db, const wchar_t* name) {
    KxDbLayerTable* table = nullptr;
    db.getSymbolTable(table, KxDb::kForWrite);
    auto* rec = new KxDbLayerTableRecord;
    rec->setName(name);
    KxDbObjectId id;
    table->add(id, rec);
    rec->close();
    table->close();
    return id;
}

std::vector<KxDbObjectId> addBlocks(KxDbDatabase& db, int n) {
    std::vector<KxDbObjectId> ids;
    KxDbBlockTable* table = nullptr;
    db.getSymbolTable(table, KxDb::kForWrite);
    for (int i = 0; i < n; ++i) {
        auto* rec = new KxDbBlockTableRecord;
        rec->setName((L"Block" + std::to_wstring(i)).c_str());
        // Links the record by hand: owner, then database id, then table entry. This skips the name
        // lookup of the table's add(); the names cannot clash because each carries its own index.
        rec->setOwnerId(table->objectId());
        KxDbObjectId id;
        db.addKxDbObject(id, rec);
        table->addOwnedObject(id);
        rec->makeBlockBeginEnd();
        rec->close();
        ids.push_back(id);
    }
    table->close();
    return ids;
}

// Appends `count` lines on `layer` to one block, opening it once.
void appendLines(KxDbDatabase& db, KxDbObjectId blockId, KxDbObjectId layer, int count) {
    KxDbBlockTableRecord* btr = nullptr;
    kxdbOpenObject(btr, blockId, KxDb::kForWrite);
    for (int i = 0; i < count; ++i) {
        auto* line = new KxDbLine(KxGePoint3d(i, 0, 0), KxGePoint3d(i + 1, 0, 0));
        line->setDatabaseDefaults(&db);
        line->setLayer(layer);
        btr->appendKxDbEntity(line);
        // Closes the line only if the append has left it open for write.
        if (line->isWriteEnabled()) line->close();
    }
    btr->close();
}
}  // namespace

int main(int argc, char** argv) {
    // The floor of 3000 also covers text that atoi turns into 0. It gives every block a line: 3000
    // - 1200 in model space - 600 in paper space leaves 1200, and 1200 / 1000 is 1.
    const int entities = std::max(3000, argc > 1 ? std::atoi(argv[1]) : 100000);
    const int numBlocks = 1000;
    KxDependentObjectsProperties::addKxDbObjectHardPurgePEs();
    {
        // This scope destroys the database before the hard-purge registration is undone below.
        KxDbDatabase db;
        kxdbHostApplicationServices()->setWorkingDatabase(&db);
        const KxDbObjectId walls = addLayer(db, L"Walls");
        // Takes the one line added after the graph timing, so the entities on `walls` stay the
        // same for both queries.
        const KxDbObjectId other = addLayer(db, L"Other");
        const std::vector<KxDbObjectId> blocks = addBlocks(db, numBlocks);
        // Two fifths in model space, one fifth in paper space, two fifths spread over the blocks.
        const int inModel = entities * 2 / 5, inPaper = entities / 5;
        const int perBlock = (entities - inModel - inPaper) / numBlocks;
        appendLines(db, db.modelSpaceId(), walls, inModel);
        appendLines(db, db.paperSpaceId(), walls, inPaper);
        for (KxDbObjectId b : blocks) appendLines(db, b, walls, perBlock);
        // Recounted because the division above drops a remainder: 3500 requested gives 1400 + 700
        // + 1 * 1000 = 3100 lines.
        const int total = inModel + inPaper + perBlock * numBlocks;

        std::printf("%d entities on one layer (%d model, %d paper, %d in %d blocks)\n", total, inModel,
                    inPaper, perBlock * numBlocks, numBlocks);
        std::fflush(stdout);
        auto t0 = std::chrono::steady_clock::now();
        const KxDbObjectRelationGraph* graph = getCurrentObjectIdGraph(&db);
        const double graphTime = seconds(t0);
        if (!graph) {
            std::fprintf(stderr, "no relation graph\n");
            return 1;
        }
        std::printf("relation graph, built once: %9.3f s\n", graphTime);
        std::fflush(stdout);
        // A change drops the caches, so the first call below builds what it needs itself.
        appendLines(db, db.modelSpaceId(), other, 1);

        t0 = std::chrono::steady_clock::now();
        size_t groups = getDependencyGroups(walls).size();
        const double first = seconds(t0);
        std::printf("getDependencyGroups, first: %9.3f s (%zu groups)\n", first, groups);
        std::fflush(stdout);
        t0 = std::chrono::steady_clock::now();
        size_t again = getDependencyGroups(walls).size();
        const double second = seconds(t0);

        std::printf("getDependencyGroups, again: %9.6f s (%zu groups)\n", second, again);
        std::printf("first call / graph build:   %9.2f\n", graphTime > 0 ? first / graphTime : 0.0);
        // The slots outlive this scope, so they are emptied while the database they were filled
        // from still exists.
        kxPurgeModuleSlots().graphCaches.reset();
        kxPurgeModuleSlots().dependencyGroupsCaches.reset();
        kxdbHostApplicationServices()->setWorkingDatabase(nullptr);
    }
    KxDependentObjectsProperties::removeKxDbObjectHardPurgePEs();
    return 0;
}
