#pragma once
#include <string>

#include "ed/KxEdFormat.h"
#include "rx/KxRxResourceInstance.h"

// Texts of the shell itself (usage, option and file errors, the batch's words): numbered core
// messages in resources/<lang>/core.json. The numbers 71001 to 71999 are the shell's.
enum KxCadText : unsigned int {
    kCadTryHelp = 71001,              // the line after a usage error
    kCadOptionNeedsValue = 71002,     // format: the option
    kCadOptionTwice = 71003,          // format: the option
    kCadUnknownOption = 71004,        // format: the option
    kCadOptionNeedsFile = 71005,      // format: the option
    kCadOptionNeedsLanguage = 71006,  // format: the option
    kCadTwoDrawings = 71007,          // format: the first drawing, the second
    kCadNotInThisBuild = 71008,       // after a subcommand's summary
    kCadUsageHead = 71009,            // kxcad --help up to the subcommands
    kCadUsageTail = 71010,            // kxcad --help after the subcommands
    kCadCannotReadScript = 71011,     // format: why
    kCadInputEnded = 71012,           // the input ended while a command waited
    kCadNotSavedInputEnded = 71013,   // format: the output file
    kCadPictureExtension = 71014,     // format: the picture file
    kCadNoTexts = 71015,              // format: the language code
    kCadCannotOpen = 71016,           // format: the drawing file
    kCadCannotSave = 71017,           // format: the drawing file
    kCadWarning = 71018,              // format: the warning
    kCadSubcommandUsage = 71019,      // format: name, arguments, summary, name
    kCadCleanSummary = 71020,         // kxcad clean, one line for kxcad --help
    kCadServeSummary = 71021,         // kxcad serve, one line for kxcad --help
    kCadServeTryHelp = 71030,         // the line after a usage error of kxcad serve
    kCadServeUsage = 71031,           // kxcad serve --help
    kCadServeOpen = 71032,            // format: the address to open
    kCadServePortRange = 71033,
    kCadServeUnknownOption = 71034,  // format: the option
    kCadServeOneDrawing = 71035,
    kCadServeNoDrawing = 71036,
    kCadServeNotAFolder = 71037,  // format: the folder
    kCadServeCannotLoad = 71038,  // format: why
    kCadServeStopped = 71039,
    kCadCleanTryHelp = 71050,  // the line after a usage error of kxcad clean
    kCadCleanUsage = 71051,    // kxcad clean --help
    kCadCleanJobsRange = 71052,
    kCadCleanUnknownKind = 71053,  // format: the kind
    kCadCleanToleranceRange = 71054,
    kCadCleanUnknownProperty = 71055,  // format: the property
    kCadCleanUnknownOption = 71056,    // format: the option
    kCadCleanNoInput = 71057,
    kCadCleanOutOrInPlace = 71058,
    kCadCleanSayWhere = 71059,
    kCadCleanReportKind = 71060,  // format: the report file
    kCadCleanWorkerResult = 71061,
    kCadCleanNothingFound = 71062,  // format: the input
    kCadCleanDryRun = 71063,        // the summary line's opening on a dry run
    kCadCleanSummaryLine = 71064,   // format: the opening, files, cleaned, unchanged, failed,
                                    // size before, size after, seconds
    kCadAuditClean = 71070,         // AUDIT on a drawing without issues
    kCadAuditFound = 71071,         // format: issues found, fixed
    kCadNoChangeLog = 71072,
    kCadDiffPicturePrompt = 71073,  // keeps the keyword Mark in every language
    kCadChangesMarked = 71074,
    kCadDxfOnly = 71075,  // format: the file name
    kCadSnapshotPrompt = 71076,
    kCadPictureTooSmall = 71077,
    kCadNoPictureFile = 71078,
    kCadModuleLacks = 71079,  // format: what is missing ("the hard purge")
};

// A shell text in the current language with UTF-8 arguments put in its %ls places. The text comes
// from the table, never from the arguments: a file name is only ever an argument.
template <class... Args>
std::string kxcadText(KxCadText id, const Args&... utf8Args) {
    return kxedCoreText(id, utf8Args...);
}
// The same with wide arguments, for the command line's output.
template <class... Args>
KxString kxcadTextW(KxCadText id, const Args&... args) {
    if constexpr (sizeof...(Args) == 0)
        return rcCoreMsg(id);
    else
        return kxutFormat(rcCoreMsg(id).c_str(), KxString(args).c_str()...);
}
