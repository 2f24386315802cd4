#include "ed/KxSettings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "ed/KxEdOutput.h"
#include "ed/KxSettingsFile.h"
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
            std::string why;
            if (File::read(productPath(), m_product, why) == File::ReadStatus::kBroken)
                reportOnce(why, "; the product settings are not used");
        }
        return m_product;
    }

    // Stores `value` under `key` of the container at `path` in the user file. Only a change is
    // written: a value equal to what this process found there is left as the file now holds it, so a
    // process that writes back everything it read never undoes what another one stored meanwhile.
    // The file is re-read under `lock` (taken on the first store and held by the caller's container,
    // so that no other process reads its stores half done), changed and replaced atomically.
    // False with the reason in `why` when it cannot be stored.
    bool store(const std::vector<std::string>& path, const std::string& key, const json& value,
               std::unique_ptr<FileLock>& lock, std::string& why) {
        const std::string file = userPath();
        if (file.empty()) {
            why =
                "there is no settings folder (HOME is not set and the user has no home folder); give one "
                "with "
                "--settings DIR";
            return false;
        }
        loadUser();
        if (m_userBroken) {
            why = "the settings file " + file + " cannot be read, and it is left as it is";
            return false;
        }
        if (const json* seen = walk(&m_seen, path)) {
            auto it = seen->find(key);
            if (it != seen->end() && *it == value) return true;
        }
        bool onlyIfMissing = false;
        if (const json* handed = walk(&m_defaults, path)) {
            auto it = handed->find(key);
            onlyIfMissing = it != handed->end() && *it == value;
        }
        if (!lock) lock = std::make_unique<FileLock>(file, true);
        if (!lock->held()) {
            why = lock->why();
            return false;
        }
        json current;
        if (File::read(file, current, why) == File::ReadStatus::kBroken) {
            why += "; the file is left as it is";
            return false;
        }
        if (onlyIfMissing) {
            const json* there = walk(&current, path);
            if (there && there->contains(key)) {  // stored meanwhile by another process: it stays
                m_user = std::move(current);
                return true;
            }
        }
        walkCreate(current, path)[key] = value;
        if (!File::write(file, current, why)) return false;
        m_user = std::move(current);
        walkCreate(m_seen, path)[key] = value;
        return true;
    }

    // A key this process asked for and did not find: it was handed the caller's default. Storing
    // that default later fills the key in only while the file still lacks it, so a first run that
    // ends by storing every default does not undo what a parallel run stored meanwhile.
    void noteDefault(const std::vector<std::string>& path, const std::string& key, const json& value) {
        if (const json* seen = walk(&m_seen, path); seen && seen->contains(key)) return;
        json& node = walkCreate(m_defaults, path);
        if (!node.contains(key)) node[key] = value;
    }

    void reset() {
        m_userLoaded = m_productLoaded = m_userBroken = false;
        m_user = json::object();
        m_seen = json::object();
        m_defaults = json::object();
        m_product = json::object();
    }

    // Empty when there is no settings folder at all.
    std::string userPath() const {
        std::string folder = settingsDir();
        return folder.empty() ? "" : (fs::path(folder) / "settings.json").string();
    }
    std::string settingsDir() const {
        if (!dir.empty()) return dir;
        if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
            return (fs::path(xdg) / "kxcad").string();
        if (const char* home = std::getenv("HOME"); home && *home)
            return (fs::path(home) / ".config" / "kxcad").string();
        // Never the working folder: without a home there are no lasting settings.
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir)
            return (fs::path(pw->pw_dir) / ".config" / "kxcad").string();
        return "";
    }
    std::string productPath() const {
        return productFile.empty() ? kxrxExecutableDir() + "/settings/product.json" : productFile;
    }

    static const json* walk(const json* node, const std::vector<std::string>& parts) {
        for (const std::string& p : parts) {
            if (!node || !node->is_object()) return nullptr;
            auto it = node->find(p);
            if (it == node->end()) return nullptr;
            node = &*it;
        }
        return node && node->is_object() ? node : nullptr;
    }

    static json& walkCreate(json& node, const std::vector<std::string>& parts) {
        json* n = &node;
        for (const std::string& p : parts) {
            if (!n->contains(p) || !(*n)[p].is_object()) (*n)[p] = json::object();
            n = &(*n)[p];
        }
        return *n;
    }

  private:
    void loadUser() {
        if (m_userLoaded) return;
        m_userLoaded = true;
        const std::string file = userPath();
        if (file.empty()) return;
        FileLock lock(file, false);  // so that no store of another process is seen half done
        std::string why;
        if (File::read(file, m_user, why) == File::ReadStatus::kBroken) {
            m_userBroken = true;
            m_user = json::object();
            reportOnce(why, "; its settings are not used and the file is left as it is");
        }
        m_seen = m_user;
    }

    void reportOnce(const std::string& what, const char* consequence) {
        std::string text = what + consequence;
        if (!m_reported.insert(text).second) return;
        kxedPrintError(L"warning: " + KxString::fromUtf8(text));
    }

    bool m_userLoaded = false, m_productLoaded = false, m_userBroken = false;
    json m_user = json::object();
    json m_seen = json::object();      // what this process read, and what it stored itself since
    json m_defaults = json::object();  // the defaults it was handed for keys the file lacked
    json m_product = json::object();
    std::set<std::string> m_reported;
};

