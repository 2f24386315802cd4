/*
 * Keeps one dialog's state between requests and reads the fields those requests carry. A missing
 * or wrong field is thrown as a KxServeError with its HTTP status. beforeChange stores the drawing
 * as DXF text, and undo reads the newest text back and puts it in place of the open document. Both
 * first end the navigation and forget the previewed ids, which belong to the drawing as it stood.
 * Whether a save is due is told by counters, not by comparing drawings.
 */
#include "ServeSession.h"

#include <cmath>

#include "NavigateReferrers.h"
#include "ServeTexts.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbHostApplicationServices.h"
#include "dxf/KxDxfFile.h"
#include "ed/KxApDocManager.h"
#include "ed/KxEdFormat.h"
#include "navigation/KxZoomToObject.h"
#include "view/KxViewChangeLog.h"

namespace {
constexpr size_t kUndoDepth = 20;                 // states kept; the oldest goes first
constexpr size_t kUndoBytes = size_t(512) << 20;  // and no more text than this (the newest always stays)
constexpr size_t kMaxItems = 10000;               // items one request may name

// The body wins over the query. A null result means either that fromQuery was filled or that the
// field is nowhere, so callers look in the query again to tell an empty value from a missing one.
const nlohmann::json* field(const KxServeRequest& r, const char* name, std::string& fromQuery) {
    if (r.body.is_object() && r.body.contains(name)) return &r.body[name];
    auto it = r.query.find(name);
    if (it == r.query.end()) return nullptr;
    fromQuery = it->second;
    return nullptr;
}
}  // namespace

std::string KxServeRequest::text(const char* name, size_t maxLength) const {
    std::string fromQuery;
    const nlohmann::json* j = field(*this, name, fromQuery);
    if (j && !j->is_string()) throw KxServeError{400, kxServeText(kServeNeedText, name)};
    std::string value = j ? j->get<std::string>() : fromQuery;
    if (!j && query.find(name) == query.end()) throw KxServeError{400, kxServeText(kServeMissing, name)};
    if (value.size() > maxLength) throw KxServeError{400, kxServeText(kServeTooLong, name)};
    return value;
}

// The fallback stands in only for a missing field; one that is present but of the wrong type or
// too long still throws in text.
std::string KxServeRequest::textOr(const char* name, const std::string& fallback, size_t maxLength) const {
    if (!(body.is_object() && body.contains(name)) && query.find(name) == query.end()) return fallback;
    return text(name, maxLength);
}

bool KxServeRequest::flag(const char* name, bool fallback) const {
    std::string fromQuery;
    const nlohmann::json* j = field(*this, name, fromQuery);
    if (j) {
        if (!j->is_boolean()) throw KxServeError{400, kxServeText(kServeNeedBoolean, name)};
        return j->get<bool>();
    }
    if (query.find(name) == query.end()) return fallback;
    if (fromQuery == "1" || fromQuery == "true") return true;
    if (fromQuery == "0" || fromQuery == "false") return false;
    throw KxServeError{400, kxServeText(kServeNeedBoolean, name)};
}

double KxServeRequest::number(const char* name, double fallback, double min, double max) const {
    std::string fromQuery;
    const nlohmann::json* j = field(*this, name, fromQuery);
    double v = fallback;
    if (j) {
        if (!j->is_number()) throw KxServeError{400, kxServeText(kServeNeedNumber, name)};
        v = j->get<double>();
    } else if (query.find(name) != query.end()) {
        char* end = nullptr;
        v = std::strtod(fromQuery.c_str(), &end);
        // strtod stops at the first character it cannot use, so "12px" leaves end at "p" and is
        // refused. Empty text is tested apart, as there end already points at the terminator.
        if (fromQuery.empty() || *end) throw KxServeError{400, kxServeText(kServeNeedNumber, name)};
    }
    // The fallback passes through this test too, so it must lie within min and max. isfinite is
    // needed for "nan", which strtod accepts and which neither comparison would catch.
    if (!std::isfinite(v) || v < min || v > max) throw KxServeError{400, kxServeText(kServeOutOfRange, name)};
    return v;
}

KxServeSession::KxServeSession(const KxPurgeServeConfig& config) : m_config(config) {
    if (KxDbDatabase* db = database()) kxviewStartChangeLog(db);
}

// Restores the view, the highlighting and the layers if a navigation is still open.
KxServeSession::~KxServeSession() {
    endNavigation(true);
}

KxDbDatabase* KxServeSession::database() const {
    return kxdbHostApplicationServices()->workingDatabase();
}

PurgeDialogCatalog& KxServeSession::catalog() {
    m_catalog.refresh();
    return m_catalog;
}

PurgeDialogKind KxServeSession::kindOf(const std::string& key) const {
    PurgeDialogKind kind;
    if (!PurgeDialogCatalog::kindOfKey(key, kind)) throw KxServeError{400, kxServeText(kServeUnknownKind)};
    return kind;
}

