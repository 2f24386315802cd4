// -PURGE All with nested purge against opening the drawing, on generated drawings of 10,000 and
// 100,000 block definitions (a third unused, in chains nested three deep), with 10,000 layers and
// 1,000 linetypes and text styles at full size, most of them unused. Everything scales with the
// block count, so the two runs show how the purge grows.
//
// The drawing is written as DXF first; "open" is reading that file, "purge" the whole command of
// the module (KxPurge.crx, loaded from beside this program as the shell loads it), output captured. Usage:
// purge_bench [max blocks] [longest chain]
//
// A second table times nested purge on a single unused chain of blocks, each inserting the next
// (one level freed per pass), at half and at the full chain length: the passes grow with the
// length and each pass walks the drawing, so this shows how nested purge grows with nesting depth.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/KxDbEntities.h"
#include "db/KxDbHostApplicationServices.h"
#include "dxf/KxDxfFile.h"
#include "ed/KxEdCommandLine.h"
#include "ed/KxEdCommandStack.h"
#include "ed/KxEdOutput.h"
#include "ed/KxSettings.h"
#include "rx/KxRxDynamicLinker.h"

namespace {
using Handler = void (*)();

// Loads the module as the shell does and finds its -PURGE command.
Handler loadPurgeCommand() {
    KxRxDynamicLinker* linker = kxrxDynamicLinker();
    if (!linker->loadModule(L"KxPurge.crx")) {
        std::fprintf(stderr, "cannot load KxPurge.crx: %s\n", linker->lastError().toUtf8().c_str());
        return nullptr;
    }
    KxEdCommand* cmd = kxedCommandStack()->lookupGlobalCmd(L"-PURGE");
    if (!cmd) std::fprintf(stderr, "KxPurge.crx has no -PURGE command\n");
    return cmd ? cmd->functionAddr() : nullptr;
}

// Records are linked as the DXF reader links them: the table's add() looks every new name up,
// and a miss scans the whole table, which would make building the drawing quadratic.
template <typename Table, typename Record>
std::vector<KxDbObjectId> addRecords(KxDbDatabase& db, const wchar_t* prefix, int n) {
    std::vector<KxDbObjectId> ids;
    Table* table = nullptr;
    db.getSymbolTable(table, KxDb::kForWrite);
    for (int i = 0; i < n; ++i) {
        auto* rec = new Record;
        rec->setName((prefix + std::to_wstring(i)).c_str());
        rec->setOwnerId(table->objectId());
        KxDbObjectId id;
        db.addKxDbObject(id, rec);
        table->addOwnedObject(id);
        if (auto* block = KxDbBlockTableRecord::cast(rec)) block->makeBlockBeginEnd();
        ids.push_back(id);
    }
    table->close();
    return ids;
}

void appendTo(KxDbObjectId blockId, KxDbEntity* e) {
    KxDbBlockTableRecord* btr = nullptr;
    kxdbOpenObject(btr, blockId, KxDb::kForWrite);
    btr->appendKxDbEntity(e);
    if (e->isWriteEnabled()) e->close();
    btr->close();
}

// Tenths of each table: the first is used by model space, the second only by unused blocks,
// the rest by nothing.
struct Sizes {
    int blocks, layers, linetypes, styles;
};

void buildDrawing(KxDbDatabase& db, const Sizes& n) {
    auto layers = addRecords<KxDbLayerTable, KxDbLayerTableRecord>(db, L"Layer", n.layers);
    auto linetypes = addRecords<KxDbLinetypeTable, KxDbLinetypeTableRecord>(db, L"Ltype", n.linetypes);
    auto styles = addRecords<KxDbTextStyleTable, KxDbTextStyleTableRecord>(db, L"Style", n.styles);
    auto blocks = addRecords<KxDbBlockTable, KxDbBlockTableRecord>(db, L"Block", n.blocks);
    const int tenthL = std::max(1, n.layers / 10), tenthT = std::max(1, n.linetypes / 10);
    const int tenthS = std::max(1, n.styles / 10);
    const int unusedFrom = n.blocks - n.blocks / 3;  // the last third: chains top > mid > bottom
    for (int i = 0; i < n.blocks; ++i) {
        bool used = i < unusedFrom;
        auto* line = new KxDbLine(KxGePoint3d(0, 0, 0), KxGePoint3d(1, 0, 0));
        line->setLayer(layers[static_cast<size_t>((used ? 0 : tenthL) + i % tenthL)]);
        line->setLinetype(linetypes[static_cast<size_t>((used ? 0 : tenthT) + i % tenthT)]);
        appendTo(blocks[static_cast<size_t>(i)], line);
        if (used) {
            appendTo(db.modelSpaceId(),
                     new KxDbBlockReference(KxGePoint3d(i, 0, 0), blocks[static_cast<size_t>(i)]));
        } else if ((i - unusedFrom) % 3 != 2 && i + 1 < n.blocks) {
            appendTo(blocks[static_cast<size_t>(i)],
                     new KxDbBlockReference(KxGePoint3d(0, 0, 0), blocks[static_cast<size_t>(i + 1)]));
        }
    }
    for (int i = 0; i < tenthS; ++i) {
        auto* text = new KxDbText(KxGePoint3d(0, i, 0), L"Note");
        text->setTextStyle(styles[static_cast<size_t>(i)]);
        appendTo(db.modelSpaceId(), text);
    }
}

// A chain of unused blocks: Chain0 inserts Chain1, which inserts Chain2, ...; nothing inserts Chain0.
void buildChain(KxDbDatabase& db, int length) {
    auto blocks = addRecords<KxDbBlockTable, KxDbBlockTableRecord>(db, L"Chain", length);
    for (int i = 0; i + 1 < length; ++i)
        appendTo(blocks[static_cast<size_t>(i)],
                 new KxDbBlockReference(KxGePoint3d(0, 0, 0), blocks[static_cast<size_t>(i + 1)]));
    appendTo(db.modelSpaceId(), new KxDbLine(KxGePoint3d(0, 0, 0), KxGePoint3d(1, 0, 0)));
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Figures {
    double open = 0, purge = 0;
    size_t before = 0, after = 0;
};

bool runOnce(Handler purge, const Sizes& n, const std::string& dir, Figures& f) {
    std::string path = dir + "/purge_bench_" + std::to_string(n.blocks) + ".dxf";
    {
        KxDbDatabase db;
        buildDrawing(db, n);
        KxString error;
        if (!kxdxfWriteFile(db, path, error)) {
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.toUtf8().c_str());
            return false;
        }
    }
    auto t0 = std::chrono::steady_clock::now();
    KxDxfReadResult read = kxdxfReadFile(path);
    f.open = seconds(t0);
    std::filesystem::remove(path);
    if (!read.database) {
        std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), read.error.toUtf8().c_str());
        return false;
    }
    KxDbDatabase* db = read.database.get();
    kxdbHostApplicationServices()->setWorkingDatabase(db);
    f.before = db->numObjects();
    {
        KxEdOutputCapture quiet;
        KxEdScriptedInput input({L"_All", L"", L"_No"});
        t0 = std::chrono::steady_clock::now();
        purge();
        f.purge = seconds(t0);
    }
    size_t live = 0;
    db->forEachId([&](KxDbObjectId id) { live += id.isErased() ? 0 : 1; });
    f.after = live;
    kxdbHostApplicationServices()->setWorkingDatabase(nullptr);
    return true;
}
// Nested -PURGE All of a chain, in memory (no file): seconds, and the blocks left (0 expected).
bool runChain(Handler purge, int length, double& secs, size_t& left) {
    KxDbDatabase db;
    buildChain(db, length);
    kxdbHostApplicationServices()->setWorkingDatabase(&db);
    {
        KxEdOutputCapture quiet;
        KxEdScriptedInput input({L"_All", L"", L"_No"});
        auto t0 = std::chrono::steady_clock::now();
        purge();
        secs = seconds(t0);
    }
    left = 0;
    KxDbObjectPointer<KxDbBlockTable> table(db.blockTableId(), KxDb::kForRead);
    if (table)
        for (KxDbObjectId id : table->recordIds()) left += id.isErased() ? 0 : 1;
    kxdbHostApplicationServices()->setWorkingDatabase(nullptr);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    int maxBlocks = argc > 1 ? std::atoi(argv[1]) : 100000;
    int longestChain = argc > 2 ? std::atoi(argv[2]) : 4000;
    Handler purge = loadPurgeCommand();
    if (!purge) return 1;

    std::string dir = std::filesystem::temp_directory_path() / ("purge_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    kxedSetSettingsDir(dir);
    std::ofstream(dir + "/product.json") << R"({"EnablePurgeSettings": 1})";
    kxedSetProductSettingsFile(dir + "/product.json");
    Settings::write().roaming(L"").setUInt32(L"NestedPurge", 1);

    std::printf("%9s %8s %7s %7s | %9s %9s %6s | %9s %9s\n", "blocks", "layers", "ltypes", "styles", "open s",
                "purge s", "ratio", "objects", "left");
    std::vector<Figures> runs;
    for (int blocks = maxBlocks / 10; blocks <= maxBlocks; blocks *= 10) {
        Sizes n{blocks, std::max(20, blocks / 10), std::max(20, blocks / 100), std::max(20, blocks / 100)};
        Figures f;
        if (!runOnce(purge, n, dir, f)) return 1;
        std::printf("%9d %8d %7d %7d | %9.3f %9.3f %6.2f | %9zu %9zu\n", n.blocks, n.layers, n.linetypes,
                    n.styles, f.open, f.purge, f.purge / f.open, f.before, f.after);
        runs.push_back(f);
    }
    if (runs.size() == 2)
        std::printf("growth for 10x the drawing: open %.1fx, purge %.1fx\n", runs[1].open / runs[0].open,
                    runs[1].purge / runs[0].purge);

    std::printf("\n%9s | %9s %12s\n", "chain", "purge s", "blocks left");
    double previous = 0;
    for (int length : {longestChain / 2, longestChain}) {
        double secs = 0;
        size_t left = 0;
        if (!runChain(purge, length, secs, left)) return 1;
        std::printf("%9d | %9.3f %12zu\n", length, secs, left);
        if (previous > 0) std::printf("growth for 2x the chain: purge %.1fx\n", secs / previous);
        previous = secs;
    }
    std::filesystem::remove_all(dir);
    return 0;
}
