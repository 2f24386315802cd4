// libFuzzer target for the DXF reader: any input either fails with a message or reads into a
// database whose saved form reads back again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dxf/KxDxfFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    KxDxfReadResult r = kxdxfReadBuffer(input, "fuzz.dxf");
    if (!r.database) {
        if (r.error.empty()) std::abort();  // a failure always says why
        return 0;
    }
    std::string out;
    KxString error;
    if (!kxdxfWriteString(*r.database, out, error)) std::abort();
    KxDxfReadResult again = kxdxfReadBuffer(out, "saved.dxf");
    if (!again.database) {
        std::fprintf(stderr, "the saved drawing does not read back: %s\n", again.error.toUtf8().c_str());
        std::abort();
    }
    return 0;
}
