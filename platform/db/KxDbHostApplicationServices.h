#pragma once
#include <cstdint>

#include "rx/KxRxObject.h"

class KxDbDatabase;

// Preferences of the host that are not system variables. Read through
// kxdbHostApplicationServices()->kxenInternalGetvar("prefs").
struct KxDbHostPreferences {
    // How many items the purge lists sort by name and announce one by one; 0 means 1000.
    int16_t listingLimit = 0;
};

// What the host application offers the database layer and its modules: the working database
// (the drawing that commands work on) and internal settings.
class KXHOST_API KxDbHostApplicationServices : public KxRxObject {
    KX_RX_DECLARE_MEMBERS(KxDbHostApplicationServices)
  public:
    KxDbHostApplicationServices();
    ~KxDbHostApplicationServices() override;
    KxDbHostApplicationServices(const KxDbHostApplicationServices&) = delete;
    KxDbHostApplicationServices& operator=(const KxDbHostApplicationServices&) = delete;

    // The drawing commands work on; null when there is none. A database that is destroyed stops
    // being the working database.
    KxDbDatabase* workingDatabase() const { return m_working; }
    virtual void setWorkingDatabase(KxDbDatabase* db);

    // An internal setting by name, or null for a name the host does not know. "prefs" gives the
    // KxDbHostPreferences record, which lives as long as the process.
    virtual void* kxenInternalGetvar(const wchar_t* name) const;
    void* kxenInternalGetvar(const char* name) const;

    KxDbHostPreferences& preferences() { return *m_prefs; }

  private:
    class Watcher;
    KxDbDatabase* m_working = nullptr;
    KxDbHostPreferences* m_prefs;
    Watcher* m_watcher;
};

// The host's services object (created on first use, lives as long as the process).
KXHOST_API KxDbHostApplicationServices* kxdbHostApplicationServices();
