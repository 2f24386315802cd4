/*
 * Keeps highlights of entities and their parts as records in the shared display state.
 * KxEdHighlight passes requests to a KxEdHighlightSet, which holds the records in a vector and
 * indexes their positions by entity. Removal only blanks a record; compaction later drops the
 * blanks and rebuilds the index.
 */
#include "ed/display/KxEdHighlight.h"

#include <algorithm>

#include "db/KxDbEntity.h"
#include "ed/display/KxEdDisplayState.h"

Kxen::ErrorStatus KxEdHighlight::pushHighlight(const KxDbEntity* entity, const KxDbFullSubentPath& path,
                                               int style) {
    if (!entity || entity->objectId().isNull()) return Kxen::eInvalidInput;
    if (!path.isEmpty() && path.objectIds().first() != entity->objectId()) return Kxen::eInvalidInput;
    // The rollover mode is copied into the record, so switching it later leaves existing records
    // unchanged.
    kxedDisplayState().highlights.put({entity->objectId(), path, style, kxedDisplayState().rollover});
    return Kxen::eOk;
}

Kxen::ErrorStatus KxEdHighlight::unhighlight(const KxDbEntity* entity, const KxDbFullSubentPath& path,
                                             bool highlightAll) {
    if (!entity) return Kxen::eInvalidInput;
    // An empty path removes every record of the entity, those of its parts included.
    kxedDisplayState().highlights.remove(entity->objectId(), path, highlightAll || path.isEmpty());
    return Kxen::eOk;
}

bool KxEdHighlight::rolloverMode() {
    return kxedDisplayState().rollover;
}

void KxEdHighlight::setRolloverMode(bool on) {
    kxedDisplayState().rollover = on;
}

const std::vector<KxEdHighlightRecord>& KxEdHighlight::records() {
    return kxedDisplayState().highlights.records();
}

bool KxEdHighlight::isHighlighted(KxDbObjectId entity) {
    return kxedDisplayState().highlights.contains(entity);
}

void KxEdHighlight::clearAll() {
    kxedDisplayState().highlights.clear();
}

void KxEdHighlightSet::put(KxEdHighlightRecord record) {
    std::vector<size_t>& at = m_byEntity[record.entity];
    for (size_t i : at)
        if (m_records[i].path == record.path) {
            // Replacing in place keeps one record per entity and path, at its old position.
            m_records[i] = std::move(record);
            return;
        }
    at.push_back(m_records.size());
    m_records.push_back(std::move(record));
}

void KxEdHighlightSet::remove(KxDbObjectId entity, const KxDbFullSubentPath& path, bool whole) {
    auto it = m_byEntity.find(entity);
    if (it == m_byEntity.end()) return;
    std::erase_if(it->second, [&](size_t i) {
        if (!whole && !(m_records[i].path == path)) return false;
        // Erasing here would shift later records and break the indexed positions; the null id
        // marks the record for compact.
        m_records[i].entity = KxDbObjectId();
        ++m_removed;
        return true;
    });
    if (it->second.empty()) m_byEntity.erase(it);
    // With 5 records, the third removal triggers this (3 > 2).
    if (m_removed > m_records.size() / 2) compact();  // amortized: each record moves once per removal
}

void KxEdHighlightSet::clear() {
    m_records.clear();
    m_byEntity.clear();
    m_removed = 0;
}

void KxEdHighlightSet::compact() {
    if (m_removed == 0) return;
    std::erase_if(m_records, [](const KxEdHighlightRecord& r) { return r.entity.isNull(); });
    reindex();
}

void KxEdHighlightSet::reindex() {
    m_removed = 0;
    m_byEntity.clear();
    for (size_t i = 0; i < m_records.size(); ++i) m_byEntity[m_records[i].entity].push_back(i);
}
