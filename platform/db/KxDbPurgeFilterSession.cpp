/*
 * Answers repeated purge queries from reference counts. rebuild collects the candidates, walks the
 * drawing's references once and counts what keeps each candidate. Erasure notices then reach
 * objectErased, which retires the holders at or below the erased object, and a live candidate
 * whose count falls to zero joins the list that collectUnreferenced hands out. Appends,
 * modifications and un-erasures only mark the session stale, and the next collectUnreferenced
 * rebuilds. The tables refer to each other by index, so they are valid only as filled together by
 * one rebuild.
 */
#include "db/KxDbPurgeFilterSession.h"

#include <algorithm>

#include "db/KxDbPurgeFilterWalk.h"
#include "db/purge/DbPurgeHelper.h"

// A null pattern and an empty one both leave m_pattern empty; m_everyName keeps them apart for the
// collection calls.
KxDbPurgeFilterSession::KxDbPurgeFilterSession(KxDbDatabase* db, unsigned int typeMask,
                                               const wchar_t* pattern)
    : m_db(db), m_typeMask(typeMask), m_pattern(pattern ? pattern : L""), m_everyName(pattern == nullptr) {
    if (m_db) m_db->addReactor(this);
}

KxDbPurgeFilterSession::~KxDbPurgeFilterSession() {
    if (m_db) m_db->removeReactor(this);
}

uint32_t KxDbPurgeFilterSession::candidateOf(const KxDbStub* stub) const {
    if (!stub || stub->number >= m_candidateAt.size()) return kNone;
    const uint32_t index = m_candidateAt[stub->number];
    // The slot is found by number alone, so the stub itself is compared too: a stub of another
    // database may carry the same number.
    return index != kNone && m_candidates[index].id.stub() == stub ? index : kNone;
}

uint32_t KxDbPurgeFilterSession::ownerOf(const KxDbStub* stub) const {
    if (!stub || stub->number >= m_ownerAt.size()) return kNone;
    const uint32_t index = m_ownerAt[stub->number];
    return index != kNone && m_owners[index].stub == stub ? index : kNone;
}

void KxDbPurgeFilterSession::rebuild() {
    ++m_rebuilds;
    m_stale = false;
    m_candidates.clear();
    m_holders.clear();
    m_keeps.clear();
    m_owners.clear();
    m_ownerAt.clear();
    m_under.clear();
    m_unreferenced.clear();
    m_unreferencedSorted = true;
    KxDbObjectIdArray ids, none;
    int tableIndex = -1;
    DbPurgeHelper::collectIdsForPurging(m_db, m_typeMask, none, m_everyName ? nullptr : m_pattern.c_str(),
                                        ids, tableIndex);
    m_candidateAt.assign(m_db->numIds(), kNone);
    m_candidates.reserve(static_cast<size_t>(ids.length()));
    for (KxDbObjectId id : ids) {
        // As the one-shot filter: only live objects of this database can go.
        if (!id.isValid() || id.isErased() || id.database() != m_db) continue;
        // An id collected twice gets one candidate, so its references are counted in one place and
        // it is listed once.
        if (candidateOf(id.stub()) != kNone) continue;
        const uint32_t number = id.stub()->number;
        if (number >= m_candidateAt.size()) m_candidateAt.resize(size_t(number) + 1, kNone);
        m_candidateAt[number] = static_cast<uint32_t>(m_candidates.size());
        m_candidates.push_back({id});
    }
    m_liveCandidates = m_candidates.size();
    // The owner tables are still empty here, so later erasures find no owner and change nothing.
    if (m_candidates.empty()) return;
    // The walk reports an object's keeping references one after the other.
    std::vector<KxDbStub*> holderStubs;
    holderStubs.reserve(m_candidates.size());
    m_holders.reserve(m_candidates.size() + 1);
    m_keeps.reserve(m_candidates.size());
    kxdb_refs::forEachKeepingReference(
        m_db, [&](KxDbStub* c) { return candidateOf(c) != kNone; },
        [&](KxDbStub* holder, KxDbStub* c) {
            const uint32_t index = candidateOf(c);
            // A reference from the header is counted but gets no holder, so nothing lowers it
            // again and the candidate stays kept until a rebuild.
            ++m_candidates[index].keptBy;
            if (!holder) return;  // the header never goes
            // A new holder starts where m_keeps ends at that moment. If A keeps candidates 3 and 5
            // and B keeps 5, m_keeps is 3, 5, 5, the holders begin at 0 and 2, and candidate 5 has
            // a count of 2.
            if (holderStubs.empty() || holderStubs.back() != holder) {
                holderStubs.push_back(holder);
                m_holders.push_back({static_cast<uint32_t>(m_keeps.size())});
            }
            m_keeps.push_back(index);
        });
    // The closing entry gives the last holder an end for its range.
    m_holders.push_back({static_cast<uint32_t>(m_keeps.size()), false});
    indexOwners(holderStubs);
    for (uint32_t i = 0; i < m_candidates.size(); ++i)
        if (m_candidates[i].keptBy == 0) listUnreferenced(i);
}

