/*
 * Saves a file by writing a temporary neighbour and renaming it over the target. begin() resolves
 * links, creates the temporary file and copies the old owner and mode; write() appends to it;
 * commit() flushes, closes and renames. Failures after creation, a finished commit and the
 * destructor all go through discard(), which closes, unlinks and unregisters. The slot table and
 * the remembered signal actions are shared by all running saves in the process, so startSave() and
 * endSave() must stay paired.
 */
#include "rx/KxRxFileReplacement.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

namespace {
std::string systemError(const std::string& what, const std::string& path, int err) {
    std::string text = what + " " + path + ": " + std::strerror(err);
    if (err == EFBIG) text += " (the file-size limit of this process is reached)";
    return text;
}

// Temporary files that a fatal signal removes. The handler may only read fixed storage, so the
// names are copied into slots; `state` is 0 free, 1 being filled or emptied, 2 ready.
constexpr int kSlots = 32;
char g_tmpNames[kSlots][PATH_MAX];
std::atomic<int> g_slotState[kSlots];

constexpr int kCleanupSignals[] = {SIGTERM, SIGINT, SIGHUP};
std::mutex g_signalMutex;
// Number of saves between startSave() and endSave(), guarded by g_signalMutex. Two overlapping
// saves take it to 2, and the old signal actions return only when it is 0 again.
int g_activeSaves = 0;
struct sigaction g_previous[3];
bool g_installed[3];
struct sigaction g_previousXfsz;

void removeTemporaryFiles(int sig) {
    for (int i = 0; i < kSlots; ++i)
        if (g_slotState[i].load() == 2) ::unlink(g_tmpNames[i]);
    // SA_RESETHAND restored the default action; it ends the process once this handler returns.
    ::raise(sig);
}

void startSave() {
    std::lock_guard<std::mutex> lock(g_signalMutex);
    if (g_activeSaves++ > 0) return;
    for (int i = 0; i < 3; ++i) {
        g_installed[i] = false;
        if (::sigaction(kCleanupSignals[i], nullptr, &g_previous[i]) != 0) continue;
        // A signal the process ignores or handles itself is left to it.
        if ((g_previous[i].sa_flags & SA_SIGINFO) || g_previous[i].sa_handler != SIG_DFL) continue;
        struct sigaction sa {};
        sa.sa_handler = &removeTemporaryFiles;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        g_installed[i] = ::sigaction(kCleanupSignals[i], &sa, nullptr) == 0;
    }
    // By default SIGXFSZ kills the process; once it is ignored, write() fails with EFBIG instead
    // and the caller gets a message.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &g_previousXfsz);
}

void endSave() {
    std::lock_guard<std::mutex> lock(g_signalMutex);
    if (--g_activeSaves > 0) return;
    for (int i = 0; i < 3; ++i)
        if (g_installed[i]) ::sigaction(kCleanupSignals[i], &g_previous[i], nullptr);
    ::sigaction(SIGXFSZ, &g_previousXfsz, nullptr);
}

// Only one thread can move a slot from 0 to 1, and 2 is stored after the copy, so the handler
// never reads a half-copied name. The size check leaves room for the terminating null.
int claimSlot(const std::string& name) {
    if (name.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = 0;
        if (!g_slotState[i].compare_exchange_strong(expected, 1)) continue;
        std::memcpy(g_tmpNames[i], name.c_str(), name.size() + 1);
        g_slotState[i].store(2);
        return i;
    }
    return -1;  // more saves at once than slots: this one is not cleaned up by a signal
}

void releaseSlot(int slot) {
    if (slot >= 0) g_slotState[slot].store(0);
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of symbolic links ends at (which need not exist yet).
bool followLinks(const std::string& path, std::string& target, std::string& error) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string link(PATH_MAX, '\0');
        ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0) {
            error = systemError("cannot follow the link", path, errno);
            return false;
        }
        // readlink adds no terminating null, so the length comes from n. A relative link counts
        // from the folder of the link itself: "/d/a" pointing to "../b" gives "/d/../b".
        link.resize(static_cast<size_t>(n));
        target = link.front() == '/' ? link : folderOf(target) + "/" + link;
    }
    error = systemError("cannot follow the link", path, ELOOP);
    return false;
}

