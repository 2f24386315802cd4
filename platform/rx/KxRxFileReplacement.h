#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "rx/KxExport.h"

// Replaces a file the way a careful editor saves it: everything is written to a temporary file
// beside the target, flushed to disk, and renamed over the target only when complete, so the target
// is never half-written. The saved file keeps what the old one had:
// - a symbolic link stays a link: the file it points to is replaced;
// - the mode, the group and (where allowed) the owner of an existing file; a new file gets the
//   usual 0666 less the umask;
// - hard links cannot be kept by a rename; the save goes on and says so in notes() (writing in
//   place instead would leave a torn file behind when the save is stopped half-way).
// The temporary file is removed when the save fails, when the object goes away uncommitted, and
// when SIGTERM, SIGINT or SIGHUP ends the process meanwhile (where they were not handled
// otherwise). While a save runs SIGXFSZ is ignored, so the file-size limit is a write error.
class KXHOST_API KxRxFileReplacement {
  public:
    KxRxFileReplacement() = default;
    ~KxRxFileReplacement();
    KxRxFileReplacement(const KxRxFileReplacement&) = delete;
    KxRxFileReplacement& operator=(const KxRxFileReplacement&) = delete;

    // Creates the temporary file for `path`. False with one message (naming `path`) in `error`.
    bool begin(const std::string& path, std::string& error);
    bool write(std::string_view data, std::string& error);
    // Flushes the temporary file and renames it over the target.
    bool commit(std::string& error);

    // The file that is replaced (the target of a symbolic link), and what the save could not keep.
    const std::string& target() const { return m_target; }
    const std::vector<std::string>& notes() const { return m_notes; }

  private:
    void discard();
    std::string m_path, m_target, m_tmp;
    std::vector<std::string> m_notes;
    int m_fd = -1;
    int m_slot = -1;  // in the table of temporary files removed on a fatal signal
    bool m_committed = false;
};
