// A big drawing's entities are written by several threads: the text must be the one a single
// writer makes, whatever the number of threads, in memory and in a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DxfSaveInChild.h"
#include "DxfTestFiles.h"
#include "KxTestSupport.h"
#include "dxf/KxDxfFile.h"

using namespace kxdxftest;

namespace {

std::string hex(int v) {
    std::ostringstream h;
    h << std::hex << std::uppercase << v;
    return h.str();
}

// Entities of every way a writer handles them, in turn: plain lines on two layers, text that is no
// ASCII, old-style polylines with their vertices, a class the host does not know (kept as tags),
// entities in paper space, a layer name the file lacks (kept as read), properties kept aside.
std::string mixedEntities(int count) {
    std::string body;
    int h = 0x1000;
    for (int k = 0; k < count; ++k) {
        const std::string x = std::to_string(k % 997) + ".25";
        switch (k % 7) {
            case 0:
                body += line(hex(h++), k % 2 ? "WALLS" : "0");
                break;
            case 1:
                body += groups({{0, "TEXT"},
                                {5, hex(h++)},
                                {330, "1F"},
                                {100, "AcDbEntity"},
                                {8, "WALLS"},
                                {100, "AcDbText"},
                                {10, x},
                                {20, "2.0"},
                                {30, "0.0"},
                                {40, "2.5"},
                                {1,
                                 "Gr\xC3\xB6\xC3\x9F"
                                 "e " +
                                     std::to_string(k)},
                                {100, "AcDbText"}});
                break;
            case 2: {
                const std::string polyline = hex(h++);
                body += groups({{0, "POLYLINE"},
                                {5, polyline},
                                {330, "1F"},
                                {100, "AcDbEntity"},
                                {8, "0"},
                                {100, "AcDb2dPolyline"},
                                {66, "1"},
                                {10, "0.0"},
                                {20, "0.0"},
                                {30, "0.0"}});
                for (int v = 0; v < 2; ++v)
                    body += groups({{0, "VERTEX"},
                                    {5, hex(h++)},
                                    {330, polyline},
                                    {100, "AcDbEntity"},
                                    {8, "0"},
                                    {100, "AcDbVertex"},
                                    {100, "AcDb2dVertex"},
                                    {10, x},
                                    {20, std::to_string(v)},
                                    {30, "0.0"}});
                body +=
                    groups({{0, "SEQEND"}, {5, hex(h++)}, {330, polyline}, {100, "AcDbEntity"}, {8, "0"}});
                break;
            }
            case 3:
                body += groups({{0, "KXTHING"},
                                {5, hex(h++)},
                                {330, "1F"},
                                {100, "AcDbEntity"},
                                {8, "WALLS"},
                                {100, "KxThing"},
                                {70, std::to_string(k)},
                                {40, x}});
                break;
            case 4:
                body += groups({{0, "LINE"},
                                {5, hex(h++)},
                                {330, "1B"},
                                {100, "AcDbEntity"},
                                {67, "1"},
                                {8, "0"},
                                {100, "AcDbLine"},
                                {10, x},
                                {20, "0.0"},
                                {30, "0.0"},
                                {11, "1.0"},
                                {21, "1.0"},
                                {31, "0.0"}});
                break;
            case 5:
                body += line(hex(h++), "NOT_IN_THE_FILE");
                break;
            default:
                body += groups({{0, "LINE"},
                                {5, hex(h++)},
                                {330, "1F"},
                                {100, "AcDbEntity"},
                                {8, "WALLS"},
                                {62, "3"},
                                {48, "2.5"},
                                {420, "255"},
                                {100, "AcDbLine"},
                                {39, "4.0"},
                                {10, x},
                                {20, "0.0"},
                                {30, "0.0"},
                                {11, "1.0"},
                                {21, "1.0"},
                                {31, "0.0"},
                                {210, "1.0"},
                                {220, "0.0"},
                                {230, "0.0"}});
                break;
        }
    }
    return body;
}

std::string written(const KxDbDatabase& db, unsigned threads) {
    kxdxfSetThreads(threads);
    std::string text;
    KxString error;
    EXPECT_TRUE(kxdxfWriteString(db, text, error)) << error.toUtf8();
    kxdxfSetThreads(0);
    return text;
}

TEST(DxfParallelSave, TheTextDoesNotDependOnTheThreads) {
    KxDxfReadResult r = kxdxfReadBuffer(drawing(mixedEntities(12000)), "mixed.dxf");
    ASSERT_NE(r.database, nullptr) << r.error.toUtf8();
    const std::string one = written(*r.database, 1);
    ASSERT_NE(one.find("KXTHING"), std::string::npos);
    ASSERT_NE(one.find("NOT_IN_THE_FILE"), std::string::npos);
    for (unsigned threads : {2u, 3u, 4u}) {
        SCOPED_TRACE(threads);
        const std::string many = written(*r.database, threads);
        ASSERT_EQ(many.size(), one.size());
        EXPECT_TRUE(many == one) << "first difference at byte "
                                 << std::mismatch(one.begin(), one.end(), many.begin()).first - one.begin();
    }
    // Through a file: the pieces go to it in order.
    kxdxfSetThreads(4);
    const std::string path = kxtest::makeTempDir() + "/mixed.dxf";
    KxString error;
    ASSERT_TRUE(kxdxfWriteFile(*r.database, path, error)) << error.toUtf8();
    kxdxfSetThreads(0);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream saved;
    saved << in.rdbuf();
    EXPECT_TRUE(saved.str() == one);
}

TEST(DxfParallelSave, AFileThatFillsUpWhileThreadsWriteLeavesTheTargetAlone) {
    KxDxfReadResult r = kxdxfReadBuffer(drawing(mixedEntities(12000)), "mixed.dxf");
    ASSERT_NE(r.database, nullptr) << r.error.toUtf8();
    const std::string dir = kxtest::makeTempDir();
    const std::string path = dir + "/out.dxf";
    std::ofstream(path) << "old content";
    // Past the first piece handed to the file, while later pieces are still being written.
    kxdxfSetThreads(4);
    const std::string error = saveWithFileSizeLimit(*r.database, path, (3u << 20) / 2);
    kxdxfSetThreads(0);
    EXPECT_NE(error.find("cannot write " + path), std::string::npos) << error;
    std::ifstream in(path);
    std::string old;
    std::getline(in, old);
    EXPECT_EQ(old, "old content");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
              1);
}

}  // namespace
