// Overkill over generated drawings of 10,000, 100,000 and 1,000,000 lines, arcs and polylines
// (30 % of them duplicates or overlaps of others, 10 % polylines), and over 200,000 and 1,000,000
// lines that all overlap on one carrier (combining partial overlaps on and off), against the
// floor of the algorithm: sorting the same number of records by an 8-double key.
//
// The engine is the module's own: KxPurge.crx is loaded from beside this program and its exported
// engine is driven through its virtual interface, as another module would. Only the run itself is
// timed (the drawing is built and selected beforehand). Usage: overkill_bench [max entities]
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../crxapps/KxPurge/overkill/COverkillEngine.h"
#include "db/KxDbCurves.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbPolyline.h"
#include "db/KxDbSymbolTableRecord.h"
#include "ed/KxEdOutput.h"
#include "ed/selection/KxEdSelectionSet.h"

namespace {
// Loads the overkill engine from the module beside the program and times it on generated drawings,
// next to a plain sort of as many records. For each size main has a drawing built, hands it over
// to overkillMs, which selects everything in model space, runs the engine and destroys the
// drawing, and then calls sortFloorMs. One engine object serves all runs, so its settings carry
// over from one run to the next and its counts are copied out after each.
std::string exeDir() {
    char buf[4096];
    // readlink adds no terminating zero, so the string below is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, static_cast<size_t>(n));
    return p.substr(0, p.rfind('/'));
}

COverkillEngine* loadEngine() {
    std::string path = exeDir() + "/KxPurge.crx";
    // RTLD_NOW resolves the module's symbols here, so a missing one is reported now and not in the
    // middle of a run. The handle is never closed, because the engine returned below lives inside
    // the module.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!lib) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
        return nullptr;
    }
    // The symbol is the engine object itself, not a pointer to it, so its address is the result;
    // it is null if the module does not export it.
    return static_cast<COverkillEngine*>(dlsym(lib, "gOverkillEngine"));
}

// A drawing of n entities: 60 % original lines and arcs on a grid, 30 % duplicates, overlapping or
// touching copies and reversals of them, 10 % light-weight polylines.
std::unique_ptr<KxDbDatabase> makeDrawing(size_t n, unsigned seed) {
    auto db = std::make_unique<KxDbDatabase>(true);
    std::mt19937_64 rng(seed);
    // Whole numbers from 0 to range - 1.
    auto grid = [&](int range) { return static_cast<double>(static_cast<int>(rng() % range)); };
    KxDbBlockTableRecord* ms = nullptr;
    if (kxdbOpenObject(ms, db->modelSpaceId(), KxDb::kForWrite) != Kxen::eOk) return db;
    // Serves both kinds: an arc uses `a` as its centre with r, s and e, a line uses only `a` and
    // `b`.
    struct Orig {
        bool arc;
        KxGePoint3d a, b;
        double r, s, e;
    };
    std::vector<Orig> originals;
    originals.reserve(n);
    // The side grows with the square root of n, which keeps the density about level: 2,100 for
    // 10,000 entities and 20,100 for 1,000,000.
    const int span = static_cast<int>(std::sqrt(static_cast<double>(n))) * 20 + 100;
    // Takes over the entity: a refused one is deleted, an accepted one is closed if it is still
    // open for write.
    auto add = [&](KxDbEntity* e) {
        KxDbObjectId id;
        if (ms->appendKxDbEntity(id, e) != Kxen::eOk) {
            delete e;
            return;
        }
        if (e->isWriteEnabled()) e->close();
    };
    const double deg = 3.14159265358979323846 / 180;
    for (size_t i = 0; i < n; ++i) {
        // 0 to 9 gives a polyline, 10 to 39 a copy, 40 to 69 a line, 70 to 99 an arc. While there
        // is no original to copy, 10 to 39 falls through to a new line.
        unsigned kind = static_cast<unsigned>(rng() % 100);
        if (kind < 10) {
            auto* pl = new KxDbPolyline;
            std::vector<KxDbPolyline::Vertex> v;
            double x = grid(span), y = grid(span);
            int m = 3 + static_cast<int>(rng() % 3);
            for (int k = 0; k < m; ++k) {
                v.push_back({KxGePoint2d(x, y), (rng() % 4 == 0) ? 0.5 : 0.0, 0, 0});
                // Each step moves 1 to 5 units along one axis, so neighbouring vertices never
                // coincide.
                if (rng() % 2)
                    x += 1 + grid(5);
                else
                    y += 1 + grid(5);
            }
            pl->setVertices(std::move(v));
            add(pl);
        } else if (kind < 40 && !originals.empty()) {
            const Orig& o = originals[rng() % originals.size()];
            unsigned how = static_cast<unsigned>(rng() % 3);
            if (o.arc) {
                // Originals sweep 20 to 109 degrees, so a shift of 10 always overlaps, while one
                // of 30 overlaps only the sweeps above 30 and touches at exactly 30.
                double shift = how == 0 ? 0 : (how == 1 ? 10 : 30) * deg;
                add(new KxDbArc(o.a, o.r, o.s + shift, o.e + shift));
            } else {
                KxGeVector3d d = o.b - o.a;
                // Slides the copy along its own direction. For a line from x = 0 to 10, 0 gives a
                // duplicate, 0.5 gives 5 to 15, and 1.0 gives 10 to 20, which only touches.
                double t = how == 0 ? 0 : (how == 1 ? 0.5 : 1.0);
                KxGePoint3d a = o.a + d * t, b = o.b + d * t;
                if (rng() % 2) std::swap(a, b);
                add(new KxDbLine(a, b));
            }
        } else if (kind < 70) {
            KxGePoint3d a(grid(span), grid(span), 0);
            // At least 1 unit along x, so no line has zero length.
            KxGePoint3d b(a.x + 1 + grid(20), a.y + grid(3), 0);
            originals.push_back({false, a, b, 0, 0, 0});
            add(new KxDbLine(a, b));
        } else {
            KxGePoint3d c(grid(span), grid(span), 0);
            double r = 1 + grid(10);
            double s = grid(360) * deg, e = s + (20 + grid(90)) * deg;
            originals.push_back({true, c, c, r, s, e});
            add(new KxDbArc(c, r, s, e));
        }
    }
    ms->close();
    return db;
}

