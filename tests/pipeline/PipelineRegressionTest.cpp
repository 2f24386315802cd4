// Inputs the pipeline fuzzer kept: each runs through the whole pipeline (read, every cleaning
// command, save, read back, save again) without a fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "KxFuzzPipeline.h"
#include "KxTestSupport.h"

namespace {
class PipelineRegressions : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        s_ready = kxfuzzPipelineSetUp(kxtest::binDir(), kxtest::makeTempDir(), error);
        if (!s_ready) s_error = new std::string(error);
    }
    void SetUp() override {
        if (!s_ready) GTEST_SKIP() << "the purge module cannot be loaded: " << *s_error;
    }
    static bool s_ready;
    static std::string* s_error;
};
bool PipelineRegressions::s_ready = false;
std::string* PipelineRegressions::s_error = nullptr;
}  // namespace

TEST_F(PipelineRegressions, EveryKeptInputRunsThroughWithoutAFault) {
    const std::filesystem::path dir = kxtest::sourceDir() + "/fuzz/regressions";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kxfuzzRunPipeline(data), "");
    }
}
