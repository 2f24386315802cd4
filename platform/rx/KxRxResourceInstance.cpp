#include "rx/KxRxResourceInstance.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

// One parsed table. Tables are parsed once per library and language and live until the process
// ends, so instances can share them by plain pointer and copies cost nothing.
struct KxRxResourceInstance::Table {
    std::unordered_map<unsigned int, KxString> strings;
};

namespace {

struct ResourceState {
    std::mutex mutex;
    std::string language = "en";
    std::string dir;  // empty: "resources" beside the running executable
    // Key: "<dir>\n<lang>\n<table>"; a null entry remembers a table that could not be loaded.
    std::map<std::string, std::unique_ptr<KxRxResourceInstance::Table>> tables;
};

ResourceState& state() {
    static ResourceState s;
    return s;
}

std::string defaultResourceDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "resources";
    return (exe.parent_path() / "resources").string();
}

// "KxPurgeRes.dll" -> "KxPurgeRes"; any folder part of the name is dropped so that a library name
// can never point the loader outside the resource folder.
std::string tableNameOf(const wchar_t* libraryFileName) {
    std::filesystem::path p(kxutWideToUtf8(libraryFileName ? libraryFileName : L""));
    return p.filename().stem().string();
}

std::unique_ptr<KxRxResourceInstance::Table> parseTable(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    nlohmann::json j = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) return nullptr;
    auto table = std::make_unique<KxRxResourceInstance::Table>();
    for (const auto& [key, value] : j.items()) {
        if (!value.is_string() || key.empty() || key.size() > 9 ||
            key.find_first_not_of("0123456789") != std::string::npos)
            return nullptr;  // a table with a malformed entry is not trusted at all
        table->strings.emplace(static_cast<unsigned int>(std::stoul(key)),
                               KxString::fromUtf8(value.get<std::string>()));
    }
    return table;
}

constexpr const char* kEnglish = "en";

// The table of `language` (null: the current language).
const KxRxResourceInstance::Table* findTable(const std::string& tableName, const char* language) {
    ResourceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    const std::string lang = language ? language : s.language;
    // A language code names a folder: anything but a plain code ("en", "de", "pt-BR") loads nothing.
    if (tableName.empty() || lang.empty() ||
        lang.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") !=
            std::string::npos)
        return nullptr;
    if (s.dir.empty()) s.dir = defaultResourceDir();
    const std::string key = s.dir + '\n' + lang + '\n' + tableName;
    auto it = s.tables.find(key);
    if (it == s.tables.end())
        it = s.tables.emplace(key, parseTable(std::filesystem::path(s.dir) / lang / (tableName + ".json")))
                 .first;
    return it->second.get();
}

}  // namespace

KxRxResourceInstance::KxRxResourceInstance() = default;
KxRxResourceInstance::KxRxResourceInstance(const wchar_t* libraryFileName)
    : m_table(findTable(tableNameOf(libraryFileName), nullptr)),
      m_english(findTable(tableNameOf(libraryFileName), kEnglish)) {}
KxRxResourceInstance::KxRxResourceInstance(const wchar_t* libraryFileName, const wchar_t* language)
    : m_table(findTable(tableNameOf(libraryFileName), kxutWideToUtf8(language ? language : L"").c_str())),
      m_english(findTable(tableNameOf(libraryFileName), kEnglish)) {}
KxRxResourceInstance::~KxRxResourceInstance() = default;
KxRxResourceInstance::KxRxResourceInstance(const KxRxResourceInstance&) = default;
KxRxResourceInstance& KxRxResourceInstance::operator=(const KxRxResourceInstance&) = default;

const KxRxResourceInstance& KxRxResourceInstance::empty() {
    static const KxRxResourceInstance e;
    return e;
}

bool KxRxResourceInstance::isLoaded() const {
    return m_table != nullptr;
}

bool KxRxResourceInstance::tryLoadString(unsigned int id, KxString& out) const {
    for (const Table* table : {m_table, m_english}) {
        if (!table) continue;
        auto it = table->strings.find(id);
        if (it == table->strings.end()) continue;
        out = it->second;
        return true;
    }
    return false;
}

KxString KxRxResourceInstance::loadString(unsigned int id) const {
    KxString s;
    tryLoadString(id, s);
    return s;
}

KxString rcCoreMsg(unsigned int id) {
    return KxRxResourceInstance(L"core").loadString(id);
}

void kxrxSetLanguage(const wchar_t* code) {
    ResourceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.language = kxutWideToUtf8(code ? code : L"");
}

KxString kxrxLanguage() {
    ResourceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return KxString::fromUtf8(s.language);
}

void kxrxSetResourceDir(const char* path) {
    ResourceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.dir = path ? path : "";
}

std::string kxrxResourceDir() {
    ResourceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.dir.empty()) s.dir = defaultResourceDir();
    return s.dir;
}
