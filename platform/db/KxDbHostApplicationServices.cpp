#include "db/KxDbHostApplicationServices.h"

#include <cstring>
#include <cwchar>
#include <string>

#include "rx/KxRxEvent.h"

KX_RX_DEFINE_MEMBERS(KxDbHostApplicationServices, KxRxObject, nullptr, nullptr)

// Forgets the working database when it is about to be destroyed, so that nobody is handed a
// dangling pointer.
class KxDbHostApplicationServices::Watcher : public KxRxEventReactor {
  public:
    explicit Watcher(KxDbHostApplicationServices* s) : m_services(s) {}
    void databaseToBeDestroyed(KxDbDatabase* db) override {
        if (m_services->m_working == db) m_services->setWorkingDatabase(nullptr);
    }

  private:
    KxDbHostApplicationServices* m_services;
};

namespace {
// One record per process, whatever services object hands it out.
KxDbHostPreferences& processPreferences() {
    static KxDbHostPreferences prefs;
    return prefs;
}
}  // namespace

KxDbHostApplicationServices::KxDbHostApplicationServices()
    : m_prefs(&processPreferences()), m_watcher(new Watcher(this)) {
    kxrxEvent()->addReactor(m_watcher);
}

KxDbHostApplicationServices::~KxDbHostApplicationServices() {
    kxrxEvent()->removeReactor(m_watcher);
    delete m_watcher;
}

void KxDbHostApplicationServices::setWorkingDatabase(KxDbDatabase* db) {
    m_working = db;
}

void* KxDbHostApplicationServices::kxenInternalGetvar(const wchar_t* name) const {
    if (name && std::wcscmp(name, L"prefs") == 0) return m_prefs;
    return nullptr;
}

void* KxDbHostApplicationServices::kxenInternalGetvar(const char* name) const {
    if (!name) return nullptr;
    std::wstring wide(name, name + std::strlen(name));
    return kxenInternalGetvar(wide.c_str());
}

KxDbHostApplicationServices* kxdbHostApplicationServices() {
    // Lives as long as the process: modules and reactors may ask for it during shutdown.
    static KxDbHostApplicationServices* services = new KxDbHostApplicationServices;
    return services;
}
