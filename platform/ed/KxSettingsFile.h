#pragma once
#include <nlohmann/json.hpp>
#include <string>

// The settings file on disk, shared by every process that uses the same settings folder.
// - Read with bounds: a file larger than kMaxBytes or nested deeper than kMaxDepth is not read
//   (and therefore never written back).
// - Written atomically: a temporary file beside it, flushed, renamed over it, so a reader sees the
//   old file or the new one, never a part.
// - Guarded by a lock between processes (flock on "<file>.lock"), so that a read-change-write by one
//   process is never interleaved with another's.
namespace Settings {

class File {
  public:
    static constexpr size_t kMaxBytes = 4u << 20;
    static constexpr int kMaxDepth = 64;

    enum class ReadStatus { kRead, kAbsent, kBroken };

    // Reads the file into `out` (an object). kBroken with a reason in `why` when it exists but cannot
    // be used: unreadable, not a regular file, too large, too deep, not a JSON object.
    static ReadStatus read(const std::string& path, nlohmann::json& out, std::string& why);
    // Writes `content` in place of the file (creating its folder). False with a reason in `why`.
    static bool write(const std::string& path, const nlohmann::json& content, std::string& why);
};

// Holds the lock of a settings file while it lives. Locks of one process nest; the lock is taken
// with a bounded wait, so a stuck process cannot stop this one for ever.
class FileLock {
  public:
    // `create`: make the folder and lock file when missing (writers); readers lock only when the
    // lock file is there.
    FileLock(const std::string& path, bool create);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // False when the lock could not be had; `why` says why.
    bool held() const { return m_held; }
    const std::string& why() const { return m_why; }

  private:
    bool m_held = false;
    std::string m_why;
};

}  // namespace Settings