// n lines on one carrier, each overlapping the next ones, in random order and direction.
std::unique_ptr<KxDbDatabase> makeCollinearDrawing(size_t n, unsigned seed) {
    auto db = std::make_unique<KxDbDatabase>(true);
    std::mt19937_64 rng(seed);
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    // The fixed seed gives the same order on every call, so the runs with partial overlaps on and
    // off get equal drawings.
    std::shuffle(order.begin(), order.end(), rng);
    KxDbBlockTableRecord* ms = nullptr;
    if (kxdbOpenObject(ms, db->modelSpaceId(), KxDb::kForWrite) != Kxen::eOk) return db;
    for (size_t i : order) {
        KxGePoint3d a(static_cast<double>(i) * 0.5, 0, 0), b(static_cast<double>(i) * 0.5 + 10, 0, 0);
        if (rng() % 2) std::swap(a, b);
        auto* line = new KxDbLine(a, b);
        KxDbObjectId id;
        if (ms->appendKxDbEntity(id, line) != Kxen::eOk) {
            delete line;
            continue;
        }
        if (line->isWriteEnabled()) line->close();
    }
    ms->close();
    return db;
}

struct SortRecord {
    double key[8];
    uint64_t index;
};

double sortFloorMs(size_t n, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0, 1000);
    std::vector<SortRecord> recs(n);
    for (size_t i = 0; i < n; ++i) {
        // Rounding leaves about a thousand distinct values, so in large runs many records tie on
        // the first key and the comparison has to go on to later ones.
        for (double& k : recs[i].key) k = std::round(u(rng));
        recs[i].index = i;
    }
    auto t0 = std::chrono::steady_clock::now();
    std::sort(recs.begin(), recs.end(), [](const SortRecord& a, const SortRecord& b) {
        return std::lexicographical_compare(a.key, a.key + 8, b.key, b.key + 8);
    });
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(recs.data());
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double overkillMs(COverkillEngine& engine, std::unique_ptr<KxDbDatabase> db, uint32_t& deleted,
                  uint32_t& combined, size_t& before, size_t& after) {
    // The engine run needs this database as the current one; it is unset again before `db` is
    // destroyed on return.
    kxdbHostApplicationServices()->setWorkingDatabase(db.get());
    kx_name ss = {0, 0}, none = {0, 0};
    kxedSSAdd(nullptr, none, ss);
    {
        // Scoped so that model space is no longer open for read when the engine starts to change
        // it.
        KxDbObjectPointer<KxDbBlockTableRecord> ms(db->modelSpaceId(), KxDb::kForRead);
        for (KxDbObjectId id : ms->entityIds()) kxedSSAddId(ss, id);
    }
    int32_t len = 0;
    kxedSSLength(ss, &len);
    before = static_cast<size_t>(len);
    double ms = 0;
    {
        // Set up before the first clock reading and torn down after the second, so capturing the
        // output adds only what the engine's own printing costs.
        KxEdOutputCapture quiet;
        auto t0 = std::chrono::steady_clock::now();
        engine.start(ss);
        auto t1 = std::chrono::steady_clock::now();
        ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
    }
    deleted = engine.deletedCount;
    combined = engine.combinedCount;
    {
        KxDbObjectPointer<KxDbBlockTableRecord> msr(db->modelSpaceId(), KxDb::kForRead);
        after = msr->entityIds().size();
    }
    kxedSSFree(ss);
    kxdbHostApplicationServices()->setWorkingDatabase(nullptr);
    return ms;
}
}  // namespace

