/*
 * Passes database creation and destruction on to the registered reactors, in the order they were
 * added; the shared event object enters the system registry on first use.
 */
#include "rx/KxRxEvent.h"

#include <algorithm>

#include "rx/KxRxDictionary.h"

KX_RX_DEFINE_MEMBERS(KxRxEvent, KxRxObject, nullptr, nullptr)

void KxRxEvent::addReactor(KxRxEventReactor* r) {
    // Null and repeated reactors are ignored, so each is called once per event.
    if (r && std::find(m_reactors.begin(), m_reactors.end(), r) == m_reactors.end()) m_reactors.push_back(r);
}
void KxRxEvent::removeReactor(KxRxEventReactor* r) {
    m_reactors.erase(std::remove(m_reactors.begin(), m_reactors.end(), r), m_reactors.end());
}
void KxRxEvent::fireDatabaseConstructed(KxDbDatabase* db) {
    // Loops over a copy, so a reactor may add or remove reactors during the call.
    for (KxRxEventReactor* r : std::vector<KxRxEventReactor*>(m_reactors)) r->databaseConstructed(db);
}
void KxRxEvent::fireDatabaseToBeDestroyed(KxDbDatabase* db) {
    for (KxRxEventReactor* r : std::vector<KxRxEventReactor*>(m_reactors)) r->databaseToBeDestroyed(db);
}

KxRxEvent* kxrxEvent() {
    static KxRxEvent* ev = [] {
        auto* e = new KxRxEvent;
        kxrxSysRegistry()->atPut(KXRX_EVENT_KEY, e);
        return e;
    }();
    return ev;
}
