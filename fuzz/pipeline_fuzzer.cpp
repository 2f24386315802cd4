// libFuzzer target for the whole pipeline: read, clean with every command, save, read back, and a
// second round trip that must change nothing. Aborts (a finding) on any broken promise.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "KxFuzzPipeline.h"
#include "rx/KxRxDynamicLinker.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string work =
        (std::filesystem::temp_directory_path() / ("kx-pipeline-fuzz-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(work);
    std::string error;
    if (!kxfuzzPipelineSetUp(kxrxExecutableDir(), work, error)) {
        std::fprintf(stderr, "pipeline fuzzer: %s\n", error.c_str());
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string fault = kxfuzzRunPipeline(std::string(reinterpret_cast<const char*>(data), size));
    if (!fault.empty()) {
        std::fprintf(stderr, "pipeline fault: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
