// Navigate: steps through the objects that use one item, showing each in the drawing. The
// navigator puts the highlighting, the layers and (unless the user keeps it) the view back when
// the sub-dialogue ends.
#include "NavigateReferrers.h"
#include "NavigateTextIds.h"
#include "PurgeDialogActions.h"
#include "PurgeDialogChooser.h"
#include "PurgeDialogTexts.h"
#include "db/KxResBuf.h"
#include "ed/KxEdInput.h"
#include "hardpurge/KxPurgeHardDbUtil.h"
#include "navigation/KxZoomToObject.h"

namespace {
// The window of each zoom is the navigator's own margin around the object, as it stands.
constexpr double kNavigateZoomFactor = 1.0;

void printShown(const KxZoomToObject& navigator) {
    const int index = navigator.currentIndex();
    const KxDbObjectIdArray& ids = navigator.objects();
    if (index < 0 || index >= ids.length()) return;
    const KxDbObjectId id = ids[index];
    const KxString kind = KxPurgeHardDbUtil::getLocalizedObjectClassName(id);
    const KxString name = KxPurgeHardDbUtil::getObjectItemName(id, false, true);
    dlgPrint(kNavShown, index + 1, ids.length(), kind.c_str(), name.c_str());
}

// One step of the sub-dialogue. Next and Previous start at the ends of the list while nothing is
// shown yet (the navigator itself would skip the first object), and say so when they wrap.
void step(KxZoomToObject& navigator, const KxString& answer, bool& shown) {
    const int count = navigator.objects().length();
    const int index = navigator.currentIndex();
    if (kxutEqualNoCase(answer, L"First")) {
        navigator.zoomToFirst();
    } else if (kxutEqualNoCase(answer, L"Last")) {
        navigator.zoomToLast();
    } else if (kxutEqualNoCase(answer, L"Next")) {
        if (!shown) {
            navigator.zoomToFirst();
        } else {
            if (index == count - 1) dlgPrint(kNavWrappedToFirst);
            navigator.zoomToNext();
        }
    } else if (kxutEqualNoCase(answer, L"Previous")) {
        if (!shown) {
            navigator.zoomToLast();
        } else {
            if (index == 0) dlgPrint(kNavWrappedToLast);
            navigator.zoomToPrev();
        }
    } else if (kxutEqualNoCase(answer, L"All")) {
        navigator.zoomToAll(true);
        shown = true;
        dlgPrint(kNavAllShown, count);
        return;
    } else {
        return;
    }
    shown = true;
    printShown(navigator);
}
}  // namespace

void runNavigateAction(PurgeDialogCatalog& catalog) {
    catalog.refresh();
    PurgeDialogItem item;
    if (!choosePurgeDialogItem(catalog, item)) return;
    const KxDbObjectIdArray referrers = purgeDialogReferrers(catalog, item);
    if (referrers.isEmpty()) {
        dlgPrint(kNavNothingRefers, item.name.c_str());
        return;
    }
    KxZoomToObject navigator(referrers, kNavigateZoomFactor);
    navigator.initialize();
    const int count = navigator.objects().length();
    if (count == 0) {
        dlgPrint(kNavNoneInLayout, item.name.c_str(), referrers.length());
        return;
    }
    dlgPrint(kNavUsedBy, item.name.c_str(), referrers.length(), count);
    bool shown = false;
    for (;;) {
        kxedInitGet(0, dlgText(kNavKeywords).c_str());
        KxString answer;
        const int rc = kxedGetKword(dlgText(kNavPrompt).c_str(), answer);
        if (rc == RTNONE)
            answer = L"Next";  // Enter steps on
        else if (rc != RTNORM || kxutEqualNoCase(answer, L"Exit"))
            break;
        if (kxutEqualNoCase(answer, L"Keep")) {
            navigator.setRestoreView(false);
            dlgPrint(kNavExitKept);
            return;
        }
        if (kxutEqualNoCase(answer, L"Options")) {
            navigator.options();
            continue;
        }
        step(navigator, answer, shown);
    }
    dlgPrint(kNavExitRestored);
}
