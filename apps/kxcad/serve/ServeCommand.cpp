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
    std::fprintf(stderr, "kxcad: %s\nTry 'kxcad serve --help' for more information.\n", message.c_str());
    return kExitUsage;
}

const char* kUsage =
    "Usage: kxcad serve DRAWING [OPTIONS]\n"
    "Opens DRAWING and serves the purge dialog as a page on this machine's loopback address: the\n"
    "kinds and their items, why an item stays, what uses it, a view of the drawing, preview, purge,\n"
    "overkill, undo and save. Prints the address to open (it holds a token that every request must\n"
    "carry); Ctrl-C stops the server.\n"
    "\n"
    "  --port N          the port (default: any free one)\n"
    "  --save-dir DIR    the folder \"save as\" writes into (default: the drawing's folder)\n"
    "  --hard-purge      offer the hard purge, which also removes items still in use\n"
    "  --settings DIR    the user settings folder\n"
    "  --lang CODE       language of the texts (default en; also KXCAD_LANG)\n"
    "  -h, --help        show this help and exit\n";

void printAddress(const char* url) {
    std::printf("Open %s in a browser; Ctrl-C stops the server.\n", url);
    std::fflush(stdout);
}
}  // namespace

int kxcadServeMain(int argc, char** argv) {
    KxCadOptions shell;
    std::string drawing, saveDir, language;
    int port = 0;
    bool hardPurge = false;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* name, std::string& out) {
            if (arg != name) return false;
            if (i + 1 >= argc) throw std::string("option ") + name + " needs a value";
            out = argv[++i];
            return true;
        };
        try {
            std::string text;
            if (arg == "-h" || arg == "--help") {
                std::fputs(kUsage, stdout);
                return kExitOk;
            } else if (arg == "--hard-purge") {
                hardPurge = true;
            } else if (value("--port", text)) {
                char* end = nullptr;
                long n = std::strtol(text.c_str(), &end, 10);
                if (*end || n < 1 || n > 65535) return usageError("--port takes a number from 1 to 65535");
                port = static_cast<int>(n);
            } else if (value("--save-dir", saveDir) || value("--lang", language)) {
            } else if (value("--settings", text)) {
                shell.settingsDir = text;
            } else if (arg.size() > 1 && arg[0] == '-') {
                return usageError("serve: unknown option " + arg);
            } else if (!drawing.empty()) {
                return usageError("serve: one drawing at a time");
            } else {
                drawing = arg;
            }
        } catch (const std::string& message) {
            return usageError(message);
        }
    }
    if (drawing.empty()) return usageError("serve: no drawing given");
    std::error_code ec;
    // By default "save as" writes beside the drawing (whose folder is there once it has been read).
    if (!saveDir.empty() && !fs::is_directory(saveDir, ec))
        return usageError("serve: --save-dir " + saveDir + " is not a folder");
    if (saveDir.empty()) saveDir = fs::absolute(drawing, ec).parent_path().string();

    if (language.empty()) {
        const char* env = std::getenv("KXCAD_LANG");
        language = env && *env ? env : "en";
    }
    kxrxSetLanguage(KxString::fromUtf8(language).c_str());
    std::string error;
    if (!kxcadStartServices(shell, error)) return usageError(error);
    KxString readError;
    std::unique_ptr<KxDbDatabase> db = kxcadReadDrawing(drawing, readError);
    if (!db) {
        kxedPrintError(L"kxcad: " + readError);
        kxcadStopServices();
        return kExitFile;
    }
    kxDocManagerPtr()->addDocument(std::move(db), KxString::fromUtf8(drawing));
    kxcadRegisterHostCommands();

    int status = kExitFile;
    KxRxDynamicLinker* linker = kxrxDynamicLinker();
    auto serve = linker->loadModule(L"KxPurge.crx") && linker->loadModule(L"KxPurgeServe.kxm")
                     ? reinterpret_cast<KxPurgeServeFn>(
                           linker->getSymbolAddress(L"KxPurgeServe.kxm", kKxPurgeServeSymbol))
                     : nullptr;
    if (!serve) {
        kxedPrintError(L"kxcad: the browser dialog cannot be loaded: " + linker->lastError());
    } else {
        struct sigaction action {};
        action.sa_handler = &stopServing;
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
        KxPurgeServeConfig config;
        config.port = port;
        config.drawingPath = drawing.c_str();
        config.saveDir = saveDir.c_str();
        config.hardPurge = hardPurge;
        config.stop = &s_stop;
        config.listening = &printAddress;
        status = serve(&config) == 0 ? kExitOk : kExitFile;
        std::printf("The server stopped.\n");
    }
    kxcadEndSession();
    return status;
}
