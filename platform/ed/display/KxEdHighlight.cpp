#include "ed/display/KxEdHighlight.h"

#include <algorithm>

#include "db/KxDbEntity.h"
#include "ed/display/KxEdDisplayState.h"

Kxen::ErrorStatus KxEdHighlight::pushHighlight(const KxDbEntity* entity, const KxDbFullSubentPath& path,
                                               int style) {
    if (!entity || entity->objectId().isNull()) return Kxen::eInvalidInput;
    if (!path.isEmpty() && path.objectIds().first() != entity->objectId()) return Kxen::eInvalidInput;
    auto& records = kxedDisplayState().highlights;
    KxEdHighlightRecord r{entity->objectId(), path, style, kxedDisplayState().rollover};
    auto same = [&r](const KxEdHighlightRecord& o) { return o.entity == r.entity && o.path == r.path; };
    if (auto it = std::find_if(records.begin(), records.end(), same); it != records.end())
        *it = std::move(r);
    else
        records.push_back(std::move(r));
    return Kxen::eOk;
}

Kxen::ErrorStatus KxEdHighlight::unhighlight(const KxDbEntity* entity, const KxDbFullSubentPath& path,
                                             bool highlightAll) {
    if (!entity) return Kxen::eInvalidInput;
    const KxDbObjectId id = entity->objectId();
    const bool whole = highlightAll || path.isEmpty();
    std::erase_if(kxedDisplayState().highlights,
                  [&](const KxEdHighlightRecord& r) { return r.entity == id && (whole || r.path == path); });
    return Kxen::eOk;
}

bool KxEdHighlight::rolloverMode() {
    return kxedDisplayState().rollover;
}

void KxEdHighlight::setRolloverMode(bool on) {
    kxedDisplayState().rollover = on;
}

const std::vector<KxEdHighlightRecord>& KxEdHighlight::records() {
    return kxedDisplayState().highlights;
}

bool KxEdHighlight::isHighlighted(KxDbObjectId entity) {
    const auto& records = kxedDisplayState().highlights;
    return std::any_of(records.begin(), records.end(),
                       [entity](const KxEdHighlightRecord& r) { return r.entity == entity; });
}

void KxEdHighlight::clearAll() {
    kxedDisplayState().highlights.clear();
}
