#include "dxf/KxDxfNames.h"

namespace {
struct NamePair {
    std::string_view file, host;
};
// Only the names the system spells its own way; every other name is the same in both.
constexpr NamePair kNames[] = {
    {"ACAD_MLEADERSTYLE", "KXEN_MLEADERSTYLE"},
};
}  // namespace

std::string_view kxdxfHostName(std::string_view fileName) {
    if (fileName.size() < 5 || fileName[0] != 'A') return fileName;
    for (const NamePair& n : kNames)
        if (n.file == fileName) return n.host;
    return fileName;
}

std::string_view kxdxfFileName(std::string_view hostName) {
    if (hostName.size() < 5 || hostName[0] != 'K') return hostName;
    for (const NamePair& n : kNames)
        if (n.host == hostName) return n.file;
    return hostName;
}
