#pragma once
// The purge filter of a nested purge. Nested purge repeats its passes until one erases nothing,
// and an unused chain of blocks frees one block per pass; collecting the candidates and walking
// the whole drawing again in every pass makes that quadratic in the nesting depth. The session
// collects and walks once, counts the references that keep each candidate, and then learns the
// purge's erasures as they happen: an erased object no longer keeps anything, and neither does
// anything it owns. So each pass costs what it erases.
//
// It answers what DbPurgeHelper::collectIdsForPurging followed by KxDbDatabase::purge would
// answer at that moment. Any change other than an erasure (an un-erase, a new or modified object)
// makes it collect and walk again at the next pass; so do new candidates (a group that lost its
// last member).
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "db/KxDbDatabaseReactor.h"
#include "db/KxDbObjectId.h"
#include "rx/KxString.h"

class KxDbDatabase;
struct KxDbStub;

class KXHOST_API KxDbPurgeFilterSession : public KxDbDatabaseReactor {
  public:
    // The candidates of `typeMask` whose names match `pattern` (null: every name), in `db`.
    KxDbPurgeFilterSession(KxDbDatabase* db, unsigned int typeMask, const wchar_t* pattern);
    ~KxDbPurgeFilterSession() override;
    KxDbPurgeFilterSession(const KxDbPurgeFilterSession&) = delete;
    KxDbPurgeFilterSession& operator=(const KxDbPurgeFilterSession&) = delete;

    // False, with `tableIndex` as the collection sets it, when there is no candidate at all; else
    // true with the candidates nothing keeps, in collection order (perhaps none). `ids` is replaced.
    bool collectUnreferenced(KxDbObjectIdArray& ids, int& tableIndex);

    // How often the session collected and walked the drawing (for tests).
    int rebuilds() const { return m_rebuilds; }

    void objectAppended(const KxDbDatabase* db, const KxDbObject* obj) override;
    void objectModified(const KxDbDatabase* db, const KxDbObject* obj) override;
    void objectErased(const KxDbDatabase* db, const KxDbObject* obj, bool erased) override;
    void goodbye(const KxDbDatabase* db) override;

  private:
    struct Candidate {
        KxDbObjectId id;
        uint32_t keptBy = 0;  // keeping references of live holders (and the header)
        bool live = true;
    };
    struct Holder {
        std::vector<uint32_t> keeps;  // candidate indexes, once per keeping reference
        bool live = true;
    };
    void rebuild();
    bool groupsChanged() const;
    void holderGone(Holder& holder);

    KxDbDatabase* m_db;
    unsigned int m_typeMask;
    KxString m_pattern;
    bool m_everyName;
    bool m_stale = true;
    int m_rebuilds = 0;
    size_t m_liveCandidates = 0;
    std::vector<Candidate> m_candidates;                                   // in collection order
    std::unordered_map<KxDbStub*, uint32_t> m_candidateOf;                 // stub -> index
    std::unordered_map<KxDbStub*, Holder> m_holders;                       // objects that keep candidates
    std::unordered_map<KxDbStub*, std::vector<KxDbStub*>> m_holdersUnder;  // owner -> holders below
    std::set<uint32_t> m_unreferenced;                                     // live, kept by nothing
};
