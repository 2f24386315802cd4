// A big drawing's entities are written by several threads: the text must be the one a single
// writer makes, whatever the number of threads, in memory and in a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DxfMixedEntities.h"
#include "DxfSaveInChild.h"
#include "DxfTestFiles.h"
#include "KxTestSupport.h"
#include "db/KxDbDictionary.h"
#include "dxf/KxDxfFile.h"

using namespace kxdxftest;

namespace {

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

TEST(DxfParallelSave, ClassesAreCountedOverEveryObject) {
    // Objects of a type a new drawing declares in CLASSES, enough that they are counted on several
    // threads, among others that do not count.
    KxDbDatabase db(true);
    for (int k = 0; k < 90000; ++k) {
        KxDbObject* obj = k % 3 ? static_cast<KxDbObject*>(new KxDbPlaceHolder) : new KxDbXrecord;
        KxDbObjectId id;
        ASSERT_EQ(db.addKxDbObject(id, obj), Kxen::eOk);
    }
    size_t placeholders = 0;
    db.forEachId(
        [&](KxDbObjectId id) { placeholders += KxDbPlaceHolder::cast(id.stub()->object) != nullptr; });
    const std::string one = written(db, 1);
    const size_t decl = one.find("\nACDBPLACEHOLDER\n");
    ASSERT_NE(decl, std::string::npos);
    const size_t count = one.find(" 91\n", decl);
    ASSERT_NE(count, std::string::npos);
    EXPECT_EQ(std::stoul(one.substr(count + 4, 12)), placeholders);
    EXPECT_TRUE(written(db, 4) == one);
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
