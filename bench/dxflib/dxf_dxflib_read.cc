// The comparison reader: dxflib reads a DXF file and calls back per entity; nothing is kept.
// dxf_dxflib_read IN.dxf  -> one JSON line with the seconds and the entities seen.
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace {
class Counter : public DL_CreationAdapter {
  public:
    long n = 0;
    void addLine(const DL_LineData&) override { ++n; }
    void addArc(const DL_ArcData&) override { ++n; }
    void addCircle(const DL_CircleData&) override { ++n; }
    void addPolyline(const DL_PolylineData&) override { ++n; }
    void addVertex(const DL_VertexData&) override {}
    void addText(const DL_TextData&) override { ++n; }
    void addMText(const DL_MTextData&) override { ++n; }
    void addInsert(const DL_InsertData&) override { ++n; }
    void addPoint(const DL_PointData&) override { ++n; }
    void addLayer(const DL_LayerData&) override {}
};
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dxf_dxflib_read IN.dxf\n");
        return 2;
    }
    auto t0 = std::chrono::steady_clock::now();
    Counter counter;
    DL_Dxf dxf;
    if (!dxf.in(argv[1], &counter)) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    auto t1 = std::chrono::steady_clock::now();
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("{\"read_s\": %.3f, \"entities\": %ld, \"peak_rss_kb\": %ld}\n",
                std::chrono::duration<double>(t1 - t0).count(), counter.n, ru.ru_maxrss);
    return 0;
}
