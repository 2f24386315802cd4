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
    static constexpr uint32_t kNone = UINT32_MAX;
    struct Candidate {
        KxDbObjectId id;
        uint32_t keptBy = 0;  // keeping references of live holders (and the header)
        bool live = true;
        bool listed = false;  // in m_unreferenced
    };
    // An object that keeps candidates; its keeping references are m_keeps[keepsBegin, next's begin).
    struct Holder {
        uint32_t keepsBegin = 0;
        bool live = true;
    };
    // An object whose erasure takes holders with it (a holder, or an object above one); its
    // holders are m_under[underBegin, next's begin).
    struct Owner {
        KxDbStub* stub = nullptr;
        uint32_t underBegin = 0;
    };
    void rebuild();
    void indexOwners(const std::vector<KxDbStub*>& holderStubs);
    bool groupsChanged() const;
    uint32_t candidateOf(const KxDbStub* stub) const;
    uint32_t ownerOf(const KxDbStub* stub) const;
    void holderGone(uint32_t holder);
    void listUnreferenced(uint32_t candidate);

    KxDbDatabase* m_db;
    unsigned int m_typeMask;
    KxString m_pattern;
    bool m_everyName;
    bool m_stale = true;
    int m_rebuilds = 0;
    size_t m_liveCandidates = 0;
    // Flat arrays, filled once per walk: a million candidates and holders in node-based maps cost
    // more in cache misses and allocations than the walk itself. Per-object slots are by stub number.
    std::vector<Candidate> m_candidates;  // in collection order
    std::vector<uint32_t> m_candidateAt;  // stub number -> candidate index, or kNone
    std::vector<Holder> m_holders;        // one past the last: the end of m_keeps
    std::vector<uint32_t> m_keeps;        // candidate indexes, once per keeping reference
    std::vector<Owner> m_owners;          // one past the last: the end of m_under
    std::vector<uint32_t> m_ownerAt;      // stub number -> owner index, or kNone
    std::vector<uint32_t> m_under;        // holder indexes
    // The live candidates nothing keeps (those still listed), ascending once sorted.
    std::vector<uint32_t> m_unreferenced;
    bool m_unreferencedSorted = true;
};
