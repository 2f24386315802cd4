// Why: the reason one item of a list stays, and what the user can do about it.
#include <memory>

#include "PurgeDialogActions.h"
#include "PurgeDialogChooser.h"
#include "PurgeDialogTexts.h"
#include "WhyExplainers.h"
#include "WhyTextIds.h"

namespace {
// Each line of an explainer's text is printed on its own.
void printLines(unsigned int formatId, const KxString& text) {
    for (const std::wstring& line : whyExplainerLines(text)) dlgPrint(formatId, line.c_str());
}
}  // namespace

void runWhyAction(PurgeDialogCatalog& catalog) {
    PurgeDialogItem item;
    if (!choosePurgeDialogItem(catalog, item)) return;
    if (item.kind == PurgeDialogKind::kProxy) {
        dlgPrint(kWhyNoProxyReason, item.name.c_str());
        return;
    }
    // A purgeable item has no reason to stay; the kind's general rule would only mislead here.
    if (item.purgeable) {
        dlgPrint(kWhyPurgeable, item.name.c_str());
        return;
    }
    std::unique_ptr<IKxNonPurgeExplainer> explainer = makeWhyExplainer(item.kind);
    KxDbPurgeCategory* category = catalog.category(item.kind);
    if (!explainer || !category) return;
    KxString reason, detail;
    explainer->obtainNonPurgeReasons(category, false, item.index, reason, detail);
    // No particular reason found: the kind's general rule is the best answer there is.
    if (reason.isEmpty()) explainer->obtainNonPurgeReasons(category, true, item.index, reason, detail);
    dlgPrint(kWhyHeader, item.name.c_str());
    printLines(kWhyReasonLine, reason);
    if (!detail.isEmpty()) printLines(kWhyDetailLine, detail);
}
