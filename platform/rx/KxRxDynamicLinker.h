#pragma once
#include <memory>
#include <vector>

#include "rx/KxRxObject.h"

// Messages the host sends to a module's entry point.
namespace KxRx {
enum AppMsgCode : int { kInitAppMsg = 1, kUnloadAppMsg = 2 };
// Kinds of module registration. A module that registers itself with its entry function (from its
// own static initialization) uses kLinkedApp; modules found as files are kFileApp.
enum AppKind : int { kFileApp = 0, kLinkedApp = 8 };
}  // namespace KxRx

// Entry function of a module: a message and the packet (the host's handle for the module).
using KxRxEntryFunction = int (*)(int msg, void* pkt);
// The version handshake every module file exports.
using KxRxApiVersionFunction = unsigned int (*)(unsigned int hostValue);

// The interface version this host speaks; a module must answer it on the first handshake.
constexpr unsigned int kKxRxApiVersion = 0x190000;

// Loads, tracks and unloads modules. Registered in kxrxSysRegistry() under "DynamicLinker".
// Modules are files beside the executable (or at an absolute path) that export kxrxEntryPoint and
// kxrxGetApiVersion; a module may instead register itself with its entry function.
class KXHOST_API KxRxDynamicLinker : public KxRxObject {
    KX_RX_DECLARE_MEMBERS(KxRxDynamicLinker)
  public:
    KxRxDynamicLinker();
    ~KxRxDynamicLinker() override;

    // Records a module under `fileName` (and `appName`) whose entry function is already in the
    // process. A later loadModule of either name calls that function instead of opening a file.
    bool registerApp(int kind, const wchar_t* appName, const wchar_t* fileName, KxRxEntryFunction entry);

    // Loads the module (if not loaded yet): opens the file, checks the handshake, sends the load
    // message with the module's handle. False with lastError() when any step fails; a module whose
    // load message fails is closed again.
    bool loadModule(const wchar_t* fileName, bool printIt = false, bool asCmd = false);
    // Sends the unload message and closes the module. False when it is not loaded.
    bool unloadModule(const wchar_t* fileName, bool asCmd = false);

    // The two calls a module makes with its packet while it loads.
    bool unlockApplication(void* appId);    // the module may be unloaded on request
    bool registerAppMDIAware(void* appId);  // the module works with several documents

    bool isApplicationLoaded(const wchar_t* name) const;
    bool isApplicationLocked(const wchar_t* name) const;
    bool isAppMDIAware(const wchar_t* name) const;
    // The address of a symbol the loaded module file exports, or null (not loaded, registered
    // through its entry function, or no such symbol).
    void* getSymbolAddress(const wchar_t* name, const char* symbol) const;
    // Names of the loaded modules, in load order.
    std::vector<KxString> loadedApplications() const;
    // Unloads every loaded module, last loaded first (the shell does it at exit).
    void unloadAll();

    // The folder modules are loaded from (default: the folder of the running executable).
    void setModuleDir(const char* path);
    std::string moduleDir() const;

    // One message describing the last failed load or unload.
    const KxString& lastError() const { return m_lastError; }

    struct App;

  private:
    App* find(const wchar_t* name) const;
    App* fromPacket(void* pkt) const;
    std::vector<std::unique_ptr<App>> m_apps;
    std::string m_moduleDir;
    KxString m_lastError;
};

// The linker in the system registry (created and registered on first use).
KXHOST_API KxRxDynamicLinker* kxrxDynamicLinker();
// Folder of the running executable.
KXHOST_API std::string kxrxExecutableDir();
