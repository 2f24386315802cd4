/*
 * Runs a command-line loop over the working drawing's purge lists. It stops at once without a
 * drawing; otherwise it prints the title and a summary, then prompts for a keyword and looks it up
 * in a table of action functions. One catalog lives as long as the loop and is passed to each
 * action, so lists built by one can serve the next.
 */
#include "PurgeDialog.h"

#include "PurgeDialogActions.h"
#include "PurgeDialogTextIds.h"
#include "PurgeDialogTexts.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxResBuf.h"
#include "ed/KxEdInput.h"
#include "hardpurge/HardPurgeDebugCommands.h"

namespace {
struct Action {
    const wchar_t* keyword;  // the global keyword
    void (*run)(PurgeDialogCatalog&);
};
constexpr Action kActions[] = {
    {L"Summary", &runSummaryAction},
    {L"List", &runListAction},
    {L"Why", &runWhyAction},
    {L"Dependents", &runDependentsAction},
    {L"Preview", &runPreviewAction},
    {L"Purge", &runPurgeAction},
    {L"Hardpurge", &runHardPurgeAction},
    {L"Navigate", &runNavigateAction},
    {L"Select", &runSelectAction},
    {L"Dump", &runDumpAction},
};
}  // namespace

void runPurgeDialog() {
    if (!kxdbHostApplicationServices()->workingDatabase()) {
        dlgPrint(kDlgNoDrawing);
        return;
    }
    PurgeDialogCatalog catalog;
    dlgPrint(kDlgTitle);
    runSummaryAction(catalog);
    for (;;) {
        // Hard purge is offered only while its menu is switched on (a developer setting).
        const bool hard = s_showHardPurgeContextMenu;
        // The switch is read once a pass, so keywords and prompt agree even if it changed since
        // the last one.
        kxedInitGet(0, dlgText(hard ? kDlgMainKeywords : kDlgMainKeywordsNoHard).c_str());
        KxString answer;
        const int rc = kxedGetKword(dlgText(hard ? kDlgMainPrompt : kDlgMainPromptNoHard).c_str(), answer);
        // Enter and cancel don't give RTNORM, so they close the dialog just as Close does.
        if (rc != RTNORM || kxutEqualNoCase(answer, L"Close")) return;
        for (const Action& action : kActions) {
            if (kxutEqualNoCase(answer, action.keyword)) {
                action.run(catalog);
                break;
            }
        }
    }
}
