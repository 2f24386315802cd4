// Inputs the fuzzer found troublesome: each either fails with a message or reads, and then what is
// saved reads back again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "KxTestSupport.h"
#include "dxf/KxDxfFile.h"

TEST(DxfFuzzRegressions, EveryInputFailsCleanlyOrSavesReadably) {
    const std::filesystem::path dir = kxtest::sourceDir() + "/fuzz/regressions";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        KxDxfReadResult r = kxdxfReadBuffer(data, "input.dxf");
        if (!r.database) {
            EXPECT_FALSE(r.error.empty());
            continue;
        }
        std::string saved;
        KxString error;
        ASSERT_TRUE(kxdxfWriteString(*r.database, saved, error)) << error.toUtf8();
        KxDxfReadResult again = kxdxfReadBuffer(saved, "saved.dxf");
        EXPECT_NE(again.database, nullptr) << again.error.toUtf8();
    }
    EXPECT_GT(files, 0);
}
