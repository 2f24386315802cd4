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
    std::fprintf(stderr, "kxcad: %s\nTry 'kxcad --help' for more information.\n", message.c_str());
    return kExitUsage;
}
}  // namespace

int main(int argc, char** argv) {
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "");

    int subcommandStatus = 0;
    if (kxcadRunSubcommand(argc, argv, subcommandStatus)) return subcommandStatus;

    KxCadOptions options;
    std::string error;
    if (!kxcadParseOptions(argc, argv, options, error)) return usageError(error);
    if (options.help) {
        std::fputs(kxcadUsage(), stdout);
        return kExitOk;
    }
    if (options.version) {
        std::printf("kxcad %s\n", KXCAD_VERSION);
        return kExitOk;
    }

    KxViewFormat pictureFormat;
    if (options.picture && !kxviewFormatOfFile(*options.picture, pictureFormat))
        return usageError("the picture " + *options.picture + " must end in .png, .svg or .pdf");

    std::string language = options.language ? *options.language : "";
    if (language.empty()) {
        const char* env = std::getenv("KXCAD_LANG");
        language = env && *env ? env : "en";
    }
    kxrxSetLanguage(KxString::fromUtf8(language).c_str());
    if (!KxRxResourceInstance(L"core").isLoaded() && !KxRxResourceInstance(L"KxPurgeRes.dll").isLoaded())
        return usageError("no texts for language '" + language + "'");

    // The script is opened before anything else, so that a missing one changes nothing.
    std::unique_ptr<FILE, int (*)(FILE*)> script(nullptr, &std::fclose);
    if (options.script) {
        // A regular file only: a folder would read as an empty script, a FIFO would block.
        int fd = kxutOpenRegularFile(*options.script, error);
        if (fd >= 0) script.reset(::fdopen(fd, "rb"));
        if (!script) return usageError("cannot read script: " + (fd < 0 ? error : *options.script));
    }

    if (!kxcadStartServices(options, error)) return usageError(error);

    std::unique_ptr<KxDbDatabase> db;
    KxString fileName;
    if (options.drawing) {
        KxString readError;
        db = kxcadReadDrawing(*options.drawing, readError);
        if (!db) {
            kxedPrintError(L"kxcad: " + readError);
            return kExitFile;
        }
        fileName = KxString::fromUtf8(*options.drawing);
    } else {
        db = std::make_unique<KxDbDatabase>(true);
    }
    KxApDocument* opened = kxDocManagerPtr()->addDocument(std::move(db), fileName);
    // DIFFPICTURE shows what changed since the drawing was opened.
    if (opened) kxviewStartChangeLog(opened->database());

    kxcadRegisterHostCommands();
    KxRxDynamicLinker* linker = kxrxDynamicLinker();
    if (!linker->loadModule(kModule))
        kxedPrintError(L"kxcad: " + linker->lastError());
    else if (options.debugCommands)
        kxcadAddModuleDebugCommands();

    // Input: the -c lines, then the script; otherwise standard input, edited at a terminal.
    KxEdLineListInput commandLines;
    for (const std::string& line : options.inputLines) commandLines.append(KxString::fromUtf8(line));
    KxEdStreamInput scriptInput(script.get(), false);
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

    int status = kxcadSession().exitStatus;
    if (result == KxEdCommandProcessor::Result::kInputEnded) {
        kxedPrintError(
            L"kxcad: the input ended while a command still waited for an answer; the command was cancelled");
        status = kExitInput;
    } else if (result == KxEdCommandProcessor::Result::kUnknownCommand) {
        status = kExitInput;
    }

    if (options.picture && status != kExitInput) {
        KxString pictureError;
        KxApDocument* doc = kxDocManagerPtr()->curDocument();
        if (!doc || !kxcadWriteModelPicture(doc->database(), *options.picture, pictureError)) {
            kxedPrintError(L"kxcad: " + pictureError);
            status = kExitFile;
        }
        kxedFlushOutput();
    }

    if (options.output) {
        if (status == kExitInput) {
            kxedPrintError(L"kxcad: the drawing was not saved to " + KxString::fromUtf8(*options.output) +
                           L" because the input did not run to its end");
        } else {
            KxString saveError;
            KxApDocument* doc = kxDocManagerPtr()->curDocument();
            if (!doc || !kxcadWriteDrawing(*doc->database(), *options.output, saveError)) {
                kxedPrintError(L"kxcad: " + saveError);
                status = kExitFile;
            } else {
                kxutPrintf(L"\n%ls\n", kxutFormat(kxedHostText(kTextSaved).c_str(),
                                                  KxString::fromUtf8(*options.output).c_str())
                                           .c_str());
                kxedFlushOutput();
            }
        }
    }

    kxcadEndSession();
    return status;
}
