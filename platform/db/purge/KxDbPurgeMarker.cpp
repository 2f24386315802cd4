#include "db/purge/KxDbPurgeMarker.h"

#include <unordered_map>

#include "rx/KxRxEvent.h"

namespace {
// Markers by database; a database's entry goes when the database is destroyed, so that a new
// database at the same address starts unmarked.
class Markers : public KxRxEventReactor {
  public:
    Markers() { kxrxEvent()->addReactor(this); }
    void databaseToBeDestroyed(KxDbDatabase* db) override { counts.erase(db); }
    std::unordered_map<const KxDbDatabase*, int> counts;
};

Markers& markers() {
    static Markers* m = new Markers;  // lives as long as the process, like the event object
    return *m;
}
}  // namespace

void kxdbSetPurgeMarker(KxDbDatabase* db) {
    if (db) ++markers().counts[db];
}

int kxdbPurgeMarkerCount(const KxDbDatabase* db) {
    auto& counts = markers().counts;
    auto it = counts.find(db);
    return it == counts.end() ? 0 : it->second;
}
