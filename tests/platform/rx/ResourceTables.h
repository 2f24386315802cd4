#pragma once
// Reading the shipped text tables from the source tree, for the consistency tests.
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "KxTestSupport.h"
#include "rx/KxString.h"

namespace kxtest {
using Table = std::map<unsigned, std::wstring>;

inline std::filesystem::path resourceSourceDir() {
    return std::filesystem::path(sourceDir()) / "resources";
}

// False when the table is missing, does not parse, or holds anything but "number": "text".
inline bool loadTable(const std::string& lang, const std::string& name, Table& out) {
    out.clear();
    std::ifstream in(resourceSourceDir() / lang / (name + ".json"), std::ios::binary);
    if (!in) return false;
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) return false;
    for (const auto& [key, value] : j.items()) {
        if (!value.is_string() || key.empty() || key.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out[static_cast<unsigned>(std::stoul(key))] = kxutUtf8ToWide(value.get<std::string>());
    }
    return true;
}

// Every language folder of resources/, English first: a new language is checked as soon as its
// folder exists.
inline std::vector<std::string> shippedLanguages() {
    std::set<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(resourceSourceDir()))
        if (entry.is_directory() && entry.path().filename() != "en")
            others.insert(entry.path().filename().string());
    std::vector<std::string> out = {"en"};
    out.insert(out.end(), others.begin(), others.end());
    return out;
}

// Every table English has ("core", "KxPurgeRes", ...), by name without ".json".
inline std::vector<std::string> shippedTables() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(resourceSourceDir() / "en"))
        if (entry.path().extension() == ".json") names.insert(entry.path().stem().string());
    return {names.begin(), names.end()};
}
}  // namespace kxtest
