#pragma once
#include <string>

#include "rx/KxRxObject.h"

// A loaded table of numbered texts: a module's resource library ("KxPurgeRes.dll") or the host's
// core messages, in the current language. The tables live beside the executable, one per language.
class KXHOST_API KxRxResourceInstance {
  public:
    KxRxResourceInstance();  // the empty instance: loads nothing
    // Loads the table of the named library for the current language. isLoaded() is false when the
    // table for that language cannot be found or read.
    explicit KxRxResourceInstance(const wchar_t* libraryFileName);
    ~KxRxResourceInstance();
    KxRxResourceInstance(const KxRxResourceInstance&);
    KxRxResourceInstance& operator=(const KxRxResourceInstance&);

    static const KxRxResourceInstance& empty();

    bool isLoaded() const;
    // True and the text in `out` when the table has the number; false (out untouched) otherwise.
    bool tryLoadString(unsigned int id, KxString& out) const;
    // The text, or an empty string.
    KxString loadString(unsigned int id) const;

    struct Table;

  private:
    const Table* m_table = nullptr;  // shared, cached per library and language; never freed
};

// A numbered core message of the host, or `fallback` when the table lacks it.
KXHOST_API KxString rcCoreMsg(unsigned int id, const wchar_t* fallback);

// The language of all texts ("en", "de", ...). Set by the shell before any table is loaded.
KXHOST_API void kxrxSetLanguage(const wchar_t* code);
KXHOST_API KxString kxrxLanguage();
// Folder that holds the resource tables (default: "resources" beside the running executable;
// a null or empty path restores the default). Tables already loaded stay cached under their folder.
KXHOST_API void kxrxSetResourceDir(const char* path);
KXHOST_API std::string kxrxResourceDir();
