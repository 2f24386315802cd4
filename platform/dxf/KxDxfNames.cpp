#include "dxf/KxDxfNames.h"

namespace {
struct NamePair {
    std::string_view file, host;
};
constexpr NamePair kNames[] = {
    {"ACAD_GROUP", "KXEN_GROUP"},
    {"ACAD_MLINESTYLE", "KXEN_MLINESTYLE"},
    {"ACAD_MLEADERSTYLE", "KXEN_MLEADERSTYLE"},
    {"ACAD_LAYOUT", "KXEN_LAYOUT"},
    {"ACAD_PLOTSETTINGS", "KXEN_PLOTSETTINGS"},
    {"ACAD_PLOTSTYLENAME", "KXEN_PLOTSTYLENAME"},
    {"ACAD_MATERIAL", "KXEN_MATERIAL"},
    {"ACAD_VISUALSTYLE", "KXEN_VISUALSTYLE"},
    {"ACAD_TABLESTYLE", "KXEN_TABLESTYLE"},
    {"ACAD_SCALELIST", "KXEN_SCALELIST"},
    {"ACAD_COLOR", "KXEN_COLOR"},
    {"ACAD_DETAILVIEWSTYLE", "KXEN_DETAILVIEWSTYLE"},
    {"ACAD_SECTIONVIEWSTYLE", "KXEN_SECTIONVIEWSTYLE"},
    {"ACAD_IMAGE_DICT", "KXEN_IMAGE_DICT"},
    {"ACAD_IMAGE_VARS", "KXEN_IMAGE_VARS"},
    {"ACAD_DGNLINESTYLECOMP", "KXEN_DGNLINESTYLECOMP"},
    {"ACAD_FIELDLIST", "KXEN_FIELDLIST"},
    {"ACAD_WIPEOUT_VARS", "KXEN_WIPEOUT_VARS"},
    {"ACAD_CIP_PREVIOUS_PRODUCT_INFO", "KXEN_CIP_PREVIOUS_PRODUCT_INFO"},
    {"ACAD_ASSOCNETWORK", "KXEN_ASSOCNETWORK"},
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
