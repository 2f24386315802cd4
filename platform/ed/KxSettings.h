#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "rx/KxString.h"

// The user and product settings. User settings (roaming ones and those of the current profile)
// persist in settings.json in the user settings folder; product settings come from a read-only
// file shipped with the build. A missing key yields the caller's default. Paths name nested
// containers with backslashes ("Dialogs\\Overkill"); the empty path is the root.
namespace Settings {

class Store;

// One container of settings. A container opened for reading that does not exist is not good();
// one opened for writing is created on the first set. Sets are written to disk at once; a set of the
// value this process read there changes nothing on disk (another process may have stored a newer
// one). A container opened for writing holds the settings file's lock between processes from its
// first set until it is gone, so other processes see all of its sets or none: keep it short-lived.
class KXHOST_API Container {
  public:
    Container();
    ~Container();
    Container(const Container&);
    Container& operator=(const Container&);

    bool good() const;

    uint32_t getUInt32(const wchar_t* key, uint32_t defaultValue) const;
    KxString getString(const wchar_t* key, const wchar_t* defaultValue) const;
    // True when the value was stored (and written to the settings file); otherwise the container
    // has said why on standard error (once).
    bool setUInt32(const wchar_t* key, uint32_t value);
    bool setString(const wchar_t* key, const wchar_t* value);

    struct Impl;
    explicit Container(std::shared_ptr<Impl> impl);

  private:
    std::shared_ptr<Impl> m_impl;
};

// The roots of the settings tree, opened for reading or for writing.
class KXHOST_API Roots {
  public:
    static Roots read();
    static Roots write();

    Container roaming(const wchar_t* path) const;
    // The container at `path` in the current profile.
    Container currentProfile(const wchar_t* path) const;
    // Calls `callback` with the product-settings container at `path` of each product-settings
    // source, until the callback returns true. `includeUser` adds the user's product overrides
    // (the "product" container of the user file) as a last source.
    void getProductSettings(const wchar_t* path, const std::function<bool(const Container&)>& callback,
                            bool includeUser) const;

    bool forWriting() const { return m_write; }

  private:
    explicit Roots(bool write) : m_write(write) {}
    bool m_write;
};

inline Roots read() {
    return Roots::read();
}
inline Roots write() {
    return Roots::write();
}

}  // namespace Settings

// The user settings folder (the shell sets it from --settings; default $XDG_CONFIG_HOME/kxcad,
// else ~/.config/kxcad from $HOME or the user's home in the password database; with none of them
// empty: settings are not stored, and saying so). Changing it forgets what was loaded.
KXHOST_API void kxedSetSettingsDir(const std::string& dir);
KXHOST_API std::string kxedSettingsDir();
// The read-only product settings file (default settings/product.json beside the executable).
KXHOST_API void kxedSetProductSettingsFile(const std::string& path);
// The name of the current profile (default "Default").
KXHOST_API void kxedSetCurrentProfileName(const KxString& name);
