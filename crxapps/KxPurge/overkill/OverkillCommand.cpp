// -OVERKILL: select objects, adjust the options of the global engine, run it.
#include "overkill/OverkillCommand.h"

#include <algorithm>
#include <cmath>

#include "COverkillEngine.h"
#include "OverkillDialogue.h"
#include "OverkillText.h"
#include "OverkillTolerance.h"
#include "ed/KxEdFormat.h"
#include "ed/KxEdInput.h"
#include "ed/KxEdOutput.h"
#include "ed/selection/KxEdSelectionSet.h"

namespace {
enum : unsigned {
    kStatusLine = 62315,
    kStatusLineMore = 62316,  // the options the first part does not show
    kMainPrompt = 62326,
    kPartialPrompt = 62330,
    kEndToEndPrompt = 62331,
    kAssociativityPrompt = 62338,
    kMainKeywords = 62356,
};
// The branches below compare the answer with these exact spellings, capitals included. A word
// changed here but not there would fall through to the last branch and start the run.
constexpr const wchar_t* kMainGlobal = L"Done Ignore tOlerance Plines parTial Endtoend Associativity";
}  // namespace

void overkill_commandLine() {
    using namespace overkill;
    kx_name ss = {0, 0};
    // This return has no selection set to free; every later exit leaves the loop and reaches
    // kxedSSFree.
    if (kxedSSGet(L"_:L:C", nullptr, nullptr, nullptr, ss) != RTNORM) return;

    COverkillEngine& engine = gOverkillEngine;
    // The prompts edit these local copies, and each branch writes its own back to the engine at
    // once. Options changed before a cancel therefore stay changed in the global engine.
    double tolerance = engine.tolerance;
    uint32_t mask = engine.ignoreMask;
    bool optimize = engine.optimizePolylines;
    bool ignoreWidths = engine.ignorePolylineWidths;
    // The prompt asks the opposite of what the engine stores: maintainPolylines false shows as
    // breakPolylines true, and it is inverted again when written back.
    bool breakPolylines = !engine.maintainPolylines;
    bool partial = engine.combinePartialOverlaps;
    bool endToEnd = engine.combineEndToEnd;
    bool associativity = engine.maintainAssociativities;
    // These words are cached for the status line, so a branch that changes one of the options must
    // also refresh its word.
    KxString ignoreText = ignoreMaskText(mask);
    KxString optimizeWord = yesNoWord(optimize), partialWord = yesNoWord(partial),
             endWord = yesNoWord(endToEnd);
    const KxString status = overkillText(kStatusLine), statusMore = overkillText(kStatusLineMore);
    const KxString prompt = overkillText(kMainPrompt);
    const KxString keywords = kxutFormat(L"%s _ %s", overkillText(kMainKeywords).c_str(), kMainGlobal);

    for (;;) {
        // Prints the engine's tolerance, not the local copy, so a value that was not taken over is
        // not shown as if it were.
        kxutPrintf(status.c_str(), engine.tolerance, ignoreText.c_str(), optimizeWord.c_str(),
                   partialWord.c_str(), endWord.c_str());
        // Every option that changes the result is shown, so a stored one is never a surprise.
        kxutPrintf(statusMore.c_str(), yesNoWord(ignoreWidths).c_str(), yesNoWord(breakPolylines).c_str(),
                   yesNoWord(associativity).c_str());
        kxedEndOutputLine();  // the prompt goes below the status line
        kxedInitGet(0, keywords.c_str());
        KxString answer;
        int rc = kxedGetKword(prompt.c_str(), answer);
        // Cancelling at the main prompt ends the command without a run.
        if (rc == RTCAN) break;
        int sub = RTNORM;
        if (rc == RTNORM && answer == L"Ignore") {
            sub = promptIgnoreProperties(mask);
            // Written back before the result of the prompt is looked at; a cancel is tested only
            // after the branches.
            engine.ignoreMask = mask;
            ignoreText = ignoreMaskText(mask);
        } else if (rc == RTNORM && answer == L"tOlerance") {
            sub = promptTolerance(tolerance);
            // Goes through setTolerance because effectiveTolerance and fullTurn are derived from
            // the value; assigning the field alone would leave them stale. A negative number is
            // not passed on.
            if (tolerance >= 0) engine.setTolerance(tolerance);
        } else if (rc == RTNORM && answer == L"Plines") {
            sub = promptPolylineOptions(optimize, ignoreWidths, breakPolylines);
            engine.optimizePolylines = optimize;
            engine.ignorePolylineWidths = ignoreWidths;
            engine.maintainPolylines = !breakPolylines;
            optimizeWord = yesNoWord(optimize);
        } else if (rc == RTNORM && answer == L"parTial") {
            sub = promptYesNo(kPartialPrompt, partial);
            engine.combinePartialOverlaps = partial;
            partialWord = yesNoWord(partial);
        } else if (rc == RTNORM && answer == L"Endtoend") {
            sub = promptYesNo(kEndToEndPrompt, endToEnd);
            engine.combineEndToEnd = endToEnd;
            endWord = yesNoWord(endToEnd);
        } else if (rc == RTNORM && answer == L"Associativity") {
            sub = promptYesNo(kAssociativityPrompt, associativity);
            engine.maintainAssociativities = associativity;
        } else {
            // "Done", Enter, or anything else: run with the options as they stand.
            engine.start(ss);
            break;
        }
        // A cancel inside an option's prompt ends the whole command without a run. Any other
        // result goes round again and shows the new status.
        if (sub == RTCAN) break;
    }
    // The run leaves the selection set to its caller, so it is freed here whether or not a run
    // took place.
    kxedSSFree(ss);
}
