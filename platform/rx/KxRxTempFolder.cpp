/*
 * Creates a folder with mkdtemp, which fills in the six X of the pattern in place, and removes it
 * recursively on destruction, ignoring file-system errors.
 */
#include "rx/KxRxTempFolder.h"

#include <stdlib.h>

#include <filesystem>

KxRxTempFolder::KxRxTempFolder(const char* prefix) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    std::string pattern = (ec ? std::filesystem::path("/tmp") : base).string() + "/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data())) m_path = pattern;
}

KxRxTempFolder::~KxRxTempFolder() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
}
