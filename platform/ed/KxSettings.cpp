#include "ed/KxSettings.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

#include "ed/KxEdOutput.h"
#include "rx/KxRxDynamicLinker.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace Settings {

enum class RootKind { kRoaming, kProfile, kProduct, kUserProduct };

// The settings files and what was read from them.
class Store {
  public:
    static Store& get() {
        static Store* s = new Store;  // used until process exit
        return *s;
    }

    std::string dir;
    std::string productFile;
    std::string profile = "Default";

    // The user file's contents; null when the file could not be read (then it is never written).
    const json* user() {
        loadUser();
        return m_userBroken ? nullptr : &m_user;
    }
    const json& product() {
        if (!m_productLoaded) {
            m_productLoaded = true;
            m_product = readFile(productPath(), true);
            if (!m_product.is_object()) m_product = json::object();
        }
        return m_product;
    }

    // Applies `change` to the user file as it now stands on disk and writes it back through a
    // temporary file. False when the file cannot be read (it is then left alone) or written.
    bool modify(const std::function<void(json&)>& change) {
        loadUser();
        if (m_userBroken) return false;
        // Re-read so that what another session wrote since is kept.
        json current = readFile(userPath(), false);
        if (current.is_discarded()) {
            m_userBroken = true;
            return false;
        }
        if (!current.is_object()) current = json::object();
        change(current);
        std::error_code ec;
        fs::create_directories(fs::path(userPath()).parent_path(), ec);
        std::string tmp = userPath() + ".tmp-" + std::to_string(getpid());
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out << current.dump(2) << '\n';
            out.flush();
            if (!out) {
                fs::remove(tmp, ec);
                reportOnce(userPath(), "cannot be written");
                return false;
            }
        }
        fs::rename(tmp, userPath(), ec);
        if (ec) {
            fs::remove(tmp, ec);
            reportOnce(userPath(), "cannot be written");
            return false;
        }
        m_user = std::move(current);
        return true;
    }

    void reset() {
        m_userLoaded = m_productLoaded = m_userBroken = false;
        m_user = json::object();
        m_product = json::object();
    }

    std::string userPath() const { return (fs::path(settingsDir()) / "settings.json").string(); }
    std::string settingsDir() const {
        if (!dir.empty()) return dir;
        if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
            return (fs::path(xdg) / "kxcad").string();
        if (const char* home = std::getenv("HOME"); home && *home)
            return (fs::path(home) / ".config" / "kxcad").string();
        return ".kxcad";
    }
    std::string productPath() const {
        return productFile.empty() ? kxrxExecutableDir() + "/settings/product.json" : productFile;
    }

  private:
    void loadUser() {
        if (m_userLoaded) return;
        m_userLoaded = true;
        json j = readFile(userPath(), true);
        if (j.is_discarded()) {
            m_userBroken = true;
            m_user = json::object();
        } else {
            m_user = j.is_object() ? std::move(j) : json::object();
        }
    }

    // The file's JSON object; an empty object when the file does not exist; a discarded value (after
    // one report) when it exists but cannot be read or is not a JSON object.
    json readFile(const std::string& path, bool report) {
        std::error_code ec;
        if (!fs::exists(path, ec)) return json::object();
        std::ifstream in(path, std::ios::binary);
        std::stringstream buf;
        if (in) buf << in.rdbuf();
        json j = in ? json::parse(buf.str(), nullptr, false) : json(json::value_t::discarded);
        if (j.is_discarded() || !j.is_object()) {
            if (report)
                reportOnce(path, "cannot be read; its settings are not used and the file is left as it is");
            return json(json::value_t::discarded);
        }
        return j;
    }

    void reportOnce(const std::string& path, const char* what) {
        if (!m_reported.insert(path + what).second) return;
        kxedPrintError(L"warning: settings file " + KxString::fromUtf8(path) + L" " +
                       KxString::fromUtf8(what));
    }

    bool m_userLoaded = false, m_productLoaded = false, m_userBroken = false;
    json m_user = json::object();
    json m_product = json::object();
    std::set<std::string> m_reported;
};

struct Container::Impl {
    RootKind root;
    std::vector<std::string> path;
    bool write;
    const json* fixed = nullptr;  // product settings: the source object itself
};

