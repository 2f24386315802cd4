/*
 * Collects erased ids through reactor callbacks and replays them backwards to un-erase. m_db also
 * tells whether the journal is still registered: goodbye clears it, so the destructor leaves a
 * departed database alone.
 */
#include "db/purge/KxDbEraseJournal.h"

#include "db/KxDbDatabase.h"

KxDbEraseJournal::KxDbEraseJournal(KxDbDatabase* db) : m_db(db) {
    if (m_db) m_db->addReactor(this);
}

KxDbEraseJournal::~KxDbEraseJournal() {
    if (m_db) m_db->removeReactor(this);
}

void KxDbEraseJournal::objectErased(const KxDbDatabase*, const KxDbObject* obj, bool erased) {
    // An un-erase needs no record: rolling back finds the object no longer erased and skips it.
    if (erased && !m_rollingBack) m_erased.push_back(obj->objectId());
}

void KxDbEraseJournal::goodbye(const KxDbDatabase*) {
    m_db = nullptr;
    m_erased.clear();
}

int KxDbEraseJournal::rollBack() {
    int failed = 0;
    // Erasures reported during the loop must not be recorded: growing m_erased would invalidate
    // the iterators walking it.
    m_rollingBack = true;
    for (auto it = m_erased.rbegin(); it != m_erased.rend(); ++it) {
        if (!it->isValid() || !it->isErased()) continue;
        KxDbObject* obj = nullptr;
        if (kxdbOpenObject(obj, *it, KxDb::kForWrite, true) != Kxen::eOk) {
            ++failed;
            continue;
        }
        if (obj->erase(false) != Kxen::eOk) ++failed;
        obj->close();
    }
    m_rollingBack = false;
    m_erased.clear();
    return failed;
}
