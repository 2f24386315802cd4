/*
 * Wraps the DXF reader and writer for the shell: a failure leaves one message in the caller's
 * `error`, while a success passes the collected warnings or notes to the error output.
 */
#include "KxCadDrawingFiles.h"

#include <vector>

#include "KxCadTexts.h"
#include "dxf/KxDxfFile.h"
#include "ed/KxEdOutput.h"

std::unique_ptr<KxDbDatabase> kxcadReadDrawing(const std::string& path, KxString& error) {
    KxDxfReadResult r = kxdxfReadFile(path);
    if (!r.database) {
        // The reader's own message wins; the general one naming the file fills in only when it
        // gave none.
        error = r.error.empty() ? kxcadTextW(kCadCannotOpen, KxString::fromUtf8(path)) : r.error;
        return nullptr;
    }
    for (const KxString& w : r.warnings) kxedPrintError(kxcadTextW(kCadWarning, w));
    return std::move(r.database);
}

bool kxcadWriteDrawing(const KxDbDatabase& db, const std::string& path, KxString& error) {
    std::vector<KxString> notes;
    if (!kxdxfWriteFile(db, path, error, &notes)) {
        if (error.empty()) error = kxcadTextW(kCadCannotSave, KxString::fromUtf8(path));
        return false;
    }
    for (const KxString& n : notes) kxedPrintError(kxcadTextW(kCadWarning, n));
    return true;
}
