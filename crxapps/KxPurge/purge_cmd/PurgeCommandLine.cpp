/*
 * Runs the -PURGE dialogue from the main prompt to the final report. The main prompt fills the
 * options and is shown again after each stored setting; then the special purges run, and if named
 * types were chosen, the name pattern and the verify question follow before the passes start. One
 * options object and one set of counts travel through these steps. The entry point wraps the whole
 * run in an erase journal, so that an internal error can be rolled back.
 */
#include "purge_cmd/PurgeCommandLine.h"

#include "db/KxDbDatabase.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/purge/KxDbEraseJournal.h"
#include "db/purge/KxDbPurgeMarker.h"
#include "ed/KxEdHostTexts.h"
#include "ed/KxEdInput.h"
#include "ed/KxEdOutput.h"
#include "frame/KxPurgeResources.h"
#include "frame/KxPurgeTextIds.h"
#include "purge_cmd/PurgeCommands.h"
#include "purge_cmd/PurgeExecution.h"
#include "purge_cmd/PurgeInternalError.h"
#include "purge_cmd/PurgeReport.h"
#include "purge_cmd/PurgeSettings.h"
#include "rx/KxRxVariablesDictionary.h"

namespace {
KxString text(unsigned int id) {
    return loadKxPurgeResourceString(id);
}

// Asks a yes/no setting and stores the answer; false when cancelled. An answer that cannot be
// stored has been reported by the settings store; the command goes on to its next question, so the
// answers that follow are not taken for commands.
bool askSetting(unsigned int question, bool current, const wchar_t* key, const wchar_t* usageName) {
    bool yes = kxediYoun1(text(question).c_str(), current ? 1 : 0);
    // Cancelling is not visible in the answer itself; it is read from the input state, which has
    // to be checked before the answer is stored.
    if (kxediGetNValid() != 0) return false;
    storePurgeSetting(key, yes);
    reportPurgeSetting(usageName);
    return true;
}
}  // namespace

bool promptPurgeSettings() {
    if (!isPurgeSettingsEnabled()) return false;
    CKxCoreInput::prompt(text(kxpurge::text::kSettingsPrompt).c_str());
    CKxGetUserInput input;
    input.setInputFlags(8);
    input.setKeywordList(text(kxpurge::text::kSettingsKeywords));
    // Keywords arrive as numbers, so the keyword list in the resources must keep nested as 1 and
    // orphaned as 2.
    switch (input.GetKeyword()) {
        case 1:
            return askSetting(kxpurge::text::kNestedQuestion, isNestedPurgeEnabled(), PURGE_SETTING_NESTED,
                              L"NestedItems");
        case 2:
            return askSetting(kxpurge::text::kOrphanedQuestion, isIncludeOrphanDataEnabled(),
                              PURGE_SETTING_ORPHANED, L"OrphanedData");
        default:
            // Any other reply returns false, which promptPurgeOptions passes on, so the whole
            // command ends and not just this sub-dialogue.
            return false;
    }
}

bool promptPurgeOptions(PurgeOptions& options) {
    // Read again on each showing, so that the settings line reflects an answer stored in the
    // previous round.
    const bool nested = isNestedPurgeEnabled();
    const bool orphaned = isIncludeOrphanDataEnabled();
    aprintf(text(kxpurge::text::kCurrentSettings).c_str(),
            text(nested ? kxpurge::text::kSettingOn : kxpurge::text::kSettingOff).c_str(),
            text(orphaned ? kxpurge::text::kSettingOn : kxpurge::text::kSettingOff).c_str());

    const bool enabled = isPurgeSettingsEnabled();
    kxedEndOutputLine();  // the prompt starts below the settings line
    CKxCoreInput::prompt(
        text(enabled ? kxpurge::text::kTypePromptWithSettings : kxpurge::text::kTypePrompt).c_str());
    CKxGetUserInput input;
    input.setInputFlags(12);
    input.setKeywordList(
        text(enabled ? kxpurge::text::kTypeKeywordsWithSettings : kxpurge::text::kTypeKeywords));

    // The caller reuses one options object across showings, so choices from an earlier round are
    // cleared before the new keyword is applied.
    options.typeMask = 0;
    options.purgeZeroLength = false;
    options.purgeEmptyText = false;
    options.purgeOrphanData = false;

    const int index = input.GetKeyword();
    bool goOn = false;
    if (index == kPurgeKeywordSettings) {
        goOn = promptPurgeSettings();
        // Set even when the sub-dialogue was cancelled; the caller tests the return value first,
        // so a cancel still ends the loop.
        options.settingsChosen = true;
    } else {
        goOn = applyPurgeOption(index, options, enabled, orphaned);
    }
    if (const wchar_t* name = purgeOptionName(index)) reportPurgeOption(name);
    return goOn;
}

