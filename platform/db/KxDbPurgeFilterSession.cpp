#include "db/KxDbPurgeFilterSession.h"

#include "db/KxDbPurgeFilterWalk.h"
#include "db/purge/DbPurgeHelper.h"

KxDbPurgeFilterSession::KxDbPurgeFilterSession(KxDbDatabase* db, unsigned int typeMask,
                                               const wchar_t* pattern)
    : m_db(db), m_typeMask(typeMask), m_pattern(pattern ? pattern : L""), m_everyName(pattern == nullptr) {
    if (m_db) m_db->addReactor(this);
}

KxDbPurgeFilterSession::~KxDbPurgeFilterSession() {
    if (m_db) m_db->removeReactor(this);
}

void KxDbPurgeFilterSession::rebuild() {
    ++m_rebuilds;
    m_stale = false;
    m_candidates.clear();
    m_candidateOf.clear();
    m_holders.clear();
    m_holdersUnder.clear();
    m_unreferenced.clear();
    KxDbObjectIdArray ids, none;
    int tableIndex = -1;
    DbPurgeHelper::collectIdsForPurging(m_db, m_typeMask, none, m_everyName ? nullptr : m_pattern.c_str(),
                                        ids, tableIndex);
    // With a million candidates, growing the maps step by step rehashes them again and again.
    m_candidates.reserve(static_cast<size_t>(ids.length()));
    m_candidateOf.reserve(static_cast<size_t>(ids.length()));
    for (KxDbObjectId id : ids) {
        // As the one-shot filter: only live objects of this database can go.
        if (!id.isValid() || id.isErased() || id.database() != m_db) continue;
        if (m_candidateOf.emplace(id.stub(), static_cast<uint32_t>(m_candidates.size())).second)
            m_candidates.push_back({id});
    }
    m_liveCandidates = m_candidates.size();
    if (m_candidates.empty()) return;
    m_holders.reserve(m_candidates.size());
    kxdb_refs::forEachKeepingReference(
        m_db, [&](KxDbStub* c) { return m_candidateOf.count(c) != 0; },
        [&](KxDbStub* holder, KxDbStub* c) {
            const uint32_t index = m_candidateOf[c];
            ++m_candidates[index].keptBy;
            if (holder) m_holders[holder].keeps.push_back(index);  // the header never goes
        });
    // A holder goes when it or any object above it is erased.
    m_holdersUnder.reserve(m_holders.size());
    for (auto& [stub, holder] : m_holders) {
        m_holdersUnder[stub].push_back(stub);
        KxDbObjectId o = stub->object->ownerId();
        for (int depth = 0; depth < kxdb_refs::kMaxOwnerDepth && !o.isNull(); ++depth) {
            const KxDbObject* owner = kxdb_refs::objectIn(m_db, o);
            if (!owner) break;
            m_holdersUnder[o.stub()].push_back(stub);
            o = owner->ownerId();
        }
    }
    for (uint32_t i = 0; i < m_candidates.size(); ++i)
        if (m_candidates[i].keptBy == 0) m_unreferenced.insert(i);
}

bool KxDbPurgeFilterSession::groupsChanged() const {
    if (!(m_typeMask & DbPurgeHelper::kGroups)) return false;
    KxDbObjectIdArray groups, none;
    int index = -1;
    DbPurgeHelper::collectIdsForPurging(m_db, DbPurgeHelper::kGroups, none,
                                        m_everyName ? nullptr : m_pattern.c_str(), groups, index);
    for (KxDbObjectId id : groups)
        if (!m_candidateOf.count(id.stub())) return true;
    return false;
}

bool KxDbPurgeFilterSession::collectUnreferenced(KxDbObjectIdArray& ids, int& tableIndex) {
    ids.removeAll();
    tableIndex = -1;
    if (!m_db) return false;
    if (m_stale || groupsChanged()) rebuild();
    if (m_liveCandidates == 0) {
        // The collection would find nothing: it names the first type of the mask.
        for (int i = 0; i < DbPurgeHelper::purgeTablesNumOfEntries() && tableIndex < 0; ++i)
            if (m_typeMask & DbPurgeHelper::purgeTables()[i].type) tableIndex = i;
        return false;
    }
    for (uint32_t i : m_unreferenced) ids.append(m_candidates[i].id);
    return true;
}

void KxDbPurgeFilterSession::holderGone(Holder& holder) {
    if (!holder.live) return;
    holder.live = false;
    for (uint32_t index : holder.keeps) {
        Candidate& c = m_candidates[index];
        if (--c.keptBy == 0 && c.live) m_unreferenced.insert(index);
    }
}

void KxDbPurgeFilterSession::objectErased(const KxDbDatabase*, const KxDbObject* obj, bool erased) {
    if (m_stale) return;
    if (!erased) {
        m_stale = true;
        return;
    }
    KxDbStub* stub = obj->objectId().stub();
    if (auto it = m_candidateOf.find(stub); it != m_candidateOf.end() && m_candidates[it->second].live) {
        m_candidates[it->second].live = false;
        m_unreferenced.erase(it->second);
        --m_liveCandidates;
    }
    if (auto it = m_holdersUnder.find(stub); it != m_holdersUnder.end())
        for (KxDbStub* h : it->second) holderGone(m_holders[h]);
}

void KxDbPurgeFilterSession::objectAppended(const KxDbDatabase*, const KxDbObject*) {
    m_stale = true;
}

void KxDbPurgeFilterSession::objectModified(const KxDbDatabase*, const KxDbObject*) {
    m_stale = true;
}

void KxDbPurgeFilterSession::goodbye(const KxDbDatabase*) {
    m_db = nullptr;
}
