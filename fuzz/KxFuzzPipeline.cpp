/*
 * Runs a DXF input through the purge and overkill commands and a hard purge, then checks the
 * result: no object left open, and a drawing that saves, reads back and saves again to the same
 * bytes. Setup has to come first, because it loads the module that the hard purge is looked up in.
 * A run returns an empty string when all is well and otherwise the failure as text.
 */
#include "KxFuzzPipeline.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "db/KxDbObject.h"
#include "db/KxDbSymbolTable.h"
#include "dxf/KxDxfFile.h"
#include "ed/KxApDocManager.h"
#include "ed/KxEdCommandLine.h"
#include "ed/KxEdOutput.h"
#include "ed/KxSettings.h"
#include "rx/KxRxDynamicLinker.h"
#include "rx/KxRxResourceInstance.h"

namespace {
struct Step {
    const wchar_t* command;
    std::vector<KxString> answers;  // more than the command asks for is harmless: the rest is dropped
};

// Every purge kind, every name, no verification; then overkill over everything with its defaults;
// then (below) a hard purge of every layer, linetype and text style.
const std::vector<Step>& steps() {
    static const std::vector<Step> s = {
        {L"-PURGE", {L"_All", L"*", L"_No"}},
        {L"-OVERKILL", {L"ALL", L"", L""}},
    };
    return s;
}

// The module's hard purge (an exported C++ function; its name under the Itanium ABI).
using HardPurge = void (*)(const KxDbObjectIdArray&);
HardPurge hardPurge() {
    // Looked up on the first call and kept, a null result included, so the module must be loaded
    // before that. The string encodes the function's scope, name and parameter type, and must
    // change with any of them.
    static HardPurge fn = reinterpret_cast<HardPurge>(kxrxDynamicLinker()->getSymbolAddress(
        L"KxPurge.crx", "_ZN17KxPurgeHardDbUtil16hardPurgeObjectsERK7KxArrayI12KxDbObjectIdE"));
    return fn;
}

// Every layer, linetype and text style, used or not: the hard purge erases what may go and
// redirects its users.
KxDbObjectIdArray namedObjects(KxDbDatabase* db) {
    KxDbObjectIdArray ids;
    for (KxDbObjectId tableId : {db->layerTableId(), db->linetypeTableId(), db->textStyleTableId()}) {
        KxDbSymbolTable* table = nullptr;
        if (kxdbOpenObject(table, tableId, KxDb::kForRead) != Kxen::eOk || !table) continue;
        for (KxDbObjectId id : table->recordIds()) ids.append(id);
        // Closed before the ids are used: a table still open would count as left open by the
        // commands at the end of the run.
        table->close();
    }
    return ids;
}

std::string failure(const char* what, const KxString& detail) {
    return std::string(what) + (detail.empty() ? "" : ": " + detail.toUtf8());
}
std::string visible(std::string_view s) {
    std::string out;
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, pass through unchanged; as negative
    // values they would fall under the test for control characters.
    for (unsigned char c : s) {
        if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

// "line 12: `8\nA` became `8\nB`": where two saved texts part.
std::string firstDifference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    size_t line =
        1 + static_cast<size_t>(std::count(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(i), '\n'));
    // Shows up to 40 characters before the difference and 40 from it on: a difference at 100 shows
    // 60 to 139, one at 10 shows 0 to 79. `from` never exceeds either length, so substr does not
    // throw even when one text is the start of the other.
    size_t from = i > 40 ? i - 40 : 0;
    return "line " + std::to_string(line) + ": `" + visible(a.substr(from, 80)) + "` became `" +
           visible(b.substr(from, 80)) + "`";
}
}  // namespace

bool kxfuzzPipelineSetUp(const std::string& moduleDir, const std::string& workDir, std::string& error) {
    kxrxSetLanguage(L"en");
    kxedSetSettingsDir(workDir);
    std::string product = workDir + "/product.json";
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is handed on.
    std::ofstream(product, std::ios::binary) << "{}";
    kxedSetProductSettingsFile(product);
    // Makes the purge of "All" repeat its passes, so the inputs also exercise the nested path.
    Settings::write().roaming(L"").setUInt32(L"NestedPurge", 1);
    kxedSetErrorHook([](const KxString&) {});  // the pipeline's errors are its own business
    KxRxDynamicLinker* linker = kxrxDynamicLinker();
    linker->setModuleDir(moduleDir.c_str());
    if (!linker->loadModule(L"KxPurge.crx")) {
        error = linker->lastError().toUtf8();
        return false;
    }
    return true;
}

std::string kxfuzzRunPipeline(const std::string& bytes) {
    KxDxfReadResult r = kxdxfReadBuffer(bytes, "input.dxf");
    // A rejected input is a good outcome as long as the reader says why; only a rejection without
    // a message is a failure.
    if (!r.database) return r.error.empty() ? "a drawing that cannot be read gives no message" : "";

    KxApDocManager* docs = kxDocManagerPtr();
    KxApDocument* doc = docs->addDocument(std::move(r.database), L"input.dxf");
    std::string saved;
    KxString error;
    {
        KxEdOutputCapture quiet;
        KxEdCommandProcessor& processor = KxEdCommandProcessor::instance();
        for (const Step& step : steps()) {
            KxEdScriptedInput input(step.answers);
            processor.runCommand(step.command);
            processor.resetInputEnded();
        }
        if (HardPurge fn = hardPurge()) {
            KxEdScriptedInput none({});
            fn(namedObjects(doc->database()));
            processor.resetInputEnded();
        }
        // Has to be counted while the document still exists. The findings are kept in locals and
        // judged after closeAll, so that a failing run leaves no document behind for the next one.
        const bool leftOpen = doc->database()->openObjectCount() != 0;
        bool written = !leftOpen && kxdxfWriteString(*doc->database(), saved, error);
        docs->closeAll();
        if (leftOpen) return "a command left objects open";
        if (!written) return failure("the cleaned drawing cannot be saved", error);
    }

    KxDxfReadResult again = kxdxfReadBuffer(saved, "saved.dxf");
    if (!again.database) return failure("the saved drawing does not read back", again.error);
    std::string second;
    if (!kxdxfWriteString(*again.database, second, error))
        return failure("the saved drawing cannot be saved again", error);
    // The second save is compared with the first, not with the input, which the commands have
    // changed and which may have been written in another form.
    if (second != saved)
        return "a second round trip (read, save) changed the saved drawing: " +
               firstDifference(saved, second);
    return "";
}
