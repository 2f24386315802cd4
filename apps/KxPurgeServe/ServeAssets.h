#pragma once
#include <string>
#include <vector>

// The page's files, compiled in (see EmbedAssets.cmake).
struct KxServeAsset {
    const char* name;  // "index.html"
    std::string text;
};
const std::vector<KxServeAsset>& kxServeAssets();
