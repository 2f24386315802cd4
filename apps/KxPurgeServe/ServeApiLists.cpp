// The lists of the browser dialog and the questions about one item: why it stays, what uses it,
// the module's dump of it.
#include <memory>

#include "PurgeDialogCatalog.h"
#include "ServeRoutes.h"
#include "WhyExplainers.h"
#include "db/KxDbDatabase.h"
#include "dependents/KxDbPurgeCaches.h"
#include "dependents/KxPurgeDump.h"
#include "ed/KxEdOutput.h"

namespace {
std::string utf8(const KxString& s) {
    return s.toUtf8();
}

nlohmann::json lines(const KxString& text) {
    nlohmann::json out = nlohmann::json::array();
    for (const std::wstring& line : whyExplainerLines(text)) out.push_back(KxString(line).toUtf8());
    return out;
}

PurgeDialogItem requestedItem(KxServeSession& s, const KxServeRequest& r) {
    return s.item(s.kindOf(r.text("kind", 64)), r.text("name"));
}
}  // namespace

nlohmann::json kxServeState(KxServeSession& s, const KxServeRequest&) {
    PurgeDialogCatalog& catalog = s.catalog();
    nlohmann::json kinds = nlohmann::json::array();
    for (int k = 0; k <= kPurgeDialogCategoryCount; ++k) {
        auto kind = static_cast<PurgeDialogKind>(k);
        kinds.push_back({{"kind", PurgeDialogCatalog::key(kind)},
                         {"title", utf8(PurgeDialogCatalog::displayName(kind))},
                         {"items", catalog.itemCount(kind)},
                         {"purgeable", catalog.purgeableCount(kind)}});
    }
    const char* path = s.config().drawingPath;
    return {{"drawing", path && *path ? path : ""},
            {"changed", s.changedSinceSave()},
            {"undo", s.undoDepth()},
            {"hardPurge", s.config().hardPurge},
            {"purgeable", catalog.totalPurgeableCount()},
            {"kinds", kinds}};
}

nlohmann::json kxServeItems(KxServeSession& s, const KxServeRequest& r) {
    const PurgeDialogKind kind = s.kindOf(r.text("kind", 64));
    nlohmann::json items = nlohmann::json::array();
    for (const PurgeDialogItem& i : s.catalog().items(kind))
        items.push_back({{"name", utf8(i.name)},
                         {"purgeable", i.purgeable},
                         {"dependent", i.dependent},
                         {"objects", i.ids.length()}});
    return {{"kind", PurgeDialogCatalog::key(kind)},
            {"title", utf8(PurgeDialogCatalog::displayName(kind))},
            {"items", items}};
}

nlohmann::json kxServeWhy(KxServeSession& s, const KxServeRequest& r) {
    const PurgeDialogItem item = requestedItem(s, r);
    nlohmann::json answer = {{"name", utf8(item.name)},
                             {"purgeable", item.purgeable},
                             {"reasons", nlohmann::json::array()},
                             {"details", nlohmann::json::array()}};
    // A purgeable item has no reason to stay, and proxies have no explainer.
    if (item.purgeable || item.kind == PurgeDialogKind::kProxy) return answer;
    std::unique_ptr<IKxNonPurgeExplainer> explainer = makeWhyExplainer(item.kind);
    KxDbPurgeCategory* category = s.catalog().category(item.kind);
    if (!explainer || !category) return answer;
    KxString reason, detail;
    explainer->obtainNonPurgeReasons(category, false, item.index, reason, detail);
    if (reason.isEmpty()) explainer->obtainNonPurgeReasons(category, true, item.index, reason, detail);
    answer["reasons"] = lines(reason);
    answer["details"] = lines(detail);
    return answer;
}

nlohmann::json kxServeDependents(KxServeSession& s, const KxServeRequest& r) {
    const PurgeDialogItem item = requestedItem(s, r);
    nlohmann::json groups = nlohmann::json::array();
    int total = 0;
    for (const KxDbObjectId& id : item.ids) {
        // The module's answer is valid only until its next call: each group is copied out at once.
        for (const KxObjectDependencyGroup& group : getDependencyGroups(id)) {
            nlohmann::json members = nlohmann::json::array();
            for (const KxObjectDependencyInfo& info : group.parentObjectItems())
                members.push_back({{"text", KxString(info.valueString).toUtf8()},
                                   {"layerState", KxString(info.layerStatusString).toUtf8()},
                                   {"layout", KxString(info.layoutName).toUtf8()}});
            groups.push_back({{"title", KxString(group.groupName()).toUtf8()},
                              {"count", group.referenceCount()},
                              {"items", members}});
            total += group.referenceCount();
        }
    }
    return {{"name", utf8(item.name)}, {"total", total}, {"groups", groups}};
}

nlohmann::json kxServeDump(KxServeSession& s, const KxServeRequest& r) {
    const PurgeDialogItem item = requestedItem(s, r);
    KxEdOutputCapture capture;
    for (const KxDbObjectId& id : item.ids) dumpPurgeProperties(id);
    return {{"name", utf8(item.name)}, {"text", utf8(capture.text())}};
}
