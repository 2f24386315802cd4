#pragma once
// What a command erased in one database, so that a command that has to stop part-way can put the
// drawing back as it was. Purging changes a drawing only by erasing (erasing a block erases its
// entities, erasing a dictionary entry hides it from the dictionary): un-erasing undoes it.
#include <vector>

#include "db/KxDbDatabaseReactor.h"
#include "db/KxDbObjectId.h"

class KXHOST_API KxDbEraseJournal : public KxDbDatabaseReactor {
  public:
    // Starts recording the erasures of `db` (null: records nothing).
    explicit KxDbEraseJournal(KxDbDatabase* db);
    ~KxDbEraseJournal() override;
    KxDbEraseJournal(const KxDbEraseJournal&) = delete;
    KxDbEraseJournal& operator=(const KxDbEraseJournal&) = delete;

    // Un-erases, the last erased first, every object erased since recording began that is still
    // erased, and forgets them. Returns how many could not be brought back (open elsewhere).
    int rollBack();
    // How many erasures are recorded.
    size_t size() const { return m_erased.size(); }

    void objectErased(const KxDbDatabase* db, const KxDbObject* obj, bool erased) override;
    void goodbye(const KxDbDatabase* db) override;

  private:
    KxDbDatabase* m_db;
    std::vector<KxDbObjectId> m_erased;
    bool m_rollingBack = false;
};
