/*
 * Turns the user's answers into dialog items. A kind is asked for first, through localized
 * keywords mapped back to the enum, then a name pattern. Only after both answers is the catalog
 * refreshed and its items filtered by wildcard, so the match is made on current lists. One entry
 * point accepts every match, the other keeps asking until a single item is settled.
 */
#include "PurgeDialogChooser.h"

#include "PurgeDialogTextIds.h"
#include "PurgeDialogTexts.h"
#include "db/KxResBuf.h"
#include "db/purge/KxDbWildcard.h"
#include "ed/KxEdInput.h"
#include "ed/KxEdKeywords.h"

namespace {
// The kind a global keyword names: the global keywords of the kind prompt (after its "_") are in
// the order of PurgeDialogKind.
bool kindOfGlobalKeyword(const KxString& keyword, PurgeDialogKind& kind) {
    const KxString keywords = dlgText(kDlgKindKeywords);
    // The first underscore splits local from global keywords, so no local keyword may contain one.
    // With "A B _Ga Gb" the scan starts at "Ga" as index 0, and the answer "Gb" gives 1.
    // Reordering the globals in the text table would silently select other kinds.
    const size_t globals = keywords.find(L'_');
    if (globals == KxString::npos) return false;
    int index = 0;
    size_t pos = globals + 1;
    while (pos < keywords.size()) {
        const size_t start = keywords.find_first_not_of(L' ', pos);
        if (start == KxString::npos) break;
        size_t end = keywords.find(L' ', start);
        if (end == KxString::npos) end = keywords.size();
        if (kxutEqualNoCase(keyword, KxString(keywords.substr(start, end - start)))) {
            kind = static_cast<PurgeDialogKind>(index);
            return true;
        }
        ++index;
        pos = end;
    }
    return false;
}

bool askPattern(unsigned int promptId, KxString& pattern) {
    KxString answer;
    const int rc = kxedGetString(1, dlgText(promptId).c_str(), answer);
    // Only a cancel stops here; an empty answer goes on and becomes "*" below.
    if (rc == RTCAN) return false;
    const size_t first = answer.find_first_not_of(L" \t");
    const size_t last = answer.find_last_not_of(L" \t");
    // For "  wall* " first is 2 and last is 6, so 5 characters are kept: "wall*". A string of
    // blanks alone has no first and becomes empty.
    pattern = first == KxString::npos ? KxString() : KxString(answer.substr(first, last - first + 1));
    if (pattern.isEmpty()) pattern = L"*";
    return true;
}
}  // namespace

bool askPurgeDialogKind(PurgeDialogKind& kind) {
    kxedInitGet(0, dlgText(kDlgKindKeywords).c_str());
    KxString answer;
    if (kxedGetKword(dlgText(kDlgKindPrompt).c_str(), answer) != RTNORM) return false;
    return kindOfGlobalKeyword(answer, kind);
}

std::vector<PurgeDialogItem> matchPurgeDialogItems(const PurgeDialogCatalog& catalog, PurgeDialogKind kind,
                                                   const KxString& pattern) {
    std::vector<PurgeDialogItem> out;
    // items() returns a fresh vector by value, so moving out of it leaves the catalog's own lists
    // intact.
    for (PurgeDialogItem& item : catalog.items(kind))
        if (kxdbWildcardMatch(item.name, pattern)) out.push_back(std::move(item));
    return out;
}

bool choosePurgeDialogItems(PurgeDialogCatalog& catalog, std::vector<PurgeDialogItem>& items) {
    items.clear();
    PurgeDialogKind kind;
    if (!askPurgeDialogKind(kind)) return false;
    KxString pattern;
    if (!askPattern(kDlgNamesPrompt, pattern)) return false;
    catalog.refresh();
    items = matchPurgeDialogItems(catalog, kind, pattern);
    if (items.empty()) {
        dlgPrint(kDlgNoneMatch, PurgeDialogCatalog::displayName(kind).c_str(), pattern.c_str());
        return false;
    }
    return true;
}

bool choosePurgeDialogItem(PurgeDialogCatalog& catalog, PurgeDialogItem& item) {
    PurgeDialogKind kind;
    if (!askPurgeDialogKind(kind)) return false;
    // Only the pattern is asked again, the kind stays. Enter means "*": it picks the item when the
    // kind has just one, but with three items it reports 3 matches and prompts once more.
    for (;;) {
        KxString pattern;
        if (!askPattern(kDlgOneNamePrompt, pattern)) return false;
        catalog.refresh();
        std::vector<PurgeDialogItem> found = matchPurgeDialogItems(catalog, kind, pattern);
        if (found.empty()) {
            dlgPrint(kDlgNoneMatch, PurgeDialogCatalog::displayName(kind).c_str(), pattern.c_str());
            return false;
        }
        // A name that is also matched by others as a pattern still names its own item.
        for (PurgeDialogItem& f : found) {
            if (kxutEqualNoCase(f.name, pattern)) {
                item = std::move(f);
                return true;
            }
        }
        if (found.size() == 1) {
            item = std::move(found.front());
            return true;
        }
        dlgPrint(kDlgSeveralMatch, static_cast<int>(found.size()), pattern.c_str());
    }
}
