#pragma once
// The state of one browser dialog over the working drawing: the lists, the navigator between its
// steps, the objects a preview would erase, and the drawing as it was before each change (undo).
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "KxPurgeServe.h"
#include "PurgeDialogCatalog.h"

class KxZoomToObject;

// A refusal: the HTTP status and one message for the page.
struct KxServeError {
    int status;
    std::string message;
};

// A request as the routes see it: the query's fields and the body's JSON (an object, maybe empty).
struct KxServeRequest {
    std::map<std::string, std::string> query;
    nlohmann::json body = nlohmann::json::object();
    // A field of the body or the query, checked to be a string of at most `maxLength` bytes.
    std::string text(const char* name, size_t maxLength = 1024) const;
    std::string textOr(const char* name, const std::string& fallback, size_t maxLength = 1024) const;
    bool flag(const char* name, bool fallback) const;
    double number(const char* name, double fallback, double min, double max) const;
};

class KxServeSession {
  public:
    explicit KxServeSession(const KxPurgeServeConfig& config);
    ~KxServeSession();
    KxServeSession(const KxServeSession&) = delete;
    KxServeSession& operator=(const KxServeSession&) = delete;

    const KxPurgeServeConfig& config() const { return m_config; }
    PurgeDialogCatalog& catalog();  // refreshed
    KxDbDatabase* database() const;

    // The kind a request names by its key ("layers"), or a 400.
    PurgeDialogKind kindOf(const std::string& key) const;
    // The item of a kind with exactly that name (case-insensitive when no exact one), or a 404.
    PurgeDialogItem item(PurgeDialogKind kind, const std::string& name);
    // The items of a request's "items": [{"kind", "name"}], at most 10,000, or a 4xx.
    std::vector<PurgeDialogItem> items(const KxServeRequest& request);

    // Keeps the drawing as it is now, for undo, before a change; starts a new before-and-after.
    void beforeChange();
    // Puts the drawing back as it was before the last change. False when there is none.
    bool undo();
    size_t undoDepth() const { return m_undo.size(); }
    bool changedSinceSave() const;
    void noteSaved();

    // The navigator over the users of one item; made when another item is asked for.
    KxZoomToObject* navigator(const PurgeDialogItem& item, int& referrerCount);
    void endNavigation(bool restoreView);
    // What the last preview would erase (drawn marked in the view until the next change).
    std::vector<KxDbObjectId> previewed;

  private:
    void replaceDrawing(std::unique_ptr<KxDbDatabase> db);

    KxPurgeServeConfig m_config;
    PurgeDialogCatalog m_catalog;
    std::vector<std::string> m_undo;  // DXF text of each earlier state, newest last
    std::unique_ptr<KxZoomToObject> m_navigator;
    std::string m_navigatedKey;
    int m_referrerCount = 0;
    uint64_t m_changes = 0, m_savedAt = 0;  // changes and undos made, and how many at the last save
};
