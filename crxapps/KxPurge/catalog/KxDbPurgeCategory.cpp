/*
 * Keeps the record list that each purge category shares: copying it, releasing it and sorting it
 * for display. Records come in through Add, which takes ownership, and are deleted by freeUpArray,
 * by assignment or by the destructor. The candidate ids belong to the same listing as the records,
 * so freeUpArray empties both, and a category can then be listed afresh without doubled entries.
 */
#include "catalog/KxDbPurgeCategory.h"

#include <algorithm>

#include "catalog/KxPurgeNameOrder.h"

KxDbPurgeCategory::KxDbPurgeCategory() = default;

KxDbPurgeCategory::KxDbPurgeCategory(const KxDbPurgeCategory& other)
    : m_purgeableCount(other.m_purgeableCount),
      m_candidateIds(other.m_candidateIds),
      m_database(other.m_database),
      m_displayName(other.m_displayName),
      m_iconIndex(other.m_iconIndex) {
    copyRecordsFrom(other);
}

KxDbPurgeCategory& KxDbPurgeCategory::operator=(const KxDbPurgeCategory& other) {
    // Without this test, assigning a category to itself would delete the very records it is about
    // to copy.
    if (this == &other) return *this;
    for (DBOBJECTINFO* info : m_items) delete info;
    m_items.clear();
    copyRecordsFrom(other);
    m_purgeableCount = other.m_purgeableCount;
    m_candidateIds = other.m_candidateIds;
    m_database = other.m_database;
    m_displayName = other.m_displayName;
    m_iconIndex = other.m_iconIndex;
    return *this;
}

// Each copy holds records of its own: sharing the pointers would free them twice.
void KxDbPurgeCategory::copyRecordsFrom(const KxDbPurgeCategory& other) {
    m_items.reserve(other.m_items.size());
    for (const DBOBJECTINFO* info : other.m_items) m_items.push_back(new DBOBJECTINFO(*info));
}

KxDbPurgeCategory::~KxDbPurgeCategory() {
    if (!m_items.empty()) freeUpArray();
}

int KxDbPurgeCategory::iconIndex() const {
    return m_iconIndex;
}

// A null record would break every reader of the list, so it is not taken.
void KxDbPurgeCategory::Add(DBOBJECTINFO* info) {
    if (info) m_items.push_back(info);
}

const wchar_t* KxDbPurgeCategory::displayName() const {
    return m_displayName.empty() ? typeName() : m_displayName.c_str();
}

void KxDbPurgeCategory::freeUpArray() {
    for (DBOBJECTINFO* info : m_items) delete info;
    m_items.clear();
    m_candidateIds.setLogicalLength(0);
    // -1 tells an unmarked list from a marked one with 0 purgeable items; hasPurgeable() is false
    // for both.
    m_purgeableCount = -1;
}

void KxDbPurgeCategory::sortByObjectName() {
    std::sort(m_items.begin(), m_items.end(), [](const DBOBJECTINFO* a, const DBOBJECTINFO* b) {
        return kxpurge::displayNameLess(a->name, b->name);
    });
}
