#pragma once
// Highlighting of entities. A highlight is kept per entity shown in a layout, with the sub-entity
// path it was made through (empty: the entity itself), its style and whether it was made in
// rollover mode (the lighter highlight of objects under the cursor).
#include <unordered_map>
#include <vector>

#include "ed/display/KxDbFullSubentPath.h"
#include "rx/KxenStatus.h"

class KxDbEntity;

// Highlight styles.
enum KxEdHighlightStyle : int {
    kKxHighlightNone = 0,
    kKxHighlightDashed = 2,  // the usual highlight
    kKxHighlightGlow = 5,    // with the selection effect ("PRESELECTIONEFFECT" 1)
};

struct KXHOST_API KxEdHighlightRecord {
    KxDbObjectId entity;
    KxDbFullSubentPath path;
    int style = kKxHighlightDashed;
    bool rollover = false;
};

// The highlights of the session in the order they were made, found by entity in constant time:
// stepping through or selecting 100,000 objects must not search a list for each one.
class KXHOST_API KxEdHighlightSet {
  public:
    // Adds the record, or replaces the one of the same entity and path.
    void put(KxEdHighlightRecord record);
    // Removes the entity's records through `path`, or all of them when `whole`.
    void remove(KxDbObjectId entity, const KxDbFullSubentPath& path, bool whole);
    template <class Pred>
    void removeIf(Pred pred) {
        compact();
        std::erase_if(m_records, pred);
        reindex();
    }
    bool contains(KxDbObjectId entity) const { return m_byEntity.count(entity) != 0; }
    const std::vector<KxEdHighlightRecord>& records() {
        compact();
        return m_records;
    }
    void clear();

  private:
    void compact();
    void reindex();
    std::vector<KxEdHighlightRecord> m_records;  // removed ones have a null entity until compacted
    std::unordered_map<KxDbObjectId, std::vector<size_t>> m_byEntity;
    size_t m_removed = 0;
};

class KXHOST_API KxEdHighlight {
  public:
    // Highlights `entity` (open for read at least), through `path` when it is not empty: the path
    // must start at the entity. A second highlight through the same path replaces the first.
    static Kxen::ErrorStatus pushHighlight(const KxDbEntity* entity, const KxDbFullSubentPath& path,
                                           int style);
    // Removes the highlight made through `path`; an empty path or highlightAll removes every
    // highlight of the entity.
    static Kxen::ErrorStatus unhighlight(const KxDbEntity* entity, const KxDbFullSubentPath& path = {},
                                         bool highlightAll = false);

    // Rollover mode: highlights made while it is on are rollover highlights.
    static bool rolloverMode();
    static void setRolloverMode(bool on);

    static const std::vector<KxEdHighlightRecord>& records();
    static bool isHighlighted(KxDbObjectId entity);
    static void clearAll();
};