PurgeDialogItem KxServeSession::item(PurgeDialogKind kind, const std::string& name) {
    const KxString wanted = KxString::fromUtf8(name);
    // The list is a copy, so the found item can be moved out of it. The exact pass runs first, so
    // names that differ only in case can each be reached.
    std::vector<PurgeDialogItem> all = catalog().items(kind);
    for (PurgeDialogItem& i : all)
        if (i.name == wanted) return std::move(i);
    for (PurgeDialogItem& i : all)
        if (kxutEqualNoCase(i.name, wanted)) return std::move(i);
    throw KxServeError{404, kxServeText(kServeNoSuchItem)};
}

std::vector<PurgeDialogItem> KxServeSession::items(const KxServeRequest& request) {
    // The missing case yields a null JSON value, which is no array and so falls into the same
    // refusal as an empty list.
    const nlohmann::json& list =
        request.body.is_object() && request.body.contains("items") ? request.body["items"] : nlohmann::json();
    if (!list.is_array() || list.empty()) throw KxServeError{400, kxServeText(kServeItemsList)};
    if (list.size() > kMaxItems) throw KxServeError{400, kxServeText(kServeTooManyItems)};
    std::vector<PurgeDialogItem> out;
    for (const nlohmann::json& entry : list) {
        if (!entry.is_object() || !entry.contains("kind") || !entry.contains("name") ||
            !entry["kind"].is_string() || !entry["name"].is_string() ||
            entry["name"].get<std::string>().size() > 1024)
            throw KxServeError{400, kxServeText(kServeItemFields)};
        // One unknown kind or name throws and refuses the whole request, so no caller gets part of
        // a list.
        out.push_back(item(kindOf(entry["kind"]), entry["name"]));
    }
    return out;
}

void KxServeSession::beforeChange() {
    // Ended before the drawing is written, so that the navigator's temporary layer changes do not
    // end up in the undo text.
    endNavigation(true);
    previewed.clear();
    KxDbDatabase* db = database();
    if (!db) throw KxServeError{409, kxServeText(kServeNoDrawing)};
    std::string text;
    KxString error;
    if (!kxdxfWriteString(*db, text, error))
        throw KxServeError{500, kxServeText(kServeCannotKeepUndo, error.toUtf8())};
    m_undo.push_back(std::move(text));
    size_t bytes = 0;
    for (const std::string& state : m_undo) bytes += state.size();
    // Drops the oldest states until both limits hold. Two states of 300 MiB exceed 512 MiB, so the
    // first goes; a single one of 600 MiB stays, because the last is never dropped.
    while (m_undo.size() > 1 && (m_undo.size() > kUndoDepth || bytes > kUndoBytes)) {
        bytes -= m_undo.front().size();
        m_undo.erase(m_undo.begin());
    }
    if (KxViewChangeLog* log = kxviewChangeLog(db)) log->mark();
    ++m_changes;
}

bool KxServeSession::undo() {
    if (m_undo.empty()) return false;
    endNavigation(true);
    previewed.clear();
    // The text is read back before anything is removed: if that fails, the open drawing and the
    // stored state both remain.
    KxDxfReadResult r = kxdxfReadBuffer(m_undo.back(), "the drawing before the last change");
    if (!r.database) throw KxServeError{500, kxServeText(kServeCannotReadBack, r.error.toUtf8())};
    m_undo.pop_back();
    replaceDrawing(std::move(r.database));
    // Counts up, not down: an undo after a save at count 3 gives 4, so the drawing counts as
    // changed.
    ++m_changes;
    return true;
}

void KxServeSession::replaceDrawing(std::unique_ptr<KxDbDatabase> db) {
    KxApDocManager* docs = kxDocManagerPtr();
    const KxString name = KxString::fromUtf8(m_config.drawingPath ? m_config.drawingPath : "");
    docs->closeAll();
    // Taken before the move below empties db; the change log has to start on the new database.
    KxDbDatabase* fresh = db.get();
    docs->addDocument(std::move(db), name);
    kxviewStartChangeLog(fresh);
    m_catalog.invalidate();
}

bool KxServeSession::changedSinceSave() const {
    return m_changes != m_savedAt;
}

void KxServeSession::noteSaved() {
    m_savedAt = m_changes;
}

KxZoomToObject* KxServeSession::navigator(const PurgeDialogItem& item, int& referrerCount) {
    const std::string key = std::string(PurgeDialogCatalog::key(item.kind)) + "\n" + item.name.toUtf8();
    // Steps through the same item reuse the navigator and so keep its position. Another item ends
    // the old navigation first, which restores the view before the new one begins.
    if (!m_navigator || key != m_navigatedKey) {
        endNavigation(true);
        const KxDbObjectIdArray referrers = purgeDialogReferrers(catalog(), item);
        m_referrerCount = referrers.length();
        // An item without referrers gives null, and referrerCount is left as the caller set it.
        if (referrers.isEmpty()) return nullptr;
        m_navigator = std::make_unique<KxZoomToObject>(referrers, 1.0);
        m_navigator->initialize();
        m_navigatedKey = key;
    }
    referrerCount = m_referrerCount;
    return m_navigator.get();
}

void KxServeSession::endNavigation(bool restoreView) {
    if (!m_navigator) return;
    // Must come before the reset, since the navigator acts on this setting when it is destroyed.
    m_navigator->setRestoreView(restoreView);
    m_navigator.reset();  // puts the highlighting and the layers back
    m_navigatedKey.clear();
}
