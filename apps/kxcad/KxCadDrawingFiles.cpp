#include "KxCadDrawingFiles.h"

#include <vector>

#include "dxf/KxDxfFile.h"
#include "ed/KxEdOutput.h"

std::unique_ptr<KxDbDatabase> kxcadReadDrawing(const std::string& path, KxString& error) {
    KxDxfReadResult r = kxdxfReadFile(path);
    if (!r.database) {
        error = r.error.empty() ? L"cannot open " + KxString::fromUtf8(path) : r.error;
        return nullptr;
    }
    for (const KxString& w : r.warnings) kxedPrintError(L"warning: " + w);
    return std::move(r.database);
}

bool kxcadWriteDrawing(const KxDbDatabase& db, const std::string& path, KxString& error) {
    std::vector<KxString> notes;
    if (!kxdxfWriteFile(db, path, error, &notes)) {
        if (error.empty()) error = L"cannot save " + KxString::fromUtf8(path);
        return false;
    }
    for (const KxString& n : notes) kxedPrintError(L"warning: " + n);
    return true;
}
