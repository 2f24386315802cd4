#include "KxCadDrawingFiles.h"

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
    if (!kxdxfWriteFile(db, path, error)) {
        if (error.empty()) error = L"cannot save " + KxString::fromUtf8(path);
        return false;
    }
    return true;
}
