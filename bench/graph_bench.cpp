// Building the relation graphs and running the purge filter over generated drawings of 100,000
// and 1,000,000 lines spread over 100 layers.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "db/KxDbCurves.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbRelationGraph.h"
#include "db/KxDbSymbolTable.h"
#include "db/KxDbSymbolTableRecord.h"

namespace {
// Times four operations on generated drawings: building the full relation graph, building the hard
// one, asking one graph for the referrers of each layer, and running the purge filter. Each case
// fetches its drawing before its timed loop, and drawing() keeps one per line count, so the cost
// of generating it stays out of the figures and the cases work on the same data.
constexpr int kLayers = 100;

struct Drawing {
    std::unique_ptr<KxDbDatabase> db;
    KxDbObjectIdArray layers;
};

// Built once per size and kept for every run of that size.
Drawing& drawing(int lines) {
    static std::map<int, Drawing> drawings;
    // Makes an empty entry for a new size. References into a std::map stay valid when other sizes
    // are added, so callers can hold the result.
    Drawing& d = drawings[lines];
    if (d.db) return d;
    d.db = std::make_unique<KxDbDatabase>(true);
    KxDbLayerTable* table = nullptr;
    if (d.db->getSymbolTable(table, KxDb::kForWrite) != Kxen::eOk) return d;
    for (int i = 0; i < kLayers; ++i) {
        auto* layer = new KxDbLayerTableRecord;
        layer->setName((L"Layer" + std::to_wstring(i)).c_str());
        KxDbObjectId id;
        if (table->add(id, layer) != Kxen::eOk) {
            // A record the table refused still belongs to this function, and its id must not reach
            // `layers`.
            delete layer;
            continue;
        }
        if (layer->isWriteEnabled()) layer->close();
        d.layers.append(id);
    }
    table->close();
    KxDbBlockTableRecord* ms = nullptr;
    if (kxdbOpenObject(ms, d.db->modelSpaceId(), KxDb::kForWrite) != Kxen::eOk) return d;
    for (int i = 0; i < lines; ++i) {
        auto* line = new KxDbLine(KxGePoint3d(i, 0, 0), KxGePoint3d(i, 1, 0));
        line->setLayer(d.layers[i % d.layers.length()]);
        if (ms->appendKxDbEntity(line) != Kxen::eOk)
            delete line;
        else if (line->isWriteEnabled())
            line->close();
    }
    ms->close();
    return d;
}

void reportSize(benchmark::State& state, const KxDbObjectRelationGraph& g) {
    state.counters["nodes"] = static_cast<double>(g.numNodes());
    state.counters["edges"] = static_cast<double>(g.numEdges());
    state.counters["bytes/node"] = static_cast<double>(g.memoryUsed()) / static_cast<double>(g.numNodes());
}

void BM_RelationGraph(benchmark::State& state) {
    Drawing& d = drawing(static_cast<int>(state.range(0)));
    KxDbObjectRelationGraph g;
    for (auto _ : state) {
        // Refills the same graph object in every iteration; the counters reported after the loop
        // describe the last build.
        kxdbGetObjectRelationGraph(d.db.get(), g);
        benchmark::DoNotOptimize(g.numEdges());
    }
    reportSize(state, g);
}

void BM_HardRelationGraph(benchmark::State& state) {
    Drawing& d = drawing(static_cast<int>(state.range(0)));
    KxDbObjectRelationGraph g;
    for (auto _ : state) {
        kxdbGetObjectHardRelationGraph(d.db.get(), g);
        benchmark::DoNotOptimize(g.numEdges());
    }
    reportSize(state, g);
}

// The hard referrers of every layer, from one graph (what the purge dialog asks for).
void BM_ReferrersOfEveryLayer(benchmark::State& state) {
    Drawing& d = drawing(static_cast<int>(state.range(0)));
    KxDbObjectRelationGraph g;
    // Built ahead of the loop, so only the lookups are timed.
    kxdbGetObjectRelationGraph(d.db.get(), g);
    KxDbObjectIdArray refs;
    for (auto _ : state) {
        size_t total = 0;
        for (const KxDbObjectId& layer : d.layers) {
            g.getObjectsReferTo(layer, kHardPointerId, refs);
            total += static_cast<size_t>(refs.length());
        }
        // Using the sum keeps the compiler from dropping the lookups as dead work.
        benchmark::DoNotOptimize(total);
    }
}

// The reference filter over the 100 layers (all in use).
void BM_PurgeFilterLayers(benchmark::State& state) {
    Drawing& d = drawing(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // purge() works on the array it is given, so each iteration hands it a new copy and the
        // shared list in the cached drawing stays complete. The copy is part of the measured time.
        KxDbObjectIdArray ids = d.layers;
        d.db->purge(ids);
        benchmark::DoNotOptimize(ids.length());
    }
}
}  // namespace

// The argument arrives as state.range(0), the line count, so the cases share two cached drawings.
BENCHMARK(BM_RelationGraph)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HardRelationGraph)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferrersOfEveryLayer)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PurgeFilterLayers)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
