#pragma once
// The JSON API of the browser dialog, one function a route. Each runs on the host's thread, takes
// the request's fields and returns the answer, or throws KxServeError for a refusal.
#include <string>

#include "ServeSession.h"

// Lists and questions (ServeApiLists.cpp).
nlohmann::json kxServeState(KxServeSession& s, const KxServeRequest& r);  // GET  /api/state
nlohmann::json kxServeItems(KxServeSession& s, const KxServeRequest& r);  // GET  /api/items?kind
nlohmann::json kxServeWhy(KxServeSession& s, const KxServeRequest& r);    // GET  /api/why?kind&name
nlohmann::json kxServeDependents(KxServeSession& s,
                                 const KxServeRequest& r);               // GET  /api/dependents?kind&name
nlohmann::json kxServeDump(KxServeSession& s, const KxServeRequest& r);  // GET  /api/dump?kind&name

// What changes the drawing or the view (ServeApiActions.cpp).
nlohmann::json kxServePreview(KxServeSession& s, const KxServeRequest& r);    // POST /api/preview {items}
nlohmann::json kxServePurge(KxServeSession& s, const KxServeRequest& r);      // POST /api/purge {items}
nlohmann::json kxServeHardPurge(KxServeSession& s, const KxServeRequest& r);  // POST /api/hardpurge {items}
nlohmann::json kxServeNavigate(KxServeSession& s,
                               const KxServeRequest& r);  // POST /api/navigate {kind,name,step}
nlohmann::json kxServeSelect(KxServeSession& s, const KxServeRequest& r);    // POST /api/select {kind,name}
nlohmann::json kxServeOverkill(KxServeSession& s, const KxServeRequest& r);  // POST /api/overkill {options}
nlohmann::json kxServeUndo(KxServeSession& s, const KxServeRequest& r);      // POST /api/undo
nlohmann::json kxServeSave(KxServeSession& s, const KxServeRequest& r);      // POST /api/save
nlohmann::json kxServeSaveAs(KxServeSession& s, const KxServeRequest& r);    // POST /api/saveas {name}

// The drawing view (ServeView.cpp).
nlohmann::json kxServeViewMove(KxServeSession& s, const KxServeRequest& r);  // POST /api/view {action,...}
// GET /api/view.png?w&h&show=view|changes: the picture's PNG bytes.
std::string kxServeViewPicture(KxServeSession& s, const KxServeRequest& r);
