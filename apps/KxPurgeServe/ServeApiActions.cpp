// What the browser dialog changes: preview and purge of chosen items, the hard purge, stepping
// through and selecting the users of an item, overkill, undo and saving.
#include <algorithm>
#include <iterator>
#include <map>

#include "NavigateReferrers.h"
#include "ServeRoutes.h"
#include "ServeSecurity.h"
#include "ServeTexts.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbIterator.h"
#include "db/KxDbSymbolTableRecord.h"
#include "dependents/KxDbPurgeCaches.h"
#include "dxf/KxDxfFile.h"
#include "ed/KxEdOutput.h"
#include "ed/selection/KxEdSelectionSet.h"
#include "hardpurge/HardPurgeDebugCommands.h"
#include "hardpurge/KxPreviewDbRestore.h"
#include "hardpurge/KxPurgeHardDbUtil.h"
#include "navigation/KxZoomToObject.h"
#include "navigation/SelectRefObjects.h"
#include "overkill/COverkillEngine.h"
#include "rx/KxRxFileReplacement.h"

namespace {
KxDbObjectIdArray idsOf(const std::vector<PurgeDialogItem>& items) {
    KxDbObjectIdArray ids;
    for (const PurgeDialogItem& item : items)
        for (const KxDbObjectId& id : item.ids)
            if (!ids.contains(id)) ids.append(id);
    return ids;
}

// The lines the module printed, without empty ones.
nlohmann::json printedLines(const KxString& text) {
    nlohmann::json out = nlohmann::json::array();
    std::string all = text.toUtf8();
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(start, end - start);
        if (line.find_first_not_of(" \t\r") != std::string::npos) out.push_back(line);
        start = end + 1;
    }
    return out;
}

nlohmann::json described(KxDbObjectId id) {
    return {{"kind", KxPurgeHardDbUtil::getLocalizedObjectClassName(id).toUtf8()},
            {"name", KxPurgeHardDbUtil::getObjectItemName(id, false, true).toUtf8()},
            {"handle", id.handle().toString().toUtf8()}};
}

std::vector<PurgeDialogItem> purgeable(std::vector<PurgeDialogItem> items, nlohmann::json& skipped) {
    std::vector<PurgeDialogItem> out;
    for (PurgeDialogItem& item : items)
        if (item.purgeable)
            out.push_back(std::move(item));
        else
            skipped.push_back(item.name.toUtf8());
    return out;
}
}  // namespace

nlohmann::json kxServePreview(KxServeSession& s, const KxServeRequest& r) {
    nlohmann::json skipped = nlohmann::json::array();
    std::vector<PurgeDialogItem> items = purgeable(s.items(r), skipped);
    KxDbObjectIdArray erased;
    if (!items.empty()) {
        KxPreviewDbRestore restore;  // asking leaves the drawing as it is
        KxPurgeHardDbUtil::getNestedPurgeableObjects(idsOf(items), getCurrentObjectIdGraph(s.database()),
                                                     erased);
    }
    nlohmann::json named = nlohmann::json::array();
    std::map<std::string, int> unnamed;
    s.previewed.clear();
    for (int i = 0; i < erased.length(); ++i) {
        s.previewed.push_back(erased[i]);
        nlohmann::json d = described(erased[i]);
        if (d["name"].get<std::string>().empty())
            ++unnamed[d["kind"]];
        else
            named.push_back(d);
    }
    nlohmann::json counted = nlohmann::json::array();
    for (const auto& [kind, count] : unnamed) counted.push_back({{"kind", kind}, {"count", count}});
    return {{"named", named}, {"unnamed", counted}, {"total", erased.length()}, {"skipped", skipped}};
}

nlohmann::json kxServePurge(KxServeSession& s, const KxServeRequest& r) {
    nlohmann::json skipped = nlohmann::json::array();
    std::vector<PurgeDialogItem> items = purgeable(s.items(r), skipped);
    if (items.empty()) throw KxServeError{409, kxServeText(kServeNothingPurgeable)};
    s.beforeChange();
    KxEdOutputCapture capture;
    KxPurgeHardDbUtil::purgeNested(idsOf(items), false, true);
    return {{"report", printedLines(capture.text())},
            {"skipped", skipped},
            {"purgeable", s.catalog().totalPurgeableCount()},
            {"undo", s.undoDepth()}};
}

nlohmann::json kxServeHardPurge(KxServeSession& s, const KxServeRequest& r) {
    if (!s.config().hardPurge) throw KxServeError{403, kxServeText(kServeHardPurgeOff)};
    std::vector<PurgeDialogItem> items = s.items(r);
    s.beforeChange();
    KxEdOutputCapture capture;
    KxPurgeHardDbUtil::hardPurgeObjects(idsOf(items));
    return {{"report", printedLines(capture.text())},
            {"purgeable", s.catalog().totalPurgeableCount()},
            {"undo", s.undoDepth()}};
}

nlohmann::json kxServeNavigate(KxServeSession& s, const KxServeRequest& r) {
    const std::string step = r.text("step", 16);
    static const char* const kSteps[] = {"first", "next", "previous", "last", "all", "keep", "exit"};
    if (std::find(std::begin(kSteps), std::end(kSteps), step) == std::end(kSteps))
        throw KxServeError{400, kxServeText(kServeStepWords)};
    if (step == "exit" || step == "keep") {
        s.endNavigation(step == "exit");
        return {{"ended", true}};
    }
    const PurgeDialogItem item = s.item(s.kindOf(r.text("kind", 64)), r.text("name"));
    int referrers = 0;
    KxZoomToObject* nav = s.navigator(item, referrers);
    if (!nav) return {{"referrers", 0}, {"shown", 0}};
    const int count = nav->objects().length();
    if (count == 0) return {{"referrers", referrers}, {"shown", 0}};
    const int index = nav->currentIndex();
    const bool shown = index >= 0 && index < count;
    if (step == "first")
        nav->zoomToFirst();
    else if (step == "last")
        nav->zoomToLast();
    else if (step == "next")
        shown ? nav->zoomToNext() : nav->zoomToFirst();
    else if (step == "previous")
        shown ? nav->zoomToPrev() : nav->zoomToLast();
    else
        nav->zoomToAll(true);
    nlohmann::json answer = {{"referrers", referrers}, {"shown", count}, {"step", step}};
    const int now = nav->currentIndex();
    if (step != "all" && now >= 0 && now < count) {
        answer["index"] = now;
        answer["object"] = described(nav->objects()[now]);
    }
    return answer;
}

