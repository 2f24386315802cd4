/*
 * Opens and reads regular files only, turning failures into one message that names the file.
 * kxutReadRegularFile() opens through kxutOpenRegularFile(), checks the size against the limit and
 * then copies exactly that many bytes. Whoever calls the open function directly owns the
 * descriptor and must close it.
 */
#include "rx/KxRxFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace {
std::string systemError(const char* what, const std::string& path, int err) {
    return std::string(what) + " " + path + ": " + std::strerror(err);
}

std::string notRegular(const std::string& path, mode_t mode) {
    if (S_ISDIR(mode)) return path + " is a folder, not a file";
    if (S_ISFIFO(mode)) return path + " is a pipe (FIFO), not a regular file";
    if (S_ISSOCK(mode)) return path + " is a socket, not a regular file";
    return path + " is a device, not a regular file";
}
}  // namespace

std::string kxutByteSizeText(uint64_t bytes) {
    // A larger unit is used only when it divides evenly, so no message rounds: 65536 gives "64
    // KB", 1572864 gives "1536 KB" and 1537 gives "1537 bytes".
    if (bytes >= (uint64_t{1} << 20) && bytes % (uint64_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

int kxutOpenRegularFile(const std::string& path, std::string& error) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = errno == EISDIR ? path + " is a folder, not a file" : systemError("cannot open", path, errno);
        return -1;
    }
    // The type is checked on the open descriptor, not on the path, so the file checked is the file
    // returned. A folder is caught here too, since opening one read-only succeeds.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = systemError("cannot read", path, errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = notRegular(path, st.st_mode);
        ::close(fd);
        return -1;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool kxutReadRegularFile(const std::string& path, uint64_t maxBytes, std::string& out, std::string& error) {
    out.clear();
    int fd = kxutOpenRegularFile(path, error);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) error = systemError("cannot read", path, errno);
    // The size is taken once, so bytes appended later are not read. A file of exactly maxBytes
    // passes the check below.
    const uint64_t size = ok ? static_cast<uint64_t>(st.st_size) : 0;
    if (ok && size > maxBytes) {
        error = path + " is larger than " + kxutByteSizeText(maxBytes) + " (" + std::to_string(size) +
                " bytes); it is not read";
        ok = false;
    }
    if (ok) {
        try {
            out.resize(static_cast<size_t>(size));
        } catch (const std::bad_alloc&) {
            error = path + ": not enough memory to read " + std::to_string(size) + " bytes";
            ok = false;
        }
    }
    size_t done = 0;
    // An empty file skips this loop and succeeds with an empty out.
    while (ok && done < out.size()) {
        ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = systemError("cannot read", path, errno);
            ok = false;
        } else if (n == 0) {
            error = path + " became shorter while it was read (" + std::to_string(done) + " of " +
                    std::to_string(size) + " bytes); another program changed it";
            ok = false;
        } else {
            done += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    // A read that fails half-way must not hand over partial contents.
    if (!ok) out.clear();
    return ok;
}
