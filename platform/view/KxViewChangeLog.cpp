#include "view/KxViewChangeLog.h"

#include <algorithm>
#include <cstdio>

#include "db/KxDbEntities.h"

namespace {
std::unordered_map<const KxDbDatabase*, std::unique_ptr<KxViewChangeLog>>& logs() {
    static std::unordered_map<const KxDbDatabase*, std::unique_ptr<KxViewChangeLog>> all;
    return all;
}

// Entities that stand in a layout: the ones a picture shows (not vertices or attributes, which go
// with their owner, nor the contents of block definitions, which a purge may erase by the thousand).
bool inLayout(const KxDbObject* obj) {
    if (!KxDbEntity::cast(obj)) return false;
    const KxRxClass* owner = obj->ownerId().objectClass();
    if (!owner || !owner->isDerivedFrom(KxDbBlockTableRecord::desc())) return false;
    KxDbObjectPointer<KxDbBlockTableRecord> block(obj->ownerId(), KxDb::kForRead);
    return !block || block->isLayout();  // a block open for write elsewhere is kept to be safe
}

std::string counted(const std::string& format, size_t n) {
    // The texts are ours, but a stray '%' in a translation must not be read as a conversion.
    const size_t at = format.find("%zu");
    if (at == std::string::npos) return format;
    return format.substr(0, at) + std::to_string(n) + format.substr(at + 3);
}
}  // namespace

KxViewChangeLog::KxViewChangeLog(KxDbDatabase* db) : KxDbChangeJournal(db) {}
KxViewChangeLog::~KxViewChangeLog() = default;

void KxViewChangeLog::mark() {
    KxDbChangeJournal::mark();
    m_removed.clear();
}

std::vector<const KxDbEntity*> KxViewChangeLog::removed(KxDbObjectId layoutBlock) const {
    std::vector<const KxDbEntity*> out;
    for (const auto& [id, r] : m_removed)
        if (r.owner == layoutBlock)
            if (const KxDbEntity* e = KxDbEntity::cast(r.copy.get())) out.push_back(e);
    return out;
}

std::vector<KxDbObjectId> KxViewChangeLog::changed(KxDbObjectId layoutBlock) const {
    std::vector<std::pair<size_t, KxDbObjectId>> found;
    for (const auto& [id, s] : states()) {
        if (!s.changed() || !id.isValid() || id.isErased()) continue;
        KxDbObjectPointer<KxDbEntity> e(id, KxDb::kForRead);
        if (e && e->ownerId() == layoutBlock) found.emplace_back(s.order, id);
    }
    std::sort(found.begin(), found.end());
    std::vector<KxDbObjectId> out;
    out.reserve(found.size());
    for (const auto& [order, id] : found) out.push_back(id);
    return out;
}

bool KxViewChangeLog::watches(const KxDbObject* obj) const {
    return KxDbEntity::cast(obj) != nullptr;
}

void KxViewChangeLog::erasedOrRestored(const KxDbObject* obj, const State& state) {
    const KxDbObjectId id = obj->objectId();
    if (!state.erased) {  // restored: as if it had not gone
        m_removed.erase(id);
        return;
    }
    // Something added and removed again since the mark was never there to see.
    if (state.appended || !inLayout(obj)) return;
    if (KxDbObject* copy = obj->clone())
        m_removed[id] = Removed{obj->ownerId(), std::unique_ptr<KxDbObject>(copy)};
}

void KxViewChangeLog::goodbye(const KxDbDatabase* db) {
    KxDbChangeJournal::goodbye(db);
    mark();
    logs().erase(db);  // destroys this log
}

KxViewChangeLog* kxviewStartChangeLog(KxDbDatabase* db) {
    if (!db) return nullptr;
    auto& slot = logs()[db];
    if (!slot) slot = std::make_unique<KxViewChangeLog>(db);
    return slot.get();
}

KxViewChangeLog* kxviewChangeLog(const KxDbDatabase* db) {
    auto it = logs().find(db);
    return it == logs().end() ? nullptr : it->second.get();
}

KxViewResult kxviewRenderChanges(const KxViewChangeLog& log, const std::string& path, int width, int height,
                                 const KxViewChangeLegend& legend) {
    KxViewRequest request;
    request.database = log.database();
    request.width = width;
    request.height = height;
    if (!request.database) return kxviewRender(request, path);
    const KxDbObjectId model = request.database->modelSpaceId();
    const std::vector<const KxDbEntity*> removed = log.removed(model);
    const std::vector<KxDbObjectId> changed = log.changed(model);
    request.otherMark = KxViewMark::kDimmed;
    for (const KxDbObjectId& id : changed) request.marks[id] = KxViewMark::kChanged;
    for (const KxDbEntity* e : removed) request.extraEntities.emplace_back(e, KxViewMark::kRemoved);
    size_t total = 0;
    {
        KxDbObjectPointer<KxDbBlockTableRecord> ms(model, KxDb::kForRead);
        if (ms) total = ms->entityIds().size();
    }
    const size_t unchanged = total >= changed.size() ? total - changed.size() : 0;
    request.legend = {{counted(legend.removed, removed.size()), kxviewMarkColor(KxViewMark::kRemoved)},
                      {counted(legend.changed, changed.size()), kxviewMarkColor(KxViewMark::kChanged)},
                      {counted(legend.unchanged, unchanged), kxviewMarkColor(KxViewMark::kDimmed)}};
    return kxviewRender(request, path);
}