int main(int argc, char** argv) {
    size_t maxN = argc > 1 ? static_cast<size_t>(std::strtoull(argv[1], nullptr, 10)) : 1000000;
    COverkillEngine* engine = loadEngine();
    if (!engine) return 1;
    std::printf("%10s %12s %12s %8s %10s %10s %9s %9s\n", "entities", "overkill ms", "sort ms", "ratio",
                "deleted", "combined", "before", "after");
    double prevOk = 0, prevSort = 0;
    size_t prevN = 0;
    // The default limit gives 10,000, 100,000 and 1,000,000; a limit of 500,000 stops after
    // 100,000.
    for (size_t n = 10000; n <= maxN; n *= 10) {
        uint32_t deleted = 0, combined = 0;
        size_t before = 0, after = 0;
        // The engine deletes entities, so every run needs a newly built drawing.
        double ok = overkillMs(*engine, makeDrawing(n, 42), deleted, combined, before, after);
        double sort = sortFloorMs(n, 42);
        std::printf("%10zu %12.1f %12.1f %8.2f %10u %10u %9zu %9zu\n", n, ok, sort, ok / sort, deleted,
                    combined, before, after);
        if (prevN) {
            // The growth an n log n method would show: from 10,000 to 100,000 it is 10 * 5 / 4 =
            // 12.5.
            double nlogn = (static_cast<double>(n) * std::log2(static_cast<double>(n))) /
                           (static_cast<double>(prevN) * std::log2(static_cast<double>(prevN)));
            std::printf("           growth x%zu: overkill %.2f, sort %.2f, n log n %.2f\n", n / prevN,
                        ok / prevOk, sort / prevSort, nlogn);
        }
        prevOk = ok;
        prevSort = sort;
        prevN = n;
        std::fflush(stdout);
    }
    std::printf("\ncollinear overlapping lines on one carrier\n%10s %8s %12s %12s %8s %10s %10s %9s %9s\n",
                "lines", "partial", "overkill ms", "sort ms", "ratio", "deleted", "combined", "before",
                "after");
    for (size_t n : {static_cast<size_t>(200000), static_cast<size_t>(1000000)}) {
        // The sizes ascend, so the first one over the limit ends the table.
        if (n > maxN) break;
        for (bool partial : {true, false}) {
            engine->combinePartialOverlaps = partial;
            uint32_t deleted = 0, combined = 0;
            size_t before = 0, after = 0;
            double ok = overkillMs(*engine, makeCollinearDrawing(n, 7), deleted, combined, before, after);
            double sort = sortFloorMs(n, 7);
            std::printf("%10zu %8s %12.1f %12.1f %8.2f %10u %10u %9zu %9zu\n", n, partial ? "on" : "off", ok,
                        sort, ok / sort, deleted, combined, before, after);
            std::fflush(stdout);
        }
        // Puts the shared engine's setting back to on after the pass that turned it off.
        engine->combinePartialOverlaps = true;
    }
    return 0;
}
