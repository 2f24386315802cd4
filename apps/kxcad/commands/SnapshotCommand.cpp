// SNAPSHOT: draws what the current layout's view shows, with the highlighted objects highlighted,
// so that each step of the navigator can be looked at.
#include "SnapshotCommand.h"

#include <cwctype>
#include <sstream>
#include <vector>

#include "KxCadCommands.h"
#include "KxCadTexts.h"
#include "db/KxDbHostApplicationServices.h"
#include "ed/KxEdInput.h"
#include "ed/KxEdOutput.h"
#include "ed/display/KxEdHighlight.h"
#include "ed/display/KxEdLayoutManager.h"
#include "ed/display/KxEdView.h"
#include "view/KxViewRender.h"

namespace {
// Turns the current display, or model space as a whole, into a picture file through one renderer.
// The command reads a single answer, splits it into a file name and an optional size, and fills a
// request with the active layout, the window of the current view and a mark for highlighted
// objects. The model picture sets neither layout, window nor marks and has a fixed size. The
// command prints its own errors, while the model picture hands its error back to the caller.
constexpr int kModelPictureWidth = 1024, kModelPictureHeight = 768;
constexpr int kSnapshotWidth = 800;

void report(const std::string& file, const KxViewResult& r) {
    if (!r.ok) {
        kxedPrintError(L"error: " + r.error);
        return;
    }
    kxutPrintf(L"\nPicture %ls: %ls\n", KxString::fromUtf8(file).c_str(), r.summary().c_str());
}

void snapshotCommand() {
    KxDbDatabase* db = kxdbHostApplicationServices()->workingDatabase();
    if (!db) return;
    KxString answer;
    kxedInitGet(RSG_NONULL, nullptr);
    if (kxedGetString(1, rcCoreMsg(kCadSnapshotPrompt).c_str(), answer) != RTNORM) return;
    KxCadPictureAnswer picture;
    KxString error;
    if (!kxcadParsePictureAnswer(answer, picture, error)) {
        kxedPrintError(L"error: " + error);
        return;
    }
    const KxGePoint2d screen = kxedScreenSize();
    KxViewRequest request;
    request.database = db;
    request.layoutBlock = kxedLayoutManager()->getActiveLayoutBTRId(db);
    request.width = picture.width ? picture.width : kSnapshotWidth;
    // The parser sets both sizes or neither and refuses values below 1, so 0 only means not given.
    // The height then follows the screen's proportions: a 1000 x 500 screen gives 800 * 500 / 1000
    // = 400. A screen width of 0 is replaced by 1 to keep the division defined.
    request.height = picture.height
                         ? picture.height
                         : static_cast<int>(kSnapshotWidth * screen.y / (screen.x > 0 ? screen.x : 1));
    const KxEdViewRecord view = kxedCurrentView();
    // Takes the picture's pixel size, so width and height must be settled before this call.
    request.window = kxviewWindowOfView(view.center, view.width, view.height, request.width, request.height);
    for (const KxEdHighlightRecord& r : KxEdHighlight::records()) {
        // Highlights through a path show the block reference at its start.
        const KxDbObjectId shown = r.path.isEmpty() ? r.entity : r.path.objectIds().first();
        // Several highlights inside one block reference share this entry; the last record decides
        // its mark.
        request.marks[shown] = r.rollover ? KxViewMark::kRollover : KxViewMark::kHighlight;
    }
    report(picture.file, kxviewRender(request, picture.file));
}

// Transparent: 'SNAPSHOT takes a picture while a dialog waits for its next answer.
const KxCadCommandRegistrar s_snapshot(L"SNAPSHOT", &snapshotCommand, KxEd::kTransparent);
}  // namespace

bool kxcadParsePictureAnswer(const KxString& answer, KxCadPictureAnswer& out, KxString& error) {
    std::string text = answer.toUtf8();
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    // The last two words are the size when both are numbers; a file name may hold spaces.
    std::vector<size_t> spaces;
    // Only the last space of a run counts, so repeated spaces do not produce empty words.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == ' ' && (i + 1 < text.size() && text[i + 1] != ' ')) spaces.push_back(i);
    // Six digits at most keep std::stoi within int. A sign is no digit, so "-5" stays part of the
    // file name.
    auto isNumber = [](const std::string& s) {
        return !s.empty() && s.size() <= 6 && s.find_first_not_of("0123456789") == std::string::npos;
    };
    out = {};
    if (spaces.size() >= 2) {
        // "my plan.png 640 480" has breaks at 2, 11 and 15, so a = 11 and b = 15 give "640" and
        // "480", and the name is cut back to "my plan.png".
        const size_t a = spaces[spaces.size() - 2], b = spaces.back();
        std::string w = text.substr(a + 1, b - a - 1), h = text.substr(b + 1);
        while (!w.empty() && w.back() == ' ') w.pop_back();
        if (isNumber(w) && isNumber(h)) {
            out.width = std::stoi(w);
            out.height = std::stoi(h);
            text = text.substr(0, a);
            while (!text.empty() && text.back() == ' ') text.pop_back();
            if (out.width < 1 || out.height < 1) {
                error = rcCoreMsg(kCadPictureTooSmall);
                return false;
            }
        }
    }
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    if (text.empty()) {
        error = rcCoreMsg(kCadNoPictureFile);
        return false;
    }
    out.file = text;
    return true;
}

bool kxcadWriteModelPicture(KxDbDatabase* db, const std::string& path, KxString& error) {
    KxViewRequest request;
    request.database = db;
    request.width = kModelPictureWidth;
    request.height = kModelPictureHeight;
    const KxViewResult r = kxviewRender(request, path);
    if (!r.ok) {
        error = r.error;
        return false;
    }
    kxutPrintf(L"\nPicture %ls: %ls\n", KxString::fromUtf8(path).c_str(), r.summary().c_str());
    return true;
}