struct Container::Impl {
    RootKind root;
    std::vector<std::string> path;
    bool write;
    const json* fixed = nullptr;          // product settings: the source object itself
    std::unique_ptr<FileLock> lock = {};  // a writing container: held from its first store on
    bool failureReported = false;         // a container says once that its stores fail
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

}  // namespace

Container::Container() = default;
Container::~Container() = default;
Container::Container(const Container&) = default;
Container& Container::operator=(const Container&) = default;
Container::Container(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}

namespace {
const json* resolve(const Container::Impl& c) {
    if (c.root == RootKind::kProduct) return Store::walk(c.fixed, c.path);
    const json* user = Store::get().user();
    if (!user) return nullptr;
    std::vector<std::string> full = userPrefix(c.root);
    full.insert(full.end(), c.path.begin(), c.path.end());
    return Store::walk(user, full);
}

// The caller's default for a key the user file lacks is what this process saw there.
void noteDefault(const Container::Impl& c, const char* key, const json& value) {
    if (c.root == RootKind::kProduct || !*key) return;
    std::vector<std::string> full = userPrefix(c.root);
    full.insert(full.end(), c.path.begin(), c.path.end());
    Store::get().noteDefault(full, key, value);
}

bool store(Container::Impl& c, const wchar_t* key, const json& value) {
    if (!c.write || c.root == RootKind::kProduct || !key || !*key) return false;
    std::vector<std::string> full = userPrefix(c.root);
    full.insert(full.end(), c.path.begin(), c.path.end());
    std::string why;
    if (Store::get().store(full, kxutWideToUtf8(key), value, c.lock, why)) return true;
    if (!c.failureReported)
        kxedPrintError(L"warning: the setting " + KxString(std::wstring_view(key)) + L" was not stored: " +
                       KxString::fromUtf8(why));
    c.failureReported = true;
    return false;
}
}  // namespace

bool Container::good() const {
    if (!m_impl) return false;
    if (m_impl->write) return m_impl->root != RootKind::kProduct && Store::get().user() != nullptr;
    return resolve(*m_impl) != nullptr;
}

uint32_t Container::getUInt32(const wchar_t* key, uint32_t defaultValue) const {
    if (!m_impl || !key) return defaultValue;
    const std::string name = kxutWideToUtf8(key);
    const json* node = resolve(*m_impl);
    auto it = node ? node->find(name) : json::const_iterator();
    if (!node || it == node->end()) {
        noteDefault(*m_impl, name.c_str(), json(defaultValue));
        return defaultValue;
    }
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
    const std::string name = kxutWideToUtf8(key);
    const json* node = resolve(*m_impl);
    auto it = node ? node->find(name) : json::const_iterator();
    if (!node || it == node->end()) {
        noteDefault(*m_impl, name.c_str(), json(def.toUtf8()));
        return def;
    }
    if (!it->is_string()) return def;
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