namespace {
void runPurgeCommandLine(KxDbDatabase* db) {
    if (db->isPartiallyOpened()) {
        aprintf(L"%ls", text(kxpurge::text::kPartiallyOpen).c_str());
        return;
    }

    PurgeOptions options;
    // Choosing a setting leads back to the main prompt; another accepted choice leaves the loop
    // with its options filled in.
    do {
        options.settingsChosen = false;
        if (!promptPurgeOptions(options)) return;
    } while (options.settingsChosen);

    PurgeCounts counts = makePurgeCounts();
    // These purges run before the name and verify questions, so cancelling a later question does
    // not undo them.
    runSpecialPurges(db, options, counts);
    // No named type was chosen, so there is nothing to ask names for and the counts so far are the
    // result.
    if (options.typeMask == 0) {
        reportPurgeResults(db, counts);
        return;
    }

    kxdbSetPurgeMarker(db);
    KxString pattern;
    kxedEndOutputLine();  // below the messages of the special purges
    int reply = kxediGetCompatibleSymbolString(text(kxpurge::text::kNamesPrompt).c_str(), pattern, db);
    if (reply == -4) return;
    // A reply of -1 means no filter by name; the passes then get a null pattern.
    const bool everyName = reply == -1;

    const bool verify = kxediYoun1(text(kxpurge::text::kVerifyQuestion).c_str(), 1);
    if (kxediGetNValid() != 0) {
        // The special purges may already have erased objects, so their counts are reported
        // although the passes are cancelled.
        reportPurgeResults(db, counts);
        return;
    }

    // Repeated passes need both the setting and the mask of all types; a single chosen type gets
    // one pass even with the setting on.
    const bool nested = isNestedPurgeEnabled() && options.typeMask == kPurgeAllTypesMask;
    runPurgePasses(db, options.typeMask, everyName ? nullptr : pattern.c_str(), verify, nested,
                   options.purgeOrphanData, purgeListingLimit(), counts);
    reportPurgeVerifyName(verify);
    reportPurgeResults(db, counts);
}
}  // namespace

// A broken invariant of the host database ends the command, never the session: what the command
// erased comes back, the last inserted block name is restored, and the place and reason are said.
void purge_commandLine() {
    KxDbDatabase* db = kxdbHostApplicationServices()->workingDatabase();
    if (!db) return;
    // Read before the command runs, because the old value is needed if the command fails halfway.
    const KxString insertName = KxRxVariablesDictionary::getString(L"INSNAME", L"");
    // Must exist before the first erasure, since the handler below relies on it to bring objects
    // back.
    KxDbEraseJournal journal(db);
    try {
        runPurgeCommandLine(db);
    } catch (const PurgeInternalError& error) {
        // The result counts objects that could not be restored: 0 selects the message that the
        // drawing is unchanged, 3 the one that names 3 lost objects.
        const int lost = journal.rollBack();
        KxRxVariablesDictionary::setString(L"INSNAME", insertName.c_str());
        kxedEndOutputLine();
        kxedPrintError(L"error at " + error.message() + L": -PURGE was cancelled" +
                       (lost ? L"; " + std::to_wstring(lost) + L" erased objects could not be restored"
                             : L"; the drawing is as it was before it"));
        kxedWriteOutput(kxedHostText(kTextCancel) + L"\n");
    }
}
