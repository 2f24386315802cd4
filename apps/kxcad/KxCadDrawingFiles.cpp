#include "KxCadDrawingFiles.h"

#include "dxf/KxDxfFile.h"
#include "ed/KxEdOutput.h"

// The DXF codec may be absent from a partial build of the platform; the shell then says so
// instead of failing to start.
__attribute__((weak)) KxDxfReadResult kxdxfReadFile(const std::string& path);
__attribute__((weak)) bool kxdxfWriteFile(const KxDbDatabase& db, const std::string& path, KxString& error);

std::unique_ptr<KxDbDatabase> kxcadReadDrawing(const std::string& path, KxString& error) {
    if (!kxdxfReadFile) {
        error = L"cannot open " + KxString::fromUtf8(path) + L": this build has no DXF reader";
        return nullptr;
    }
    KxDxfReadResult r = kxdxfReadFile(path);
    if (!r.database) {
        error = r.error.empty() ? L"cannot open " + KxString::fromUtf8(path) : r.error;
        return nullptr;
    }
    for (const KxString& w : r.warnings) kxedPrintError(L"warning: " + w);
    return std::move(r.database);
}

bool kxcadWriteDrawing(const KxDbDatabase& db, const std::string& path, KxString& error) {
    if (!kxdxfWriteFile) {
        error = L"cannot save " + KxString::fromUtf8(path) + L": this build has no DXF writer";
        return false;
    }
    if (!kxdxfWriteFile(db, path, error)) {
        if (error.empty()) error = L"cannot save " + KxString::fromUtf8(path);
        return false;
    }
    return true;
}