namespace {
std::vector<std::string> splitPath(const wchar_t* path) {
    std::vector<std::string> parts;
    if (!path) return parts;
    std::string s = kxutWideToUtf8(path);
    std::string part;
    for (char c : s) {
        if (c == '\\' || c == '/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// The JSON pointer of a container in the user file.
std::vector<std::string> userPrefix(RootKind root) {
    switch (root) {
        case RootKind::kRoaming:
            return {"roaming"};
        case RootKind::kProfile:
            return {"profiles", Store::get().profile};
        case RootKind::kUserProduct:
            return {"product"};
        case RootKind::kProduct:
            return {};
    }
    return {};
}

const json* walk(const json* node, const std::vector<std::string>& parts) {
    for (const std::string& p : parts) {
        if (!node || !node->is_object()) return nullptr;
        auto it = node->find(p);
        if (it == node->end()) return nullptr;
        node = &*it;
    }
    return node && node->is_object() ? node : nullptr;
}

json& walkCreate(json& node, const std::vector<std::string>& parts) {
    json* n = &node;
    for (const std::string& p : parts) {
        if (!n->contains(p) || !(*n)[p].is_object()) (*n)[p] = json::object();
        n = &(*n)[p];
    }
    return *n;
}
}  // namespace

Container::Container() = default;
Container::~Container() = default;
Container::Container(const Container&) = default;
Container& Container::operator=(const Container&) = default;
Container::Container(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}

namespace {
const json* resolve(const Container::Impl& c) {
    if (c.root == RootKind::kProduct) return walk(c.fixed, c.path);
    const json* user = Store::get().user();
    if (!user) return nullptr;
    std::vector<std::string> full = userPrefix(c.root);
    full.insert(full.end(), c.path.begin(), c.path.end());
    return walk(user, full);
}

bool store(const Container::Impl& c, const wchar_t* key, json value) {
    if (!c.write || c.root == RootKind::kProduct || !key || !*key) return false;
    std::vector<std::string> full = userPrefix(c.root);
    full.insert(full.end(), c.path.begin(), c.path.end());
    std::string k = kxutWideToUtf8(key);
    return Store::get().modify([&](json& root) { walkCreate(root, full)[k] = value; });
}
}  // namespace

bool Container::good() const {
    if (!m_impl) return false;
    if (m_impl->write) return m_impl->root != RootKind::kProduct && Store::get().user() != nullptr;
    return resolve(*m_impl) != nullptr;
}

uint32_t Container::getUInt32(const wchar_t* key, uint32_t defaultValue) const {
    if (!m_impl || !key) return defaultValue;
    const json* node = resolve(*m_impl);
    if (!node) return defaultValue;
    auto it = node->find(kxutWideToUtf8(key));
    if (it == node->end()) return defaultValue;
    if (it->is_number_unsigned() && it->get<uint64_t>() <= UINT32_MAX)
        return static_cast<uint32_t>(it->get<uint64_t>());
    if (it->is_number_integer() && it->get<int64_t>() >= 0 && it->get<int64_t>() <= UINT32_MAX)
        return static_cast<uint32_t>(it->get<int64_t>());
    if (it->is_boolean()) return it->get<bool>() ? 1u : 0u;
    return defaultValue;
}

KxString Container::getString(const wchar_t* key, const wchar_t* defaultValue) const {
    KxString def = defaultValue ? defaultValue : L"";
    if (!m_impl || !key) return def;
    const json* node = resolve(*m_impl);
    if (!node) return def;
    auto it = node->find(kxutWideToUtf8(key));
    if (it == node->end() || !it->is_string()) return def;
    return KxString::fromUtf8(it->get<std::string>());
}

bool Container::setUInt32(const wchar_t* key, uint32_t value) {
    return m_impl && store(*m_impl, key, json(value));
}

bool Container::setString(const wchar_t* key, const wchar_t* value) {
    return m_impl && store(*m_impl, key, json(kxutWideToUtf8(value ? value : L"")));
}

Roots Roots::read() {
    return Roots(false);
}
Roots Roots::write() {
    return Roots(true);
}

Container Roots::roaming(const wchar_t* path) const {
    return Container(
        std::make_shared<Container::Impl>(Container::Impl{RootKind::kRoaming, splitPath(path), m_write}));
}

Container Roots::currentProfile(const wchar_t* path) const {
    return Container(
        std::make_shared<Container::Impl>(Container::Impl{RootKind::kProfile, splitPath(path), m_write}));
}

void Roots::getProductSettings(const wchar_t* path, const std::function<bool(const Container&)>& callback,
                               bool includeUser) const {
    if (!callback) return;
    auto product =
        std::make_shared<Container::Impl>(Container::Impl{RootKind::kProduct, splitPath(path), false});
    product->fixed = &Store::get().product();
    if (callback(Container(product))) return;
    if (includeUser)
        callback(Container(std::make_shared<Container::Impl>(
            Container::Impl{RootKind::kUserProduct, splitPath(path), false})));
}

}  // namespace Settings

void kxedSetSettingsDir(const std::string& dir) {
    Settings::Store::get().dir = dir;
    Settings::Store::get().reset();
}

std::string kxedSettingsDir() {
    return Settings::Store::get().settingsDir();
}

void kxedSetProductSettingsFile(const std::string& path) {
    Settings::Store::get().productFile = path;
    Settings::Store::get().reset();
}

void kxedSetCurrentProfileName(const KxString& name) {
    Settings::Store::get().profile = name.empty() ? std::string("Default") : kxutWideToUtf8(name);
}
