/*
 * Loads modules into the process, either by opening a shared library or by calling an entry
 * function registered beforehand, and keeps one record for each. The address of that record is the
 * packet a module receives with its messages and passes back to unlockApplication() and
 * registerAppMDIAware(). A record of a file module lives from load to unload, while a registered
 * one stays and can be loaded again. Loading and unloading clear the last error first and set it
 * when they fail.
 */
#include "rx/KxRxDynamicLinker.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>

#include "rx/KxRxDictionary.h"

KX_RX_DEFINE_MEMBERS(KxRxDynamicLinker, KxRxObject, nullptr, nullptr)

struct KxRxDynamicLinker::App {
    int kind = KxRx::kFileApp;
    KxString appName;
    KxString fileName;
    // For a file module this points into the library, so it must not be called after dlclose.
    KxRxEntryFunction entry = nullptr;
    void* handle = nullptr;  // dlopen handle of a file module
    bool loaded = false;
    bool unlocked = false;
    bool mdiAware = false;
    bool registered = false;  // registered with its entry function: the record outlives unloads
};

namespace {
std::wstring hex(unsigned int v) {
    wchar_t buf[16];
    std::swprintf(buf, 16, L"0x%X", v);
    return buf;
}
}  // namespace

// For /opt/kx/app this gives /opt/kx. When the link cannot be read or has no slash, the current
// directory "." stands in.
std::string kxrxExecutableDir() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    // readlink does not end the text with a null, so the length comes from its result.
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Defined here because the destruction of m_apps needs the complete App type.
KxRxDynamicLinker::KxRxDynamicLinker() = default;
KxRxDynamicLinker::~KxRxDynamicLinker() = default;

// Either name matches, without regard to case, and the first matching record wins.
KxRxDynamicLinker::App* KxRxDynamicLinker::find(const wchar_t* name) const {
    if (!name) return nullptr;
    for (auto& a : m_apps)
        if (kxutEqualNoCase(a->fileName, name) || kxutEqualNoCase(a->appName, name)) return a.get();
    return nullptr;
}

void* KxRxDynamicLinker::getSymbolAddress(const wchar_t* name, const char* symbol) const {
    const App* app = find(name);
    // A module loaded through its registered entry function has no handle, so it has no symbols to
    // look up.
    if (!app || !app->handle || !symbol || !*symbol) return nullptr;
    return dlsym(app->handle, symbol);
}

// Compares addresses without reading through pkt, so an unknown packet simply gives null.
KxRxDynamicLinker::App* KxRxDynamicLinker::fromPacket(void* pkt) const {
    for (auto& a : m_apps)
        if (a.get() == pkt) return a.get();
    return nullptr;
}

// Registering a known name again adds no record: it succeeds with the same entry function and
// fails with another one.
bool KxRxDynamicLinker::registerApp(int kind, const wchar_t* appName, const wchar_t* fileName,
                                    KxRxEntryFunction entry) {
    if (!fileName || !*fileName || !entry) return false;
    // A name already known (registered before, or loaded from its file) is not registered again.
    if (App* existing = find(fileName)) return existing->entry == entry;
    auto app = std::make_unique<App>();
    app->kind = kind;
    app->appName = appName && *appName ? appName : fileName;
    app->fileName = fileName;
    app->entry = entry;
    app->registered = true;
    m_apps.push_back(std::move(app));
    return true;
}

void KxRxDynamicLinker::setModuleDir(const char* path) {
    m_moduleDir = path ? path : "";
}
// An empty m_moduleDir means the default, so setModuleDir(nullptr) goes back to the executable's
// folder.
std::string KxRxDynamicLinker::moduleDir() const {
    return m_moduleDir.empty() ? kxrxExecutableDir() : m_moduleDir;
}

