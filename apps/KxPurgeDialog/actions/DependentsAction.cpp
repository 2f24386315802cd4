// Dependents: what refers to one item, in the titled groups the purge module forms.
#include <string>
#include <vector>

#include "PurgeDialogActions.h"
#include "PurgeDialogChooser.h"
#include "PurgeDialogTexts.h"
#include "WhyTextIds.h"
#include "dependents/KxDbPurgeCaches.h"

namespace {
std::wstring trimmed(const std::wstring& s) {
    const size_t first = s.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return std::wstring();
    return s.substr(first, s.find_last_not_of(L" \t") - first + 1);
}

void printItem(const KxObjectDependencyInfo& info) {
    // Where the object is: its layer's state and the layout or block that holds it, when known.
    std::wstring where = trimmed(info.layerStatusString);
    const std::wstring layout = trimmed(info.layoutName);
    if (!layout.empty()) where += (where.empty() ? L"" : L", ") + layout;
    if (where.empty())
        dlgPrint(kDependentsItemLine, info.valueString.c_str());
    else
        dlgPrint(kDependentsItemWhereLine, info.valueString.c_str(), where.c_str());
}
}  // namespace

void runDependentsAction(PurgeDialogCatalog& catalog) {
    PurgeDialogItem item;
    if (!choosePurgeDialogItem(catalog, item)) return;
    // The module's result is valid only until its next call, so each object's groups are copied.
    std::vector<KxObjectDependencyGroup> groups;
    for (const KxDbObjectId& id : item.ids) {
        const std::vector<KxObjectDependencyGroup>& found = getDependencyGroups(id);
        groups.insert(groups.end(), found.begin(), found.end());
    }
    int total = 0;
    for (const KxObjectDependencyGroup& group : groups) total += group.referenceCount();
    if (groups.empty()) {
        dlgPrint(kDependentsNone, item.name.c_str());
        return;
    }
    dlgPrint(kDependentsHeader, item.name.c_str(), total);
    for (const KxObjectDependencyGroup& group : groups) {
        dlgPrint(kDependentsGroupLine, group.groupName().c_str(), group.referenceCount());
        for (const KxObjectDependencyInfo& info : group.parentObjectItems()) printItem(info);
    }
}
