#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

// A folder of the process's own under the system's temporary folder, removed with everything in it
// when the object goes. path() is empty when none could be made.
class KxCadTempFolder {
  public:
    explicit KxCadTempFolder(const char* prefix) {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        std::string pattern = (ec ? std::filesystem::path("/tmp") : base).string() + "/" + prefix + "-XXXXXX";
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~KxCadTempFolder() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    KxCadTempFolder(const KxCadTempFolder&) = delete;
    KxCadTempFolder& operator=(const KxCadTempFolder&) = delete;
    const std::string& path() const { return m_path; }

  private:
    std::string m_path;
};