// A holder goes when it or any object above it is erased: each of those objects gets the list of
// the holders at or below it.
void KxDbPurgeFilterSession::indexOwners(const std::vector<KxDbStub*>& holderStubs) {
    m_ownerAt.assign(m_db->numIds(), kNone);
    struct Link {
        uint32_t owner, holder;
    };
    std::vector<Link> links;
    links.reserve(holderStubs.size() * 3);
    auto ownerFor = [&](KxDbStub* stub) {
        uint32_t index = ownerOf(stub);
        if (index != kNone) return index;
        index = static_cast<uint32_t>(m_owners.size());
        if (stub->number >= m_ownerAt.size()) m_ownerAt.resize(size_t(stub->number) + 1, kNone);
        m_ownerAt[stub->number] = index;
        m_owners.push_back({stub});
        return index;
    };
    for (uint32_t h = 0; h < holderStubs.size(); ++h) {
        KxDbStub* stub = holderStubs[h];
        // The holder is linked to itself first, so its own erasure retires it just as the erasure
        // of an object above it does.
        links.push_back({ownerFor(stub), h});
        KxDbObjectId o = stub->object->ownerId();
        for (int depth = 0; depth < kxdb_refs::kMaxOwnerDepth && !o.isNull(); ++depth) {
            const KxDbObject* owner = kxdb_refs::objectIn(m_db, o);
            if (!owner) break;
            links.push_back({ownerFor(o.stub()), h});
            o = owner->ownerId();
        }
    }
    // Counted, then placed: each owner's holders stay in holder order.
    for (const Link& l : links) ++m_owners[l.owner].underBegin;
    // Turns counts into start positions: counts 2, 1, 3 become 0, 2, 3, and the closing entry gets
    // 6.
    uint32_t begin = 0;
    for (Owner& owner : m_owners) {
        const uint32_t count = owner.underBegin;
        owner.underBegin = begin;
        begin += count;
    }
    m_owners.push_back({nullptr, begin});
    m_under.resize(begin);
    // A separate write position per owner, so that underBegin keeps its value while m_under is
    // filled.
    std::vector<uint32_t> next(m_owners.size());
    for (size_t i = 0; i < m_owners.size(); ++i) next[i] = m_owners[i].underBegin;
    for (const Link& l : links) m_under[next[l.owner]++] = l.holder;
}

// An erasure doesn't mark the session stale, yet it can empty a group and so make it a candidate.
// The groups are therefore collected again and looked up among the known candidates.
bool KxDbPurgeFilterSession::groupsChanged() const {
    if (!(m_typeMask & DbPurgeHelper::kGroups)) return false;
    KxDbObjectIdArray groups, none;
    int index = -1;
    DbPurgeHelper::collectIdsForPurging(m_db, DbPurgeHelper::kGroups, none,
                                        m_everyName ? nullptr : m_pattern.c_str(), groups, index);
    for (KxDbObjectId id : groups)
        if (candidateOf(id.stub()) == kNone) return true;
    return false;
}

