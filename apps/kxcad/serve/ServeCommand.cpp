#include "ServeCommand.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../../KxPurgeServe/KxPurgeServe.h"
#include "../KxCadCommands.h"
#include "../KxCadDrawingFiles.h"
#include "../KxCadStartup.h"
#include "../KxCadTexts.h"
#include "db/KxDbDatabase.h"
#include "ed/KxApDocManager.h"
#include "ed/KxEdOutput.h"
#include "rx/KxRxDynamicLinker.h"
#include "rx/KxRxResourceInstance.h"

namespace fs = std::filesystem;

namespace {
constexpr int kExitOk = 0, kExitFile = 1, kExitUsage = 2;
std::atomic<bool> s_stop{false};

// The first Ctrl-C lets the server answer the request at hand and stop; a second ends it at once.
void stopServing(int) {
    if (s_stop.exchange(true)) _exit(130);
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "kxcad: %s\n%s\n", message.c_str(), kxcadText(kCadServeTryHelp).c_str());
    return kExitUsage;
}

void printAddress(const char* url) {
    std::fputs(kxcadText(kCadServeOpen, url).c_str(), stdout);
    std::fflush(stdout);
}

// What the command line of serve asked for.
struct ServeArgs {
    KxCadOptions shell;  // the settings folder and the language
    std::string drawing, saveDir;
    int port = 0;
    bool hardPurge = false;
    bool help = false;
};

// False with one message on bad usage.
bool parseServeArgs(int argc, char** argv, ServeArgs& a, std::string& error) {
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* name, std::string& out) {
            if (arg != name) return false;
            if (i + 1 >= argc) throw kxcadText(kCadOptionNeedsValue, name);
            out = argv[++i];
            return true;
        };
        try {
            std::string text;
            if (arg == "-h" || arg == "--help") {
                a.help = true;
                return true;
            } else if (arg == "--hard-purge") {
                a.hardPurge = true;
            } else if (value("--port", text)) {
                char* end = nullptr;
                long n = std::strtol(text.c_str(), &end, 10);
                if (*end || n < 1 || n > 65535) throw kxcadText(kCadServePortRange);
                a.port = static_cast<int>(n);
            } else if (value("--save-dir", a.saveDir)) {
            } else if (value("--lang", text)) {
                if (!text.empty()) a.shell.language = text;
            } else if (value("--settings", text)) {
                a.shell.settingsDir = text;
            } else if (arg.size() > 1 && arg[0] == '-') {
                throw kxcadText(kCadServeUnknownOption, arg);
            } else if (!a.drawing.empty()) {
                throw kxcadText(kCadServeOneDrawing);
            } else {
                a.drawing = arg;
            }
        } catch (const std::string& message) {
            error = message;
            return false;
        }
    }
    if (a.drawing.empty()) {
        error = kxcadText(kCadServeNoDrawing);
        return false;
    }
    std::error_code ec;
    // By default "save as" writes beside the drawing (whose folder is there once it has been read).
    if (!a.saveDir.empty() && !fs::is_directory(a.saveDir, ec)) {
        error = kxcadText(kCadServeNotAFolder, a.saveDir);
        return false;
    }
    if (a.saveDir.empty()) a.saveDir = fs::absolute(a.drawing, ec).parent_path().string();
    return true;
}

// Loads the purge module and the browser dialog and serves the open drawing until stopped.
int serveOpenDrawing(const ServeArgs& a) {
    KxRxDynamicLinker* linker = kxrxDynamicLinker();
    auto serve = linker->loadModule(L"KxPurge.crx") && linker->loadModule(L"KxPurgeServe.kxm")
                     ? reinterpret_cast<KxPurgeServeFn>(
                           linker->getSymbolAddress(L"KxPurgeServe.kxm", kKxPurgeServeSymbol))
                     : nullptr;
    if (!serve) {
        kxedPrintError(L"kxcad: " + kxcadTextW(kCadServeCannotLoad, linker->lastError()));
        return kExitFile;
    }
    struct sigaction action {};
    action.sa_handler = &stopServing;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    KxPurgeServeConfig config;
    config.port = a.port;
    config.drawingPath = a.drawing.c_str();
    config.saveDir = a.saveDir.c_str();
    config.hardPurge = a.hardPurge;
    config.stop = &s_stop;
    config.listening = &printAddress;
    const int status = serve(&config) == 0 ? kExitOk : kExitFile;
    std::fputs(kxcadText(kCadServeStopped).c_str(), stdout);
    return status;
}
}  // namespace

int kxcadServeMain(int argc, char** argv) {
    ServeArgs args;
    std::string error;
    const bool parsed = parseServeArgs(argc, argv, args, error);
    // As in the shell: messages and help in the language asked for so far, a failed parse repeated
    // for its message in that language, a language without texts refused after a good parse.
    std::string noTexts;
    kxcadChooseLanguage(args.shell, noTexts);
    if (!parsed) {
        ServeArgs again;
        parseServeArgs(argc, argv, again, error);
        return usageError(error);
    }
    if (args.help) {
        std::fputs(kxcadText(kCadServeUsage).c_str(), stdout);
        return kExitOk;
    }
    if (!noTexts.empty()) return usageError(noTexts);
    if (!kxcadStartServices(args.shell, error)) return usageError(error);
    KxString readError;
    std::unique_ptr<KxDbDatabase> db = kxcadReadDrawing(args.drawing, readError);
    if (!db) {
        kxedPrintError(L"kxcad: " + readError);
        kxcadStopServices();
        return kExitFile;
    }
    kxDocManagerPtr()->addDocument(std::move(db), KxString::fromUtf8(args.drawing));
    kxcadRegisterHostCommands();
    const int status = serveOpenDrawing(args);
    kxcadEndSession();
    return status;
}
