/*
 * Walks a vector of ids it does not own, forwards or backwards, so the vector must outlive the
 * iterator. The state is one signed position; before the first or past the last entry it means
 * done. Skipping erased entries moves on in the direction of travel until a usable entry or an end
 * is reached.
 */
#include "db/KxDbIterator.h"

KxDbObjectIterator::KxDbObjectIterator(const std::vector<KxDbObjectId>* members, bool atBeginning,
                                       bool skipErased)
    : m_members(members) {
    start(atBeginning, skipErased);
}

void KxDbObjectIterator::start(bool atBeginning, bool skipErased) {
    m_skipErased = skipErased;
    long n = m_members ? static_cast<long>(m_members->size()) : 0;
    // Going backwards over an empty list starts at -1, which done() reports at once.
    m_pos = atBeginning ? 0 : n - 1;
    skip(atBeginning);
}

bool KxDbObjectIterator::done() const {
    return !m_members || m_pos < 0 || m_pos >= static_cast<long>(m_members->size());
}

void KxDbObjectIterator::skip(bool forward) {
    if (!m_skipErased) return;
    while (!done()) {
        const KxDbObjectId& id = (*m_members)[static_cast<size_t>(m_pos)];
        if (id.isValid() && !id.isErased()) return;
        m_pos += forward ? 1 : -1;
    }
}

void KxDbObjectIterator::step(bool forward, bool skipErased) {
    if (done()) return;
    m_skipErased = skipErased;
    m_pos += forward ? 1 : -1;
    skip(forward);
}

bool KxDbObjectIterator::seek(KxDbObjectId id) {
    if (!m_members) return false;
    for (size_t i = 0; i < m_members->size(); ++i) {
        if ((*m_members)[i] == id) {
            // An erased entry is accepted here even when stepping would skip it.
            m_pos = static_cast<long>(i);
            return true;
        }
    }
    // Past the end, so a failed search leaves the iterator done.
    m_pos = static_cast<long>(m_members->size());
    return false;
}

KxDbObjectId KxDbObjectIterator::objectId() const {
    return done() ? KxDbObjectId() : (*m_members)[static_cast<size_t>(m_pos)];
}

Kxen::ErrorStatus KxDbObjectIterator::getRecordId(KxDbObjectId& id) const {
    id = objectId();
    return done() ? Kxen::eInvalidIndex : Kxen::eOk;
}
