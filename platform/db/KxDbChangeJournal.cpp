/*
 * Folds the database's append, modify and erase notices into one State per object id. The handlers
 * ask watches first, then go through touch, which makes the entry and runs firstTouched on the
 * first notice only.
 */
#include "db/KxDbChangeJournal.h"

#include "db/KxDbDatabase.h"

KxDbChangeJournal::KxDbChangeJournal(KxDbDatabase* db) : m_db(db) {
    if (m_db) m_db->addReactor(this);
}

KxDbChangeJournal::~KxDbChangeJournal() {
    if (m_db) m_db->removeReactor(this);
}

void KxDbChangeJournal::mark() {
    m_states.clear();
}

bool KxDbChangeJournal::watches(const KxDbObject*) const {
    return true;
}

void KxDbChangeJournal::firstTouched(const KxDbObject*) {}

void KxDbChangeJournal::erasedOrRestored(const KxDbObject*, const State&) {}

KxDbChangeJournal::State& KxDbChangeJournal::touch(const KxDbObject* obj) {
    auto [it, added] = m_states.try_emplace(obj->objectId());
    // References stay valid while firstTouched touches other objects (the map may rehash).
    State& s = it->second;
    if (added) {
        // try_emplace has already added the entry, so the size counts it: the first object gets 1,
        // the second 2.
        s.order = m_states.size();
        firstTouched(obj);
    }
    return s;
}

void KxDbChangeJournal::objectAppended(const KxDbDatabase*, const KxDbObject* obj) {
    if (watches(obj)) touch(obj).appended = true;
}

void KxDbChangeJournal::objectModified(const KxDbDatabase*, const KxDbObject* obj) {
    if (!watches(obj)) return;
    State& s = touch(obj);
    if (!s.appended) s.modified = true;
}

void KxDbChangeJournal::objectErased(const KxDbDatabase*, const KxDbObject* obj, bool erased) {
    if (!watches(obj)) return;
    State& s = touch(obj);
    s.erased = erased;
    erasedOrRestored(obj, s);
}

void KxDbChangeJournal::goodbye(const KxDbDatabase* db) {
    // Once the database has said goodbye, the destructor must not call removeReactor on it.
    if (db == m_db) m_db = nullptr;
}
