#pragma once
#include <string>

#include "rx/KxExport.h"

// A folder of the process's own under the system's temporary folder (TMPDIR, else /tmp), made with
// a name nobody else can take and removed with everything in it when the object goes. path() is
// empty when none could be made.
class KXHOST_API KxRxTempFolder {
  public:
    explicit KxRxTempFolder(const char* prefix);
    ~KxRxTempFolder();
    KxRxTempFolder(const KxRxTempFolder&) = delete;
    KxRxTempFolder& operator=(const KxRxTempFolder&) = delete;

    const std::string& path() const { return m_path; }
    bool ok() const { return !m_path.empty(); }

  private:
    std::string m_path;
};
