#pragma once
#include <vector>

#include "rx/KxRxObject.h"

class KxDbDatabase;

// Application-wide events. Reactors are not owned.
class KXHOST_API KxRxEventReactor : public KxRxObject {
public:
    virtual void databaseConstructed(KxDbDatabase* db) {}
    virtual void databaseToBeDestroyed(KxDbDatabase* db) {}
};

class KXHOST_API KxRxEvent : public KxRxObject {
    KX_RX_DECLARE_MEMBERS(KxRxEvent)
public:
    void addReactor(KxRxEventReactor* r);
    void removeReactor(KxRxEventReactor* r);
    void fireDatabaseConstructed(KxDbDatabase* db);
    void fireDatabaseToBeDestroyed(KxDbDatabase* db);

private:
    std::vector<KxRxEventReactor*> m_reactors;
};

// The application event object, also registered in kxrxSysRegistry() under "KxRxEvent".
KXHOST_API KxRxEvent* kxrxEvent();
