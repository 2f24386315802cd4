#pragma once
// What changed in a drawing's entities since it was opened, or since a mark: the entities removed
// (kept as copies, since a cleaning run may free the erased objects themselves), and those changed or
// added. The host's change journal keeps the states; this log adds the copies a picture needs.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/KxDbChangeJournal.h"
#include "db/KxDbObjectId.h"
#include "view/KxViewExport.h"
#include "view/KxViewRender.h"

class KxDbEntity;

class KXVIEW_API KxViewChangeLog : public KxDbChangeJournal {
  public:
    explicit KxViewChangeLog(KxDbDatabase* db);
    ~KxViewChangeLog() override;

    void mark() override;

    // Copies of the removed entities that stood directly in `layoutBlock`, as they were when removed.
    std::vector<const KxDbEntity*> removed(KxDbObjectId layoutBlock) const;
    // Entities of `layoutBlock` changed or added (and still there), in the order they first changed.
    std::vector<KxDbObjectId> changed(KxDbObjectId layoutBlock) const;

    void goodbye(const KxDbDatabase* db) override;

  protected:
    bool watches(const KxDbObject* obj) const override;
    void erasedOrRestored(const KxDbObject* obj, const State& state) override;

  private:
    struct Removed {
        KxDbObjectId owner;
        std::unique_ptr<KxDbObject> copy;
    };
    std::unordered_map<KxDbObjectId, Removed> m_removed;
};

// The change log of a drawing: started once (when the drawing is opened) and kept until the database
// goes away. kxviewChangeLog is null for a drawing whose log was not started.
KXVIEW_API KxViewChangeLog* kxviewStartChangeLog(KxDbDatabase* db);
KXVIEW_API KxViewChangeLog* kxviewChangeLog(const KxDbDatabase* db);

// The texts of a before-and-after picture's legend; each takes the count of its entities.
struct KxViewChangeLegend {
    std::string removed = "Removed: %zu";
    std::string changed = "Combined or changed: %zu";
    std::string unchanged = "Unchanged: %zu";
};

// Model space with what `log` recorded: removed entities in one colour, changed or added ones in
// another, the rest dimmed, and a legend. The window shows all of them.
KXVIEW_API KxViewResult kxviewRenderChanges(const KxViewChangeLog& log, const std::string& path, int width,
                                            int height, const KxViewChangeLegend& legend = {});
