// The drawing view of the browser dialog: the current layout as the host's view holds it, with
// the navigator's highlighted objects, the objects a preview would erase, or what the last change
// removed and combined.
#include <cmath>
#include <fstream>
#include <sstream>

#include "ServeRoutes.h"
#include "ServeTexts.h"
#include "ed/KxEdOutput.h"
#include "ed/display/KxEdHighlight.h"
#include "ed/display/KxEdLayoutManager.h"
#include "ed/display/KxEdView.h"
#include "rx/KxRxTempFolder.h"
#include "view/KxViewChangeLog.h"
#include "view/KxViewRender.h"

namespace {
// Pictures are drawn into a file of their own and read back: the renderer writes whole files only.
class PictureFile {
  public:
    std::string path() const { return m_folder.path() + "/view.png"; }
    std::string bytes() const {
        std::ifstream in(path(), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    bool ok() const { return m_folder.ok(); }

  private:
    KxRxTempFolder m_folder{"kxserve"};
};

KxViewRequest currentView(KxDbDatabase* db, int width, int height) {
    KxViewRequest request;
    request.database = db;
    request.layoutBlock = kxedLayoutManager()->getActiveLayoutBTRId(db);
    request.width = width;
    request.height = height;
    const KxEdViewRecord view = kxedCurrentView();
    if (view.height > 0)
        request.window = kxviewWindowOfView(view.center, view.width, view.height, width, height);
    for (const KxEdHighlightRecord& r : KxEdHighlight::records()) {
        // A highlight through a path shows the block reference at its start.
        const KxDbObjectId shown = r.path.isEmpty() ? r.entity : r.path.objectIds().first();
        request.marks[shown] = r.rollover ? KxViewMark::kRollover : KxViewMark::kHighlight;
    }
    return request;
}
}  // namespace

std::string kxServeViewPicture(KxServeSession& s, const KxServeRequest& r) {
    const int width = static_cast<int>(r.number("w", 800, 16, 4000));
    const int height = static_cast<int>(r.number("h", 600, 16, 4000));
    const std::string show = r.textOr("show", "view", 16);
    KxDbDatabase* db = s.database();
    if (!db) throw KxServeError{409, kxServeText(kServeNoDrawing)};
    PictureFile file;
    if (!file.ok()) throw KxServeError{500, kxServeText(kServeNoPictureRoom)};
    KxViewResult result;
    KxEdOutputCapture quiet;  // the renderer's notes are for the command line, not the page
    if (show == "changes") {
        KxViewChangeLog* log = kxviewChangeLog(db);
        if (!log) throw KxServeError{409, kxServeText(kServeNoChanges)};
        result = kxviewRenderChanges(*log, file.path(), width, height);
    } else if (show == "view") {
        KxViewRequest request = currentView(db, width, height);
        // A preview's objects are drawn as the ones that would go.
        for (KxDbObjectId id : s.previewed) request.marks[id] = KxViewMark::kRemoved;
        result = kxviewRender(request, file.path());
    } else {
        throw KxServeError{400, kxServeText(kServeShowWords)};
    }
    if (!result.ok) throw KxServeError{500, result.error.toUtf8()};
    return file.bytes();
}

nlohmann::json kxServeViewMove(KxServeSession& s, const KxServeRequest& r) {
    const std::string action = r.text("action", 16);
    if (!s.database()) throw KxServeError{409, kxServeText(kServeNoDrawing)};
    KxEdViewRecord view = kxedCurrentView();
    // A view too small or too far out for the renderer's numbers is refused, not made: zooming or
    // panning on and on would otherwise end in a window of zero size or at infinity.
    auto setView = [](const KxGePoint3d& center, double height) {
        constexpr double kSmallest = 1e-9, kLargest = 1e12;
        if (!(height >= kSmallest && height <= kLargest) || !(std::fabs(center.x) <= kLargest) ||
            !(std::fabs(center.y) <= kLargest))
            throw KxServeError{409, kxServeText(kServeViewAtEnd)};
        kxedSetCurrentView(center, height);
    };
    if (action == "extents") {
        kxedZoomAuto(1);
    } else if (action == "in" || action == "out") {
        if (view.height <= 0) kxedZoomAuto(1), view = kxedCurrentView();
        setView(view.center, view.height * (action == "in" ? 0.5 : 2.0));
    } else if (action == "pan") {
        // dx, dy: fractions of the view's width and height (right and up are positive).
        const double dx = r.number("dx", 0, -10, 10), dy = r.number("dy", 0, -10, 10);
        if (view.height <= 0) kxedZoomAuto(1), view = kxedCurrentView();
        KxGePoint3d c = view.center;
        c.x += dx * view.width;
        c.y += dy * view.height;
        setView(c, view.height);
    } else {
        throw KxServeError{400, kxServeText(kServeActionWords)};
    }
    view = kxedCurrentView();
    return {{"center", {view.center.x, view.center.y}}, {"width", view.width}, {"height", view.height}};
}
