// kxcad: the headless CAD shell. Opens a drawing, loads the purge module, runs command-line input,
// saves when asked, unloads the module.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "KxCadCommands.h"
#include "KxCadDrawingFiles.h"
#include "KxCadOptions.h"
#include "KxCadStartup.h"
#include "KxCadSubcommands.h"
#include "KxCadTexts.h"
#include "commands/HardPurgeModule.h"
#include "commands/SnapshotCommand.h"
#include "db/KxDbDatabase.h"
#include "ed/KxApDocManager.h"
#include "ed/KxEdCommandLine.h"
#include "ed/KxEdCommandLineEditor.h"
#include "ed/KxEdFormat.h"
#include "ed/KxEdHostTexts.h"
#include "ed/KxEdOutput.h"
#include "ed/KxEdProgressMeter.h"
#include "rx/KxRxDynamicLinker.h"
#include "rx/KxRxFiles.h"
#include "rx/KxRxResourceInstance.h"
#include "view/KxViewChangeLog.h"
#include "view/KxViewRender.h"

namespace {
constexpr int kExitOk = 0, kExitFile = 1, kExitUsage = 2, kExitInput = 3;
constexpr const wchar_t* kModule = L"KxPurge.crx";

int usageError(const std::string& message) {
    std::fprintf(stderr, "kxcad: %s\n%s\n", message.c_str(), kxcadText(kCadTryHelp).c_str());
    return kExitUsage;
}

using ScriptFile = std::unique_ptr<FILE, int (*)(FILE*)>;

// The script of --script, opened before anything else, so that a missing one changes nothing.
bool openScript(const KxCadOptions& options, ScriptFile& script, std::string& error) {
    if (!options.script) return true;
    // A regular file only: a folder would read as an empty script, a FIFO would block.
    int fd = kxutOpenRegularFile(*options.script, error);
    if (fd >= 0) script.reset(::fdopen(fd, "rb"));
    if (script) return true;
    error = kxcadText(kCadCannotReadScript, fd < 0 ? error : *options.script);
    return false;
}

// The drawing of the command line (or a new one) as the current document. False, with the message
// printed, when it cannot be read.
bool openDrawing(const KxCadOptions& options) {
    std::unique_ptr<KxDbDatabase> db;
    KxString fileName;
    if (options.drawing) {
        KxString readError;
        db = kxcadReadDrawing(*options.drawing, readError);
        if (!db) {
            kxedPrintError(L"kxcad: " + readError);
            return false;
        }
        fileName = KxString::fromUtf8(*options.drawing);
    } else {
        db = std::make_unique<KxDbDatabase>(true);
    }
    KxApDocument* opened = kxDocManagerPtr()->addDocument(std::move(db), fileName);
    // DIFFPICTURE shows what changed since the drawing was opened.
    if (opened) kxviewStartChangeLog(opened->database());
    return true;
}

void loadModule(const KxCadOptions& options) {
    kxcadRegisterHostCommands();
    KxRxDynamicLinker* linker = kxrxDynamicLinker();
    if (!linker->loadModule(kModule))
        kxedPrintError(L"kxcad: " + linker->lastError());
    else if (options.debugCommands)
        kxcadAddModuleDebugCommands();
}

// Runs the input: the -c lines, then the script; otherwise standard input, edited at a terminal.
// The exit status it leaves.
int runInput(const KxCadOptions& options, FILE* script) {
    KxEdLineListInput commandLines;
    for (const std::string& line : options.inputLines) commandLines.append(KxString::fromUtf8(line));
    KxEdStreamInput scriptInput(script, false);
    KxEdStreamInput standardInput(stdin, isatty(STDIN_FILENO) != 0);
    KxEdChainedInput chained;
    std::unique_ptr<KxEdTerminalInput> terminal;
    KxEdInputSource* input = &chained;
    if (!options.inputLines.empty() || script) {
        chained.add(&commandLines);
        if (script) chained.add(&scriptInput);
    } else if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
        terminal = std::make_unique<KxEdTerminalInput>(STDIN_FILENO, stdin, stdout);
        input = terminal.get();
    } else {
        chained.add(&standardInput);
    }
    KxEdCommandProcessor& processor = KxEdCommandProcessor::instance();
    processor.setInput(input);
    processor.setFallbackHandler(
        [](const KxString& name) { return kxcadRunAlias(name) || kxcadRunShortcut(name); });
    processor.setEndOfInputCommand(L"_QUIT");
    if (KxApDocument* doc = kxDocManagerPtr()->curDocument()) kxcadNoteSaved(*doc->database());
    KxEdCommandProcessor::Result result = processor.run();
    processor.setInput(nullptr);
    terminal.reset();
    kxedHideProgressBar();
    kxedEndOutputLine();
    kxedFlushOutput();