// Permission bits of a new file: 0666 less the umask (read without changing it where possible).
mode_t newFileMode() {
    // The kernel prints the mask in octal, hence base 8: a umask of 022 gives 0666 & ~022 = 0644.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return 0666 & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    static std::mutex m;
    std::lock_guard<std::mutex> lock(m);
    mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

// ".NAME.kxtmp-XXXXXX" within the folder's name limit: a long name is shortened, never past it.
std::string temporaryName(const std::string& folder, const std::string& base) {
    static constexpr std::string_view kSuffix = ".kxtmp-XXXXXX";
    long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0) limit = NAME_MAX;
    // With a limit of 255, 1 byte for the leading dot and 13 for the suffix leave 241 for the
    // stem. If byte 241 of the base continues a character begun at byte 240, the loop below drops
    // one more byte.
    size_t room = static_cast<size_t>(limit) - 1 - kSuffix.size();
    std::string stem = base.substr(0, std::min(base.size(), room));
    // Cut on a character boundary so the name stays valid UTF-8.
    while (stem.size() < base.size() && !stem.empty() &&
           (static_cast<unsigned char>(base[stem.size()]) & 0xC0) == 0x80)
        stem.pop_back();
    return folder + "/." + stem + std::string(kSuffix);
}
}  // namespace

KxRxFileReplacement::~KxRxFileReplacement() {
    discard();
}

// May be called in any state and repeatedly: a non-empty m_tmp marks a save that still owes
// endSave(), and clearing it prevents a second call. The slot is freed after the unlink, so a
// signal in between still finds the name.
void KxRxFileReplacement::discard() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_tmp.empty() && !m_committed) ::unlink(m_tmp.c_str());
    releaseSlot(m_slot);
    if (m_slot >= 0 || !m_tmp.empty()) endSave();
    m_slot = -1;
    m_tmp.clear();
}

bool KxRxFileReplacement::begin(const std::string& path, std::string& error) {
    // An unfinished earlier save of this object is dropped first, along with its temporary file
    // and its count in g_activeSaves.
    discard();
    m_path = path;
    m_notes.clear();
    m_committed = false;
    if (path.empty()) {
        error = "no file name given";
        return false;
    }
    if (!followLinks(path, m_target, error)) return false;

    struct stat old {};
    const bool exists = ::stat(m_target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        error = path + (S_ISDIR(old.st_mode) ? " is a folder" : " is not a regular file") +
                "; it is not replaced";
        return false;
    }

    // The file goes into the target's own folder because rename cannot cross file systems.
    std::string name = temporaryName(folderOf(m_target), baseOf(m_target));
    startSave();
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0) {
        // errno is kept before endSave(), whose system calls may change it. endSave() is called
        // directly because m_tmp is still empty, so discard() would skip it.
        int err = errno;
        endSave();
        error = systemError("cannot create a file beside", path, err);
        return false;
    }
    m_tmp = name;
    m_slot = claimSlot(m_tmp);

    if (exists) {
        // Without privileges a process usually cannot give a file away, so the second fchown
        // passes -1 to leave the owner alone and sets just the group.
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            ::fchown(m_fd, old.st_uid, old.st_gid) != 0 &&
            ::fchown(m_fd, static_cast<uid_t>(-1), old.st_gid) != 0 && old.st_uid != ::geteuid())
            m_notes.push_back(path + " belonged to another user; the saved file belongs to you");
        if (old.st_nlink > 1)
            m_notes.push_back(path + " had " + std::to_string(old.st_nlink - 1) +
                              " other hard link(s); they keep the old drawing, this name gets the new one");
    }
    // After fchown, which may clear the set-id bits.
    if (::fchmod(m_fd, exists ? (old.st_mode & 07777) : newFileMode()) != 0) {
        error = systemError("cannot set the permissions of the file beside", path, errno);
        discard();
        return false;
    }
    return true;
}

bool KxRxFileReplacement::write(std::string_view data, std::string& error) {
    if (m_fd < 0) {
        error = "cannot write " + m_path + ": the save was not started";
        return false;
    }
    size_t done = 0;
    while (done < data.size()) {
        // The call may take only part of the data: if it accepts 4096 of 10000 bytes, the next
        // round passes the remaining 5904.
        ssize_t n = ::write(m_fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = systemError("cannot write", m_path, errno);
            discard();
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool KxRxFileReplacement::commit(std::string& error) {
    if (m_fd < 0) {
        error = "cannot save " + m_path + ": the save was not started";
        return false;
    }
    // The data must be on disk before the rename; otherwise a power cut could leave the target
    // name on a file with missing contents.
    if (::fsync(m_fd) != 0) {
        error = systemError("cannot write", m_path, errno);
        discard();
        return false;
    }
    // m_fd is cleared before the close so that discard() cannot close the same number again, when
    // another thread may already have been given it.
    int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        error = systemError("cannot write", m_path, errno);
        discard();
        return false;
    }
    if (::rename(m_tmp.c_str(), m_target.c_str()) != 0) {
        error = systemError("cannot save", m_path, errno);
        discard();
        return false;
    }
    m_committed = true;
    // The rename itself on disk too.
    int dir = ::open(folderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    discard();
    return true;
}
