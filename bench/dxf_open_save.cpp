// Opens a DXF drawing and saves it again, timing both: dxf_open_save IN.dxf OUT.dxf
// Prints one JSON line: seconds to open, seconds to save, objects, peak memory.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "dxf/KxDxfFile.h"

namespace {
// Resident memory now, in bytes.
long residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dxf_open_save IN.dxf OUT.dxf\n");
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    long before = residentBytes();
    auto t0 = Clock::now();
    KxDxfReadResult r = kxdxfReadFile(argv[1]);
    auto t1 = Clock::now();
    long dbBytes = residentBytes() - before;  // the file's mapping is gone by now
    if (!r.database) {
        std::fprintf(stderr, "%s\n", r.error.toUtf8().c_str());
        return 1;
    }
    for (const KxString& w : r.warnings) std::fprintf(stderr, "warning: %s\n", w.toUtf8().c_str());
    KxString error;
    if (!kxdxfWriteFile(*r.database, argv[2], error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().c_str());
        return 1;
    }
    auto t2 = Clock::now();
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    std::printf(
        "{\"open_s\": %.3f, \"save_s\": %.3f, \"objects\": %zu, \"db_bytes\": %ld, \"peak_rss_kb\": %ld}\n",
        std::chrono::duration<double>(t1 - t0).count(), std::chrono::duration<double>(t2 - t1).count(),
        r.database->numObjects(), dbBytes, ru.ru_maxrss);
    return 0;
}
