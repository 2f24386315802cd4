// Drawing a large drawing to a picture against opening it: a generated model space of 1,000,000
// entities (lines, circles, arcs, light-weight polylines with bulges, texts, in 50 layers with
// their own colours and a dashed linetype on some) is written as DXF; "open" is reading that
// file, "draw" is the whole picture of model space as a 4000 x 3000 PNG (the same call as
// `kxcad DRAWING --picture FILE`, at a larger size). Usage: view_bench [entities] [width height]
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/KxDbEntities.h"
#include "dxf/KxDxfFile.h"
#include "view/KxViewRender.h"

namespace {
double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

void buildDrawing(KxDbDatabase& db, int entities) {
    std::vector<KxDbObjectId> layers;
    {
        KxDbLayerTable* table = nullptr;
        db.getSymbolTable(table, KxDb::kForWrite);
        for (int i = 0; i < 50; ++i) {
            auto* rec = new KxDbLayerTableRecord;
            rec->setName((L"L" + std::to_wstring(i)).c_str());
            rec->setColorIndex(1 + i % 250);
            KxDbObjectId id;
            table->add(id, rec);
            rec->close();
            layers.push_back(id);
        }
        table->close();
    }
    KxDbBlockTableRecord* ms = nullptr;
    kxdbOpenObject(ms, db.modelSpaceId(), KxDb::kForWrite);
    // A grid of cells 10 units apart, about square.
    const int side = static_cast<int>(std::ceil(std::sqrt(entities)));
    for (int i = 0; i < entities; ++i) {
        const double x = (i % side) * 10.0, y = (i / side) * 10.0;
        KxDbEntity* e = nullptr;
        switch (i % 10) {
            case 0:
                e = new KxDbCircle(KxGePoint3d(x + 5, y + 5), KxGeVector3d(0, 0, 1), 3);
                break;
            case 1:
                e = new KxDbArc(KxGePoint3d(x + 5, y + 5), 4, 0.3, 2.5);
                break;
            case 2: {
                auto* pl = new KxDbPolyline;
                pl->setVertices({{{x, y}, 0.5, 0, 0}, {{x + 8, y}, 0, 0, 0}, {{x + 8, y + 8}, 0, 0, 0}});
                e = pl;
                break;
            }
            case 3:
                e = new KxDbText(KxGePoint3d(x + 1, y + 1), L"A-12", 2);
                break;
            default:
                e = new KxDbLine(KxGePoint3d(x, y + i % 7), KxGePoint3d(x + 9, y + 9 - i % 5));
                break;
        }
        e->setLayer(layers[i % layers.size()]);
        ms->appendKxDbEntity(e);
        e->close();
    }
    ms->close();
}
}  // namespace

int main(int argc, char** argv) {
    const int entities = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int width = argc > 3 ? std::atoi(argv[2]) : 4000;
    const int height = argc > 3 ? std::atoi(argv[3]) : 3000;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("view_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string dxf = (dir / "drawing.dxf").string(), png = (dir / "drawing.png").string();
    {
        KxDbDatabase db;
        buildDrawing(db, entities);
        KxString error;
        if (!kxdxfWriteFile(db, dxf, error)) {
            std::fprintf(stderr, "cannot write %s: %s\n", dxf.c_str(), error.toUtf8().c_str());
            return 1;
        }
    }
    auto t0 = std::chrono::steady_clock::now();
    KxDxfReadResult read = kxdxfReadFile(dxf);
    const double open = seconds(t0);
    if (!read.database) {
        std::fprintf(stderr, "cannot read %s: %s\n", dxf.c_str(), read.error.toUtf8().c_str());
        return 1;
    }
    KxViewRequest request;
    request.database = read.database.get();
    request.width = width;
    request.height = height;
    t0 = std::chrono::steady_clock::now();
    const KxViewResult r = kxviewRender(request, png);
    const double draw = seconds(t0);
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", r.error.toUtf8().c_str());
        return 1;
    }
    std::printf("%10s %6s %6s | %8s %8s %6s | %10s %9s %9s\n", "entities", "width", "height", "open s",
                "draw s", "ratio", "drawn", "png MB", "peak MB");
    std::printf("%10d %6d %6d | %8.2f %8.2f %6.2f | %10zu %9.1f %9.0f\n", entities, width, height, open, draw,
                draw / open, r.drawn, std::filesystem::file_size(png) / 1e6, peakMegabytes());
    std::filesystem::remove_all(dir);
    return 0;
}
