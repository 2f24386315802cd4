/*
 * Puts the DXF reader and writer behind calls that report failure in their results. Reading from a
 * file or a buffer meets in one function, which turns format errors and lack of memory into a
 * message. Writing goes either to a string or through a sink into a replacement file that is
 * committed only after the writer has finished.
 */
#include "dxf/KxDxfFile.h"

#include <new>

#include "dxf/KxDxfReader.h"
#include "dxf/KxDxfWriter.h"
#include "rx/KxRxFileReplacement.h"
#include "rx/KxRxFiles.h"

namespace {
KxString message(const std::string& name, bool binary, const KxDxfError& e) {
    std::string where = binary ? "byte offset " + std::to_string(e.pos) : "line " + std::to_string(e.pos);
    return KxString::fromUtf8(name + ": " + where + ": " + e.what);
}

KxDxfReadResult readData(std::string_view data, const std::string& name) {
    KxDxfReadResult result;
    // The reader works on a view of the bytes, so they must outlive it; both callers hold the
    // string for the whole call. It is declared outside the try because the handler asks it
    // whether the file was binary.
    KxDxfReader reader(data);
    try {
        result.database = reader.read();
    } catch (const KxDxfError& e) {
        result.database.reset();
        result.error = message(name, reader.binary(), e);
        return result;
    } catch (const std::bad_alloc&) {
        result.error = KxString::fromUtf8(name + ": not enough memory to read the drawing");
        return result;
    }
    // Reached only after a successful read, so a failed one carries its error and no warnings.
    for (const std::string& w : reader.warnings())
        result.warnings.push_back(KxString::fromUtf8(name + ": " + w));
    return result;
}

}  // namespace

KxDxfReadResult kxdxfReadBuffer(const std::string& data, const std::string& nameForMessages) {
    return readData(data, nameForMessages);
}

KxDxfReadResult kxdxfReadFile(const std::string& path) {
    // Copied into memory rather than mapped: a mapped file that another program shortens while it
    // is read kills the reader.
    std::string data, error;
    if (!kxutReadRegularFile(path, kKxDxfMaxFileBytes, data, error)) {
        KxDxfReadResult result;
        result.error = KxString::fromUtf8(error);
        return result;
    }
    return readData(data, path);
}

bool kxdxfWriteString(const KxDbDatabase& db, std::string& out, KxString& error) {
    out.clear();
    try {
        KxDxfWriter(db, out).write();
    } catch (const std::bad_alloc&) {
        // Removes the part written before memory ran out, so a failure does not leave half a
        // drawing in the string.
        out.clear();
        error = KxString::fromUtf8("not enough memory to write the drawing");
        return false;
    }
    return true;
}

namespace {
// Streams the DXF text into the replacement file; a write error ends the save.
class ReplacementSink : public KxDxfSink {
  public:
    // put has no return value, so a write error leaves the writer as an exception of this type and
    // is caught in kxdxfWriteFile.
    struct Failure {
        std::string message;
    };
    explicit ReplacementSink(KxRxFileReplacement& file) : m_file(file) {}
    void put(std::string_view text) override {
        std::string error;
        if (!m_file.write(text, error)) throw Failure{error};
    }

  private:
    KxRxFileReplacement& m_file;
};
}  // namespace

bool kxdxfWriteFile(const KxDbDatabase& db, const std::string& path, KxString& error,
                    std::vector<KxString>* notes) {
    KxRxFileReplacement file;
    std::string message;
    try {
        // Failures of begin and commit are thrown as the sink's are, so that all three end in the
        // same handler and message.
        if (!file.begin(path, message)) throw ReplacementSink::Failure{message};
        ReplacementSink sink(file);
        KxDxfWriter(db, sink).write();
        if (!file.commit(message)) throw ReplacementSink::Failure{message};
    } catch (const ReplacementSink::Failure& f) {
        error = KxString::fromUtf8(f.message + "; the drawing was not saved");
        return false;
    } catch (const std::bad_alloc&) {
        error = KxString::fromUtf8(path + ": not enough memory to write the drawing; it was not saved");
        return false;
    }
    // Notes are added only after a successful save, behind whatever the caller's list already
    // holds; a null list is skipped.
    if (notes)
        for (const std::string& n : file.notes()) notes->push_back(KxString::fromUtf8(n));
    return true;
}