bool KxRxDynamicLinker::loadModule(const wchar_t* fileName, bool, bool) {
    m_lastError.clear();
    if (!fileName || !*fileName) {
        m_lastError = L"no module name given";
        return false;
    }
    App* app = find(fileName);
    // Loading a loaded module succeeds without sending the message again.
    if (app && app->loaded) return true;

    if (app && app->registered) {
        // Set before the call so that the module already counts as loaded while its entry function
        // runs; a refusal takes it back.
        app->loaded = true;
        int rc = app->entry(KxRx::kInitAppMsg, app);
        if (rc != 0) {
            app->loaded = false;
            m_lastError =
                L"module " + app->fileName + L" refused to load (status " + std::to_wstring(rc) + L")";
            return false;
        }
        return true;
    }

    std::string name = kxutWideToUtf8(fileName);
    // A name with a slash anywhere is used as a path as it stands; a bare name is looked up in the
    // module folder.
    std::string path = name.find('/') != std::string::npos ? name : moduleDir() + "/" + name;
    // RTLD_NOW makes unresolved functions fail here and not at a later call. RTLD_LOCAL keeps the
    // module's symbols out of the lookup for libraries loaded afterwards.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror forgets the message once it is read, so it is called only once.
        const char* why = dlerror();
        m_lastError =
            L"cannot load module " + KxString(fileName) + L": " + kxutUtf8ToWide(why ? why : "unknown error");
        return false;
    }
    auto entry = reinterpret_cast<KxRxEntryFunction>(dlsym(handle, "kxrxEntryPoint"));
    auto version = reinterpret_cast<KxRxApiVersionFunction>(dlsym(handle, "kxrxGetApiVersion"));
    // Both exports are required. When both are absent, the message names kxrxEntryPoint.
    if (!entry || !version) {
        dlclose(handle);
        m_lastError = L"cannot load module " + KxString(fileName) + L": it has no " +
                      (entry ? L"kxrxGetApiVersion" : L"kxrxEntryPoint");
        return false;
    }
    unsigned int answer = version(kKxRxApiVersion);
    // The answer must be equal, not merely newer or older: against 0x190000, an answer of 0x180000
    // closes the file again.
    if (answer != kKxRxApiVersion) {
        dlclose(handle);
        m_lastError = L"cannot load module " + KxString(fileName) + L": it was built for interface version " +
                      hex(answer) + L", this host speaks " + hex(kKxRxApiVersion);
        return false;
    }

    auto rec = std::make_unique<App>();
    rec->kind = KxRx::kFileApp;
    rec->appName = fileName;
    rec->fileName = fileName;
    rec->entry = entry;
    rec->handle = handle;
    rec->loaded = true;
    // This address stays valid when m_apps grows, because the vector moves only the unique_ptrs
    // and not the records.
    App* raw = rec.get();
    // The record must be in m_apps before the load message is sent, or fromPacket() would not know
    // the packet when the module calls back.
    m_apps.push_back(std::move(rec));

    int rc = entry(KxRx::kInitAppMsg, raw);
    if (rc != 0) {
        // Searched by address because the entry function may have loaded other modules, so the
        // record need not be the last one.
        m_apps.erase(std::find_if(m_apps.begin(), m_apps.end(), [raw](auto& a) { return a.get() == raw; }));
        dlclose(handle);
        m_lastError =
            L"module " + KxString(fileName) + L" refused to load (status " + std::to_wstring(rc) + L")";
        return false;
    }
    return true;
}

bool KxRxDynamicLinker::unloadModule(const wchar_t* fileName, bool) {
    m_lastError.clear();
    App* app = find(fileName);
    if (!app || !app->loaded) {
        m_lastError = L"module " + KxString(fileName ? fileName : L"") + L" is not loaded";
        return false;
    }
    // The status is ignored: the unload goes ahead whatever the module answers.
    app->entry(KxRx::kUnloadAppMsg, app);
    app->loaded = false;
    app->unlocked = false;
    app->mdiAware = false;
    // Keeps the record with its entry function, so that a later loadModule() can send the load
    // message again.
    if (app->registered) return true;
    // Copied out because the erase destroys the record. The library is closed last, when its code
    // has already handled the unload message.
    void* handle = app->handle;
    m_apps.erase(std::find_if(m_apps.begin(), m_apps.end(), [app](auto& a) { return a.get() == app; }));
    if (handle) dlclose(handle);
    return true;
}

void KxRxDynamicLinker::unloadAll() {
    for (;;) {
        // Searched afresh on each pass, since an unload message may itself change m_apps. The last
        // loaded record in the list goes first.
        App* last = nullptr;
        for (auto& a : m_apps)
            if (a->loaded) last = a.get();
        if (!last) return;
        // A copy, because unloadModule() may destroy the record that holds the name.
        KxString name = last->fileName;
        unloadModule(name.c_str());
    }
}

bool KxRxDynamicLinker::unlockApplication(void* appId) {
    App* app = fromPacket(appId);
    if (!app) return false;
    app->unlocked = true;
    return true;
}

bool KxRxDynamicLinker::registerAppMDIAware(void* appId) {
    App* app = fromPacket(appId);
    if (!app) return false;
    app->mdiAware = true;
    return true;
}

bool KxRxDynamicLinker::isApplicationLoaded(const wchar_t* name) const {
    App* app = find(name);
    return app && app->loaded;
}

// A module is locked from its load until it calls unlockApplication(); one that is not loaded does
// not count as locked.
bool KxRxDynamicLinker::isApplicationLocked(const wchar_t* name) const {
    App* app = find(name);
    return app && app->loaded && !app->unlocked;
}

bool KxRxDynamicLinker::isAppMDIAware(const wchar_t* name) const {
    App* app = find(name);
    return app && app->loaded && app->mdiAware;
}

std::vector<KxString> KxRxDynamicLinker::loadedApplications() const {
    std::vector<KxString> out;
    for (auto& a : m_apps)
        if (a->loaded) out.push_back(a->fileName);
    return out;
}

KxRxDynamicLinker* kxrxDynamicLinker() {
    static KxRxDynamicLinker* linker = [] {
        auto* l = new KxRxDynamicLinker;  // lives to process exit, like the registry
        // Runs once, on the first call; until then the registry has no entry under this key.
        kxrxSysRegistry()->atPut(KXRX_DYNAMIC_LINKER_KEY, l);
        return l;
    }();
    return linker;
}
