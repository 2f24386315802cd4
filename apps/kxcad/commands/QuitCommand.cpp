// QUIT and EXIT: end the input; what follows is not read. Saving with -o still happens. At a
// terminal, a drawing changed since it was opened or saved is offered for saving first: Yes saves
// (QSAVE), No leaves it, a cancel (Ctrl-C, Escape) goes back to the command prompt.
#include "KxCadCommands.h"
#include "ed/KxApDocManager.h"
#include "ed/KxEdCommandLine.h"
#include "ed/KxEdFormat.h"
#include "ed/KxEdHostTexts.h"
#include "ed/KxEdInput.h"
#include "ed/KxEdOutput.h"
#include "rx/KxRxResourceInstance.h"

namespace {
enum : unsigned {
    kTextSaveChanges = 70100,  // format: the drawing's name
    kTextNotSaved = 70101,     // format: the drawing's name
    kTextNewDrawingName = 70102,
};

enum class SaveAnswer { kYes, kNo, kCancel };

SaveAnswer askToSave(const KxString& name) {
    KxString prompt = kxutFormat(rcCoreMsg(kTextSaveChanges).c_str(), name.c_str());
    kxedInitGet(0, (kxedHostText(kTextYesNoWords) + L" _ Yes No").c_str());
    KxString answer;
    int rc = kxedGetKword(prompt.c_str(), answer);
    if (rc == RTCAN) return SaveAnswer::kCancel;
    return rc == RTNONE || answer == L"Yes" ? SaveAnswer::kYes : SaveAnswer::kNo;
}

void quitCommand() {
    KxEdCommandProcessor& processor = KxEdCommandProcessor::instance();
    KxApDocument* doc = kxDocManagerPtr()->curDocument();
    const bool atTerminal = processor.input() && processor.input()->interactive();
    if (atTerminal && doc && doc->database() && kxcadChangedSinceSaved(*doc->database())) {
        KxString name = doc->fileName().empty() ? rcCoreMsg(kTextNewDrawingName) : doc->fileName();
        switch (askToSave(name)) {
            case SaveAnswer::kYes:
                processor.runCommand(L"_QSAVE");
                if (kxcadChangedSinceSaved(*doc->database())) return;  // not saved: the session goes on
                break;
            case SaveAnswer::kNo:
                break;
            case SaveAnswer::kCancel:
                if (!processor.inputEnded()) return;  // back to the command prompt
                // The terminal is gone: nobody can answer any more.
                kxedPrintError(L"kxcad: " + kxutFormat(rcCoreMsg(kTextNotSaved).c_str(), name.c_str()));
                break;
        }
    }
    processor.requestQuit();
}
const KxCadCommandRegistrar s_quit(L"QUIT", &quitCommand);
const KxCadCommandRegistrar s_exit(L"EXIT", &quitCommand);
}  // namespace
