#pragma once
// What changed in a drawing since the journal began or was last marked, net of what was undone
// meanwhile: for each object touched, whether it was appended, modified, and whether it is erased
// now, in the order the objects were first touched. It listens to the database as a reactor, so any
// command's changes are seen without its help. Users derive from it to keep what they need of an
// object when it is first touched or erased: a description for a report, a copy for a picture.
#include <unordered_map>

#include "db/KxDbDatabaseReactor.h"
#include "db/KxDbObjectId.h"

class KXHOST_API KxDbChangeJournal : public KxDbDatabaseReactor {
  public:
    struct State {
        size_t order = 0;  // 1 for the first object touched
        bool appended = false, modified = false, erased = false;
        // Gone, and there before the journal began.
        bool removed() const { return erased && !appended; }
        // Still there, and new or changed.
        bool changed() const { return !erased && (appended || modified); }
    };

    explicit KxDbChangeJournal(KxDbDatabase* db);
    ~KxDbChangeJournal() override;
    KxDbChangeJournal(const KxDbChangeJournal&) = delete;
    KxDbChangeJournal& operator=(const KxDbChangeJournal&) = delete;

    KxDbDatabase* database() const { return m_db; }
    // Forgets what was recorded: changes count from now.
    virtual void mark();
    const std::unordered_map<KxDbObjectId, State>& states() const { return m_states; }

    void objectAppended(const KxDbDatabase* db, const KxDbObject* obj) override;
    void objectModified(const KxDbDatabase* db, const KxDbObject* obj) override;
    void objectErased(const KxDbDatabase* db, const KxDbObject* obj, bool erased) override;
    void goodbye(const KxDbDatabase* db) override;

  protected:
    // Whether the changes of `obj` are recorded at all (by default every object's are).
    virtual bool watches(const KxDbObject* obj) const;
    // `obj` is touched for the first time since the journal began or was marked.
    virtual void firstTouched(const KxDbObject* obj);
    // `obj` was erased or restored; its state says which.
    virtual void erasedOrRestored(const KxDbObject* obj, const State& state);
    // The state of `obj`, made on its first change (firstTouched runs then).
    State& touch(const KxDbObject* obj);

  private:
    KxDbDatabase* m_db;
    std::unordered_map<KxDbObjectId, State> m_states;
};
