// SAVEAS and QSAVE: save the current drawing as DXF.
#include "KxCadCommands.h"
#include "KxCadDrawingFiles.h"
#include "KxCadTexts.h"
#include "ed/KxApDocManager.h"
#include "ed/KxEdFormat.h"
#include "ed/KxEdHostTexts.h"
#include "ed/KxEdInput.h"
#include "ed/KxEdOutput.h"

namespace {
void saveTo(KxApDocument* doc, const KxString& fileName) {
    KxString error;
    if (!kxcadWriteDrawing(*doc->database(), fileName.toUtf8(), error)) {
        kxedPrintError(L"error: " + error);
        kxcadSession().exitStatus = 1;
        return;
    }
    doc->setFileName(fileName);
    kxcadNoteSaved(*doc->database());
    kxutPrintf(L"\n%ls\n", kxutFormat(kxedHostText(kTextSaved).c_str(), fileName.c_str()).c_str());
}

void saveAsCommand() {
    KxApDocument* doc = kxDocManagerPtr()->curDocument();
    if (!doc) return;
    KxString name;
    kxedInitGet(RSG_NONULL, nullptr);
    if (kxedGetString(1, kxedHostText(kTextFileNamePrompt).c_str(), name) != RTNORM) return;
    // Only DXF is written: a name for another format would hold DXF under a false name.
    std::wstring_view n(name.c_str());
    bool dxf = n.size() > 4 && kxutEqualNoCase(n.substr(n.size() - 4), L".dxf");
    if (!dxf) {
        kxedPrintError(kxcadTextW(kCadDxfOnly, name));
        kxcadSession().exitStatus = 1;
        return;
    }
    saveTo(doc, name);
}

// Saves under the drawing's own name; a new drawing asks for one, like SAVEAS.
void qsaveCommand() {
    KxApDocument* doc = kxDocManagerPtr()->curDocument();
    if (!doc) return;
    if (doc->fileName().empty()) {
        saveAsCommand();
        return;
    }
    saveTo(doc, doc->fileName());
}

const KxCadCommandRegistrar s_saveas(L"SAVEAS", &saveAsCommand);
const KxCadCommandRegistrar s_qsave(L"QSAVE", &qsaveCommand);
}  // namespace
