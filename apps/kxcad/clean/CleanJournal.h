#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/KxDbChangeJournal.h"
#include "db/KxDbObjectId.h"

// What the commands run on one drawing did to it, net of what they undid themselves: objects erased
// (and not un-erased), changed, and added (and not erased again), each with the command that did it.
// Objects that went with their owner (the entities of a purged block, the vertices of an erased
// polyline) are not listed apart; a changed vertex or attribute counts as a change of its entity.
class KxCadChangeJournal : public KxDbChangeJournal {
  public:
    enum class Change { kErased, kModified, kAppended };
    struct Entry {
        Change change;
        std::string command;  // the global name of the command running at the time ("-PURGE")
        std::string type;     // the DXF type ("LAYER", "LINE")
        std::string name;     // of a named record or dictionary entry, else empty
        std::string layer;    // of an entity, else empty
        std::string handle;
        bool shapeFile = false;  // a text-style record that holds a shape file
    };

    explicit KxCadChangeJournal(KxDbDatabase* db) : KxDbChangeJournal(db) {}

    // The net changes, in the order they first happened.
    std::vector<Entry> entries() const;
    bool empty() const { return entries().empty(); }

  protected:
    void firstTouched(const KxDbObject* obj) override;
    void erasedOrRestored(const KxDbObject* obj, const State& state) override;

  private:
    // What the report says of an object, taken when it is first touched.
    struct Described {
        KxDbObjectId owner;  // null for objects owned by a block (their own entry) or by nothing
        bool ownedByEntity = false;
        Entry info;
    };
    void describe(const KxDbObject* obj, Described& d);

    std::unordered_map<KxDbObjectId, Described> m_described;
};

// The journal's entries as JSON: [{"change": "erased", "command": ..., "type": ..., ...}].
nlohmann::json kxcadJournalToJson(const std::vector<KxCadChangeJournal::Entry>& entries);