nlohmann::json kxServeSelect(KxServeSession& s, const KxServeRequest& r) {
    const PurgeDialogItem item = s.item(s.kindOf(r.text("kind", 64)), r.text("name"));
    KxDbObjectIdArray referrers = purgeDialogReferrers(s.catalog(), item);
    if (referrers.isEmpty()) return {{"referrers", 0}, {"selected", 0}};
    // Counted first: the selection takes the list over and leaves it empty.
    const int count = referrers.length(), inLayout = countInLayout(referrers);
    KxEdOutputCapture capture;
    selectRefObjects(referrers);
    return {{"referrers", count}, {"selected", inLayout}, {"report", printedLines(capture.text())}};
}

nlohmann::json kxServeOverkill(KxServeSession& s, const KxServeRequest& r) {
    // The engine's options as the request gives them, each checked; the rest keep their defaults.
    COverkillEngine& engine = gOverkillEngine;
    const double tolerance = r.number("tolerance", 1e-6, 0, 1e6);
    const double ignoreMask = r.number("ignore", 0, 0, 511);
    if (ignoreMask != static_cast<int>(ignoreMask)) throw KxServeError{400, kxServeText(kServeIgnoreWhole)};
    const int ignore = static_cast<int>(ignoreMask);
    const bool optimize = r.flag("optimizePolylines", true), widths = r.flag("ignorePolylineWidths", false),
               breakPl = r.flag("breakPolylines", true), partial = r.flag("combinePartialOverlaps", true),
               endToEnd = r.flag("combineEndToEnd", true), assoc = r.flag("maintainAssociativity", true);
    KxDbDatabase* db = s.database();
    if (!db) throw KxServeError{409, kxServeText(kServeNoDrawing)};
    kx_name ss = {0, 0};
    kxedSSAdd(nullptr, nullptr, ss);
    struct FreeSet {
        kx_name& ss;
        ~FreeSet() { kxedSSFree(ss); }
    } freeSet{ss};
    {
        KxDbBlockTableRecord* space = nullptr;
        if (kxdbOpenObject(space, db->modelSpaceId(), KxDb::kForRead) == Kxen::eOk) {
            std::unique_ptr<KxDbBlockTableRecordIterator> it(space->newIterator());
            for (; it && !it->done(); it->step()) kxedSSAddId(ss, it->objectId());
            space->close();
        }
    }
    s.beforeChange();
    engine.setTolerance(tolerance);
    engine.ignoreMask = static_cast<uint32_t>(ignore);
    engine.optimizePolylines = optimize;
    engine.ignorePolylineWidths = widths;
    engine.maintainPolylines = !breakPl;
    engine.combinePartialOverlaps = partial;
    engine.combineEndToEnd = endToEnd;
    engine.maintainAssociativities = assoc;
    KxEdOutputCapture capture;
    engine.start(ss);
    return {{"deleted", engine.deletedCount},
            {"combined", engine.combinedCount},
            {"report", printedLines(capture.text())},
            {"undo", s.undoDepth()}};
}

nlohmann::json kxServeUndo(KxServeSession& s, const KxServeRequest&) {
    if (!s.undo()) throw KxServeError{409, kxServeText(kServeNothingToUndo)};
    return {{"undo", s.undoDepth()}};
}

namespace {
nlohmann::json saveTo(KxServeSession& s, const std::string& path) {
    KxString error;
    if (!kxdxfWriteFile(*s.database(), path, error)) throw KxServeError{500, error.toUtf8()};
    s.noteSaved();
    return {{"saved", path}};
}

// Save as writes only the file it names: a save follows a symbolic link to the file it points at,
// and a link put under the name after the name was checked would lead out of the folder. The
// replacement renames over the name itself, so what matters is only what is there when it starts.
nlohmann::json saveAsTo(KxServeSession& s, const std::string& path) {
    std::string text, message;
    KxString error;
    if (!kxdxfWriteString(*s.database(), text, error)) throw KxServeError{500, error.toUtf8()};
    KxRxFileReplacement file;
    if (!file.begin(path, message)) throw KxServeError{500, message};
    if (file.target() != path) throw KxServeError{400, kxServeText(kServeNameTaken)};
    if (!file.write(text, message) || !file.commit(message))
        throw KxServeError{500, kxServeText(kServeNotSaved, message)};
    s.noteSaved();
    return {{"saved", path}};
}
}  // namespace

nlohmann::json kxServeSave(KxServeSession& s, const KxServeRequest&) {
    const char* path = s.config().drawingPath;
    if (!path || !*path) throw KxServeError{409, kxServeText(kServeNoFileYet)};
    return saveTo(s, path);
}

nlohmann::json kxServeSaveAs(KxServeSession& s, const KxServeRequest& r) {
    std::string path, error;
    if (!kxServeSaveAsPath(s.config().saveDir, r.text("name", 255), path, error))
        throw KxServeError{400, error};
    return saveAsTo(s, path);
}
