#include "CleanWorker.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "../KxCadCommands.h"
#include "../KxCadDrawingFiles.h"
#include "../KxCadStartup.h"
#include "CleanAnswers.h"
#include "CleanJournal.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbIterator.h"
#include "db/KxDbSymbolTableRecord.h"
#include "ed/KxApDocManager.h"
#include "ed/KxEdCommandLine.h"
#include "ed/KxEdOutput.h"
#include "overkill/COverkillEngine.h"
#include "rx/KxRxDynamicLinker.h"
#include "rx/KxRxResourceInstance.h"
#include "rx/KxRxTempFolder.h"
#include "view/KxViewChangeLog.h"

namespace fs = std::filesystem;

namespace {
bool hasEntities(KxDbDatabase* db) {
    KxDbBlockTableRecord* space = nullptr;
    if (kxdbOpenObject(space, db->modelSpaceId(), KxDb::kForRead) != Kxen::eOk) return false;
    std::unique_ptr<KxDbBlockTableRecordIterator> it(space->newIterator());
    bool any = it && !it->done();
    space->close();
    return any;
}

// Runs command lines to their end. False with a message when a command asked for something the
// lines did not answer, or a line named no command.
bool runLines(std::vector<KxString> lines, std::string& error) {
    KxEdLineListInput input(std::move(lines));
    KxEdCommandProcessor& processor = KxEdCommandProcessor::instance();
    processor.setInput(&input);
    KxEdCommandProcessor::Result result = processor.run();
    processor.setInput(nullptr);
    processor.resetInputEnded();
    if (result == KxEdCommandProcessor::Result::kDone) return true;
    error = result == KxEdCommandProcessor::Result::kInputEnded
                ? "a command asked a question the cleaning did not expect; the drawing was left as it was"
                : "a cleaning command did not run; the drawing was left as it was";
    return false;
}

long long fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// No write bit at all, or none for us: root may write anything, but should not here either.
bool isReadOnly(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 || (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

bool copyFile(const std::string& from, const std::string& to, std::string& error) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) error = "cannot keep a backup " + to + ": " + ec.message();
    return !ec;
}

struct Outcome {
    std::string status = "failed";
    std::string message;
    nlohmann::json changes = nlohmann::json::array();
    nlohmann::json overkillCounts;  // the engine's own counts: {"deleted", "combined"}
    std::string picture;            // the before-and-after picture, when one was drawn
    long long bytesAfter = -1;
};

// What the cleaning removed and changed, drawn over the rest of model space. A picture that cannot be
// drawn costs only the picture: the drawing is cleaned all the same.
void drawPicture(const KxDbDatabase& db, const std::string& path, Outcome& out) {
    const KxViewChangeLog* log = kxviewChangeLog(&db);
    if (!log) return;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    KxViewResult r = kxviewRenderChanges(*log, path, 1024, 768);
    if (r.ok)
        out.picture = path;
    else
        std::fprintf(stderr, "warning: no picture %s: %s\n", path.c_str(), r.error.toUtf8().c_str());
}

// The cleaning itself, with the module loaded and the drawing open.
void clean(const KxCadCleanOptions& o, const KxRxTempFolder& folder, Outcome& out) {
    KxApDocument* doc = kxDocManagerPtr()->curDocument();
    KxDbDatabase* db = doc->database();
    KxCadChangeJournal journal(db);
    std::string error;
    KxCadCleanOptions purgeOnly = o, overkillOnly = o;
    purgeOnly.overkill = false;
    overkillOnly.purge = false;
    if (!runLines(kxcadCleanAnswers(purgeOnly), error)) return void(out.message = error);
    if (o.overkill && hasEntities(db)) {
        if (!runLines(kxcadCleanAnswers(overkillOnly), error)) return void(out.message = error);
        // The engine counts duplicates and combinations apart; the journal cannot tell them apart.
        if (auto* engine = static_cast<COverkillEngine*>(
                kxrxDynamicLinker()->getSymbolAddress(L"KxPurge.crx", "gOverkillEngine")))
            out.overkillCounts = {{"deleted", engine->deletedCount}, {"combined", engine->combinedCount}};
    }

    std::vector<KxCadChangeJournal::Entry> entries = journal.entries();
    out.changes = kxcadJournalToJson(entries);
    bool changed = !entries.empty();

    std::string target;
    if (o.dryRun)
        target = folder.path() + "/dry-run.dxf";  // saved only to learn its size
    else if (o.inPlace)
        target = changed ? *o.workerInput : "";
    else
        target = *o.workerOutput;
    if (!target.empty()) {
        // A read-only drawing is the owner's way of saying that it must not change.
        if (o.inPlace && !o.dryRun && isReadOnly(target))
            return void(out.message = "the drawing is read-only; it was left as it was");
        if (o.inPlace && !o.dryRun && !copyFile(*o.workerInput, *o.workerInput + ".bak", error))
            return void(out.message = error);
        if (!o.dryRun && !o.inPlace) {
            std::error_code ec;
            fs::create_directories(fs::path(target).parent_path(), ec);
        }
        KxString saveError;
        if (!kxcadWriteDrawing(*db, target, saveError)) return void(out.message = saveError.toUtf8());
        out.bytesAfter = fileSize(target);
    } else {
        out.bytesAfter = fileSize(*o.workerInput);
    }
    out.status = changed ? "cleaned" : "unchanged";
    if (o.workerPicture) drawPicture(*db, *o.workerPicture, out);
}

bool writeResult(const std::string& path, const Outcome& out) {
    nlohmann::json j = {{"status", out.status}, {"changes", out.changes}};
    if (!out.message.empty()) j["message"] = out.message;
    if (!out.overkillCounts.is_null()) j["overkillCounts"] = out.overkillCounts;
    if (!out.picture.empty()) j["picture"] = out.picture;
    if (out.bytesAfter >= 0) j["bytesAfter"] = out.bytesAfter;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return static_cast<bool>(file.flush());
}
}  // namespace

int kxcadCleanWorker(const KxCadCleanOptions& o) {
    Outcome out;
    // A settings folder of the worker's own: every option comes from the batch's arguments, and
    // nothing a worker stores reaches the user's settings or another worker.
    KxRxTempFolder folder("kxcad-clean");
    KxCadOptions shell;
    std::string error;
    kxrxSetLanguage(L"en");
    if (folder.path().empty()) {
        out.message = "cannot make a temporary folder";
    } else if (shell.settingsDir = folder.path(); !kxcadStartServices(shell, error)) {
        out.message = error;
    } else {
        KxString readError;
        std::unique_ptr<KxDbDatabase> db = kxcadReadDrawing(*o.workerInput, readError);
        if (!db) {
            out.message = readError.toUtf8();
            kxcadStopServices();
        } else {
            KxDbDatabase* opened = db.get();
            kxDocManagerPtr()->addDocument(std::move(db), KxString::fromUtf8(*o.workerInput));
            if (o.workerPicture) kxviewStartChangeLog(opened);
            kxcadRegisterHostCommands();
            KxRxDynamicLinker* linker = kxrxDynamicLinker();
            if (linker->loadModule(L"KxPurge.crx"))
                clean(o, folder, out);
            else
                out.message = "cannot load the purge module: " + linker->lastError().toUtf8();
            kxcadEndSession();
        }
    }
    kxedFlushOutput();
    if (!writeResult(*o.workerResult, out)) return 1;
    return out.status == "failed" ? 1 : 0;
}
