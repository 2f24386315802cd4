// Why: the reason one item of a list stays, and what the user can do about it.
#include <memory>

#include "PurgeDialogActions.h"
#include "PurgeDialogChooser.h"
#include "PurgeDialogTexts.h"
#include "WhyExplainers.h"
#include "WhyTextIds.h"

namespace {
// The explainers join their lines with "\r\n"; each line is printed on its own, and blank ones
// are left out.
void printLines(unsigned int formatId, const KxString& text) {
    const std::wstring& s = text;
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) end = s.size();
        const std::wstring line = s.substr(start, end - start);
        if (line.find_first_not_of(L" \t") != std::wstring::npos) dlgPrint(formatId, line.c_str());
        start = end + 1;
    }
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
