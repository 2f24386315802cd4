#include "dxf/KxDxfFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dxf/KxDxfReader.h"
#include "dxf/KxDxfWriter.h"

namespace {
KxString message(const std::string& name, bool binary, const KxDxfError& e) {
    std::string where = binary ? "byte offset " + std::to_string(e.pos) : "line " + std::to_string(e.pos);
    return KxString::fromUtf8(name + ": " + where + ": " + e.what);
}

KxDxfReadResult readData(std::string_view data, const std::string& name) {
    KxDxfReadResult result;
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
    for (const std::string& w : reader.warnings())
        result.warnings.push_back(KxString::fromUtf8(name + ": " + w));
    return result;
}

std::string systemError(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}
}  // namespace

KxDxfReadResult kxdxfReadBuffer(const std::string& data, const std::string& nameForMessages) {
    return readData(data, nameForMessages);
}

KxDxfReadResult kxdxfReadFile(const std::string& path) {
    KxDxfReadResult result;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.error = KxString::fromUtf8(systemError("cannot open", path));
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result.error = KxString::fromUtf8(path + ": not a regular file");
        ::close(fd);
        return result;
    }
    size_t size = static_cast<size_t>(st.st_size);
    if (size == 0) {
        ::close(fd);
        return readData(std::string_view(), path);
    }
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) {
        result.error = KxString::fromUtf8(systemError("cannot read", path));
        return result;
    }
    ::madvise(map, size, MADV_SEQUENTIAL);
    result = readData(std::string_view(static_cast<const char*>(map), size), path);
    ::munmap(map, size);
    return result;
}

bool kxdxfWriteString(const KxDbDatabase& db, std::string& out, KxString& error) {
    out.clear();
    try {
        KxDxfWriter(db, out).write();
    } catch (const std::bad_alloc&) {
        out.clear();
        error = KxString::fromUtf8("not enough memory to write the drawing");
        return false;
    }
    return true;
}

namespace {
// The temporary file beside the target that a save writes into; it is removed unless committed.
class TempFileSink : public KxDxfSink {
  public:
    struct Failure {
        std::string message;
    };

    explicit TempFileSink(const std::string& path) : m_path(path), m_tmp(path + ".kxtmp-XXXXXX") {
        // Beside the target, so that the rename stays on one file system.
        m_fd = ::mkstemp(m_tmp.data());
        if (m_fd < 0) throw Failure{systemError("cannot create a file beside", path)};
    }
    ~TempFileSink() override {
        if (m_fd >= 0) ::close(m_fd);
        if (!m_committed) ::unlink(m_tmp.c_str());
    }
    TempFileSink(const TempFileSink&) = delete;
    TempFileSink& operator=(const TempFileSink&) = delete;

    void put(std::string_view text) override {
        size_t done = 0;
        while (done < text.size()) {
            ssize_t n = ::write(m_fd, text.data() + done, text.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                throw Failure{systemError("cannot write", m_path)};
            }
            done += static_cast<size_t>(n);
        }
    }

    // On disk in full, then in the target's place.
    void commit() {
        ::fchmod(m_fd, 0644);
        if (::fsync(m_fd) != 0) throw Failure{systemError("cannot write", m_path)};
        int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) throw Failure{systemError("cannot write", m_path)};
        if (::rename(m_tmp.c_str(), m_path.c_str()) != 0) throw Failure{systemError("cannot save", m_path)};
        m_committed = true;
    }

  private:
    std::string m_path, m_tmp;
    int m_fd = -1;
    bool m_committed = false;
};
}  // namespace

bool kxdxfWriteFile(const KxDbDatabase& db, const std::string& path, KxString& error) {
    try {
        TempFileSink file(path);
        KxDxfWriter(db, file).write();
        file.commit();
    } catch (const TempFileSink::Failure& f) {
        error = KxString::fromUtf8(f.message);
        return false;
    } catch (const std::bad_alloc&) {
        error = KxString::fromUtf8(path + ": not enough memory to write the drawing");
        return false;
    }
    return true;
}