bool KxDbPurgeFilterSession::collectUnreferenced(KxDbObjectIdArray& ids, int& tableIndex) {
    ids.removeAll();
    tableIndex = -1;
    if (!m_db) return false;
    // Staleness is tested first, which spares the group collection when a rebuild is due anyway.
    if (m_stale || groupsChanged()) rebuild();
    if (m_liveCandidates == 0) {
        // The collection would find nothing: it names the first type of the mask.
        for (int i = 0; i < DbPurgeHelper::purgeTablesNumOfEntries() && tableIndex < 0; ++i)
            if (m_typeMask & DbPurgeHelper::purgeTables()[i].type) tableIndex = i;
        return false;
    }
    // Erased candidates left the list lazily.
    std::erase_if(m_unreferenced, [&](uint32_t i) { return !m_candidates[i].listed; });
    // Candidate indexes were given out in collection order, so sorting them restores that order.
    if (!m_unreferencedSorted) std::sort(m_unreferenced.begin(), m_unreferenced.end());
    m_unreferencedSorted = true;
    for (uint32_t i : m_unreferenced) ids.append(m_candidates[i].id);
    return true;
}

void KxDbPurgeFilterSession::listUnreferenced(uint32_t candidate) {
    Candidate& c = m_candidates[candidate];
    if (c.listed) return;
    c.listed = true;
    // Appending 4 after 7 breaks the ascending order; the sort is left to the next
    // collectUnreferenced.
    if (!m_unreferenced.empty() && m_unreferenced.back() > candidate) m_unreferencedSorted = false;
    m_unreferenced.push_back(candidate);
}

void KxDbPurgeFilterSession::holderGone(uint32_t index) {
    Holder& holder = m_holders[index];
    // A holder can be reached more than once, first by its own erasure and then by its block's.
    // The flag makes its references count down only once.
    if (!holder.live) return;
    holder.live = false;
    const uint32_t end = m_holders[index + 1].keepsBegin;
    for (uint32_t k = holder.keepsBegin; k < end; ++k) {
        const uint32_t candidate = m_keeps[k];
        Candidate& c = m_candidates[candidate];
        // The count is lowered for an erased candidate as well, but only a live one is listed.
        if (--c.keptBy == 0 && c.live) listUnreferenced(candidate);
    }
}

void KxDbPurgeFilterSession::objectErased(const KxDbDatabase*, const KxDbObject* obj, bool erased) {
    if (m_stale) return;
    // Counts already lowered can't be restored from the tables, so an un-erased object calls for a
    // new walk.
    if (!erased) {
        m_stale = true;
        return;
    }
    KxDbStub* stub = obj->objectId().stub();
    // Clearing the flag is enough here; collectUnreferenced drops the entry from the list before
    // using it. The owner step below still runs, since a candidate may itself be or own a holder.
    if (const uint32_t i = candidateOf(stub); i != kNone && m_candidates[i].live) {
        m_candidates[i].live = false;
        m_candidates[i].listed = false;
        --m_liveCandidates;
    }
    if (const uint32_t o = ownerOf(stub); o != kNone)
        for (uint32_t k = m_owners[o].underBegin; k < m_owners[o + 1].underBegin; ++k) holderGone(m_under[k]);
}

void KxDbPurgeFilterSession::objectAppended(const KxDbDatabase*, const KxDbObject*) {
    m_stale = true;
}

// The change may have added or removed references, which the stored counts don't show.
void KxDbPurgeFilterSession::objectModified(const KxDbDatabase*, const KxDbObject*) {
    m_stale = true;
}

// With the pointer cleared, the destructor leaves the database alone and collectUnreferenced
// returns false with no ids.
void KxDbPurgeFilterSession::goodbye(const KxDbDatabase*) {
    m_db = nullptr;
}
