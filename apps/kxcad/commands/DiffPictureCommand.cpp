// DIFFPICTURE: a picture of what changed since the drawing was opened (or since DIFFPICTURE Mark):
// removed geometry in red, combined or changed geometry in blue, the rest dimmed.
#include <cwctype>

#include "KxCadCommands.h"
#include "KxCadTexts.h"
#include "SnapshotCommand.h"
#include "db/KxDbHostApplicationServices.h"
#include "ed/KxEdInput.h"
#include "ed/KxEdOutput.h"
#include "view/KxViewChangeLog.h"

namespace {
// Used for each dimension the answer leaves at 0, independently of the other.
constexpr int kWidth = 1024, kHeight = 768;

// Accepts any leading part of MARK in either case, with an optional underscore: "m", "_Mar" and
// "mark" match, while "_" alone and "mark.png" do not. A picture file therefore cannot be asked
// for by such a bare name.
bool isMarkKeyword(const KxString& answer) {
    KxString word = answer;
    if (!word.empty() && word[0] == L'_') word.erase(0, 1);
    // The upper limit also keeps the index below within the four letters of `kMark`.
    if (word.empty() || word.size() > 4) return false;
    static const wchar_t kMark[] = L"MARK";
    for (size_t i = 0; i < word.size(); ++i)
        if (static_cast<wchar_t>(std::towupper(word[i])) != kMark[i]) return false;
    return true;
}

// The answer is tested for the keyword first, and only what fails that test is parsed as a picture
// file with an optional size. The change log must already exist for the working database; it is
// not started here.
void diffPictureCommand() {
    KxDbDatabase* db = kxdbHostApplicationServices()->workingDatabase();
    if (!db) return;
    KxViewChangeLog* log = kxviewChangeLog(db);
    if (!log) {
        kxedPrintError(rcCoreMsg(kCadNoChangeLog));
        return;
    }
    KxString answer;
    kxedInitGet(RSG_NONULL, nullptr);
    if (kxedGetString(1, rcCoreMsg(kCadDiffPicturePrompt).c_str(), answer) != RTNORM) return;
    if (isMarkKeyword(answer)) {
        log->mark();
        kxutPrintf(L"%ls", rcCoreMsg(kCadChangesMarked).c_str());
        return;
    }
    KxCadPictureAnswer picture;
    KxString error;
    if (!kxcadParsePictureAnswer(answer, picture, error)) {
        kxedPrintError(L"error: " + error);
        return;
    }
    const KxViewResult r = kxviewRenderChanges(*log, picture.file, picture.width ? picture.width : kWidth,
                                               picture.height ? picture.height : kHeight);
    if (!r.ok) {
        kxedPrintError(L"error: " + r.error);
        return;
    }
    kxutPrintf(L"\nPicture %ls: %ls\n", KxString::fromUtf8(picture.file).c_str(), r.summary().c_str());
}

const KxCadCommandRegistrar s_diffPicture(L"DIFFPICTURE", &diffPictureCommand, KxEd::kTransparent);
}  // namespace
