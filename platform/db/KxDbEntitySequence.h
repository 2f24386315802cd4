#pragma once
#include <memory>
#include <vector>

#include "db/KxDbObjectId.h"
#include "db/KxDbReference.h"
#include "rx/KxExport.h"
#include "rx/KxenStatus.h"

class KxDbEntity;
class KxRxClass;

// The sub-entities an entity owns in order, closed by a sequence end: a polyline's vertices, a
// block reference's attributes. The owner holds them by hard ownership.
class KXHOST_API KxDbSequenceIds {
  public:
    const std::vector<KxDbObjectId>& ids() const { return m_ids; }
    void setIds(std::vector<KxDbObjectId> ids) { m_ids = std::move(ids); }
    KxDbObjectId endId() const { return m_end; }
    // The member ids in order; erased ones only with includeErased.
    std::vector<KxDbObjectId> liveIds(bool includeErased) const;

    void getOwnedObjects(std::vector<KxDbObjectId>& out) const;
    void addReferences(KxDbReferenceList& refs) const;
    // Takes a child read from a file: the sequence end, or a member of `memberClass`.
    Kxen::ErrorStatus addOwned(KxDbEntity& owner, KxDbObjectId child, KxRxClass* memberClass);
    // Adds `member` to the owner's database, at index `pos` of the members, and the end if the
    // owner has none yet. The owner is in a database and open for write.
    Kxen::ErrorStatus insert(KxDbEntity& owner, KxDbObjectId& id, KxDbEntity* member, size_t pos);

  protected:
    // Adds a member that waited for the owner to be in a database; false (member not taken) on failure.
    bool adopt(KxDbEntity& owner, KxDbEntity* member);
    void addEnd(KxDbEntity& owner);

  private:
    std::vector<KxDbObjectId> m_ids;
    KxDbObjectId m_end;
};

// The same with the members appended while the owner is not yet in a database: they wait here
// (owned) and are added when the owner is.
template <class Member>
class KxDbEntitySequence : public KxDbSequenceIds {
  public:
    KxDbEntitySequence() = default;
    KxDbEntitySequence(const KxDbEntitySequence&) = delete;
    KxDbEntitySequence& operator=(const KxDbEntitySequence&) = delete;
    ~KxDbEntitySequence() {
        if (m_held)
            for (Member* m : *m_held) delete m;
    }

    Kxen::ErrorStatus addOwned(KxDbEntity& owner, KxDbObjectId child) {
        return KxDbSequenceIds::addOwned(owner, child, Member::desc());
    }

    const std::vector<Member*>& held() const {
        static const std::vector<Member*> none;
        return m_held ? *m_held : none;
    }
    // The waiting members, to edit in place; null when there are none.
    std::vector<Member*>* heldList() { return m_held.get(); }
    void hold(Member* member) {
        if (!m_held) m_held = std::make_unique<std::vector<Member*>>();
        m_held->push_back(member);
    }
    // Adds the waiting members to the owner's database, then the sequence end (always, or only
    // when there are members). A member the database refuses is deleted.
    void addHeld(KxDbEntity& owner, bool endWhenEmpty) {
        if (!m_held) return;
        auto held = std::move(m_held);
        for (Member* m : *held)
            if (!adopt(owner, m)) delete m;
        if (endWhenEmpty || !ids().empty()) addEnd(owner);
    }

  private:
    std::unique_ptr<std::vector<Member*>> m_held;
};