    if (result == KxEdCommandProcessor::Result::kInputEnded) {
        kxedPrintError(L"kxcad: " + kxcadTextW(kCadInputEnded));
        return kExitInput;
    }
    if (result == KxEdCommandProcessor::Result::kUnknownCommand) return kExitInput;
    return kxcadSession().exitStatus;
}

// The picture of --picture and the drawing of --output, unless the input did not run to its end.
// The exit status after them.
int writeResults(const KxCadOptions& options, int status) {
    if (options.picture && status != kExitInput) {
        KxString pictureError;
        KxApDocument* doc = kxDocManagerPtr()->curDocument();
        if (!doc || !kxcadWriteModelPicture(doc->database(), *options.picture, pictureError)) {
            kxedPrintError(L"kxcad: " + pictureError);
            status = kExitFile;
        }
        kxedFlushOutput();
    }
    if (!options.output) return status;
    if (status == kExitInput) {
        kxedPrintError(L"kxcad: " + kxcadTextW(kCadNotSavedInputEnded, KxString::fromUtf8(*options.output)));
        return status;
    }
    KxString saveError;
    KxApDocument* doc = kxDocManagerPtr()->curDocument();
    if (!doc || !kxcadWriteDrawing(*doc->database(), *options.output, saveError)) {
        kxedPrintError(L"kxcad: " + saveError);
        return kExitFile;
    }
    kxutPrintf(
        L"\n%ls\n",
        kxutFormat(kxedHostText(kTextSaved).c_str(), KxString::fromUtf8(*options.output).c_str()).c_str());
    kxedFlushOutput();
    return status;
}
}  // namespace

int main(int argc, char** argv) {
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "");

    int subcommandStatus = 0;
    if (kxcadRunSubcommand(argc, argv, subcommandStatus)) return subcommandStatus;

    KxCadOptions options;
    std::string error;
    const bool parsed = kxcadParseOptions(argc, argv, options, error);
    // Usage errors and the help speak the language asked for so far (English when it has no texts;
    // it is refused once the options are known good). Parsing has no effects, so a failed parse is
    // repeated for its message in that language.
    std::string noTexts;
    kxcadChooseLanguage(options, noTexts);
    if (!parsed) {
        KxCadOptions again;
        kxcadParseOptions(argc, argv, again, error);
        return usageError(error);
    }
    if (options.help) {
        std::fputs(kxcadUsage().c_str(), stdout);
        return kExitOk;
    }
    if (options.version) {
        std::printf("kxcad %s\n", KXCAD_VERSION);
        return kExitOk;
    }

    KxViewFormat pictureFormat;
    if (options.picture && !kxviewFormatOfFile(*options.picture, pictureFormat))
        return usageError(kxcadText(kCadPictureExtension, *options.picture));
    if (!noTexts.empty()) return usageError(noTexts);
    ScriptFile script(nullptr, &std::fclose);
    if (!openScript(options, script, error)) return usageError(error);
    if (!kxcadStartServices(options, error)) return usageError(error);
    if (!openDrawing(options)) return kExitFile;

    loadModule(options);
    const int status = writeResults(options, runInput(options, script.get()));
    kxcadEndSession();
    return status;
}
