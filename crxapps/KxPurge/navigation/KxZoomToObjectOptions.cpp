// The navigator's options dialogue on the command line: zoom method and position sorting.
#include "ed/KxEdFormat.h"
#include "ed/KxEdInput.h"
#include "frame/KxPurgeResources.h"
#include "navigation/KxZoomToObject.h"

namespace {
constexpr unsigned kPromptOption = 62692;
constexpr unsigned kKeywordsOption = 62693;
constexpr unsigned kPromptZoomMethod = 62694;  // takes the current method
constexpr unsigned kKeywordsZoomMethod = 62695;
constexpr unsigned kPromptSorting = 62696;  // takes the current sorting
constexpr unsigned kKeywordsSorting = 62697;
constexpr size_t kAnswerLength = 1024;

// Asks with a keyword list; the chosen keyword's global word, `current` for an empty answer, and
// an empty string on a cancel.
KxString askKeyword(unsigned keywordsId, unsigned promptId, const wchar_t* current) {
    kxedInitGet(0, loadKxPurgeResourceString(keywordsId).c_str());
    const KxString prompt = kxutFormat(loadKxPurgeResourceString(promptId).c_str(), current);
    wchar_t answer[kAnswerLength] = {};
    const int rc = kxedGetKword(prompt.c_str(), answer, kAnswerLength);
    if (rc == RTNONE) return current;
    if (rc != RTNORM) return {};
    return answer;
}
}  // namespace

void KxZoomToObject::options() {
    kxedInitGet(0, loadKxPurgeResourceString(kKeywordsOption).c_str());
    wchar_t answer[kAnswerLength] = {};
    if (kxedGetKword(loadKxPurgeResourceString(kPromptOption).c_str(), answer, kAnswerLength) != RTNORM)
        return;
    if (kxutEqualNoCase(answer, L"PositionSorting"))
        doPositionSortingKeyword();
    else if (kxutEqualNoCase(answer, L"ZoomMethod"))
        doZoomEffectKeyword();
}

void KxZoomToObject::doZoomEffectKeyword() {
    const KxString answer =
        askKeyword(kKeywordsZoomMethod, kPromptZoomMethod, zoomPolicy == kNormal ? L"Normal" : L"Smart");
    if (kxutEqualNoCase(answer, L"Smart"))
        zoomPolicy = kSmart;
    else if (kxutEqualNoCase(answer, L"Normal"))
        zoomPolicy = kNormal;
}

void KxZoomToObject::doPositionSortingKeyword() {
    const KxString answer =
        askKeyword(kKeywordsSorting, kPromptSorting, positionSorting == kUcs ? L"UCS" : L"Default");
    if (kxutEqualNoCase(answer, L"Default"))
        positionSorting = kDefault;
    else if (kxutEqualNoCase(answer, L"UCS"))
        positionSorting = kUcs;
    else
        return;
    sortObjects();
}
