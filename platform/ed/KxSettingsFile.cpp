/*
 * Reads and replaces a JSON settings file within fixed size and depth limits, and keeps processes
 * apart through a lock file beside it. Reading and writing do not take the lock themselves: a
 * caller that changes the file must hold a FileLock across the read, the change and the write. The
 * FileLock objects of this process share one mutex-guarded record with a single descriptor and a
 * count of holders.
 */
#include "ed/KxSettingsFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "rx/KxRxFileReplacement.h"
#include "rx/KxRxFiles.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace Settings {
namespace {
// The nesting depth of JSON text, counted before parsing so that no parser or writer ever recurses
// on a hostile file. Brackets inside strings do not count.
bool nestedWithin(std::string_view text, int limit) {
    // With limit 2, [[1]] reaches depth 2 and passes, while [[[ fails at its third bracket.
    // Whether brackets match is left to the parser.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and expose the brackets behind it to the count.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

// Depth of a value already in memory, without recursion.
bool valueNestedWithin(const json& root, int limit) {
    // An explicit work list replaces recursion. The root starts at depth 1, like the first bracket
    // in nestedWithin, so both checks measure depth alike.
    std::vector<std::pair<const json*, int>> todo{{&root, 1}};
    while (!todo.empty()) {
        auto [node, depth] = todo.back();
        todo.pop_back();
        if (!node->is_structured()) continue;
        if (depth > limit) return false;
        for (const json& child : *node) todo.emplace_back(&child, depth + 1);
    }
    return true;
}

// One lock per process on the settings file; nested holders share it.
struct ProcessLock {
    std::mutex mutex;
    std::string path;
    int fd = -1;
    // The fd and path above have meaning only while this is greater than zero.
    int holders = 0;
};
ProcessLock& processLock() {
    static ProcessLock* l = new ProcessLock;  // used until process exit
    return *l;
}
constexpr auto kLockWait = std::chrono::seconds(10);
}  // namespace

File::ReadStatus File::read(const std::string& path, json& out, std::string& why) {
    out = json::object();
    struct stat st {};
    // Absent is not an error: `out` stays an empty object that a first store can fill. Other stat
    // errors go on to the read instead of passing for a new file.
    if (::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return ReadStatus::kAbsent;
    std::string text;
    if (!kxutReadRegularFile(path, kMaxBytes, text, why)) return ReadStatus::kBroken;
    if (!nestedWithin(text, kMaxDepth)) {
        why = path + " is nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return ReadStatus::kBroken;
    }
    // The false argument makes a syntax error yield a discarded value instead of an exception.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = path + " is not a JSON object";
        return ReadStatus::kBroken;
    }
    out = std::move(j);
    return ReadStatus::kRead;
}

bool File::write(const std::string& path, const json& content, std::string& why) {
    if (!valueNestedWithin(content, kMaxDepth)) {
        why = "the settings are nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    std::string text;
    // dump throws when a string is not valid UTF-8.
    try {
        text = content.dump(2) + "\n";
    } catch (const json::exception& e) {
        why = e.what();
        return false;
    }
    if (text.size() > kMaxBytes) {
        why = "the settings would be larger than " + kxutByteSizeText(kMaxBytes);
        return false;
    }
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    KxRxFileReplacement file;
    return file.begin(path, why) && file.write(text, why) && file.commit(why);
}

FileLock::FileLock(const std::string& path, bool create) {
    ProcessLock& l = processLock();
    std::lock_guard<std::mutex> guard(l.mutex);
    // Two descriptors opened separately conflict under flock even within one process, so a nested
    // holder of the same path only raises the count.
    if (l.holders > 0 && l.path == path) {
        ++l.holders;
        m_held = true;
        return;
    }
    if (l.holders > 0) {
        m_why = "another settings file is locked";
        return;
    }
    std::string lockPath = path + ".lock";
    if (create) {
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);
    }
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0666);
    if (fd < 0 && !create) return;  // nobody writes this folder: nothing to wait for
    if (fd < 0) {
        m_why = "cannot open " + lockPath + ": " + std::strerror(errno);
        return;
    }
    auto until = std::chrono::steady_clock::now() + kLockWait;
    // Non-blocking attempts, 5 ms apart, let the wait end after kLockWait.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A file system without locks (some network mounts) keeps working as it did without them.
        if (errno == ENOLCK || errno == EOPNOTSUPP) break;
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > until) {
            m_why = errno == EWOULDBLOCK ? lockPath + " is held by another process for too long"
                                         : "cannot lock " + lockPath + ": " + std::strerror(errno);
            ::close(fd);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    l.fd = fd;
    l.path = path;
    l.holders = 1;
    m_held = true;
}

FileLock::~FileLock() {
    if (!m_held) return;
    ProcessLock& l = processLock();
    std::lock_guard<std::mutex> guard(l.mutex);
    // Only the last of the nested holders releases the lock.
    if (--l.holders > 0) return;
    ::flock(l.fd, LOCK_UN);
    ::close(l.fd);
    l.fd = -1;
    l.path.clear();
}

}  // namespace Settings
