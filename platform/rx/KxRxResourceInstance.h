#pragma once
#include <string>

#include "rx/KxRxObject.h"

// A loaded table of numbered texts: a module's resource library ("KxPurgeRes.dll") or the host's
// core messages, in the current language. The tables live beside the executable, one folder per
// language. A text the language's table lacks is read from the English one: the English tables hold
// every text, the others may translate as many as they like.
class KXHOST_API KxRxResourceInstance {
  public:
    KxRxResourceInstance();  // the empty instance: loads nothing
    // Loads the table of the named library for the current language. isLoaded() is false when the
    // table for that language cannot be found or read.
    explicit KxRxResourceInstance(const wchar_t* libraryFileName);
    // The table of the named library in the given language ("en"), whatever the current one.
    KxRxResourceInstance(const wchar_t* libraryFileName, const wchar_t* language);
    ~KxRxResourceInstance();
    KxRxResourceInstance(const KxRxResourceInstance&);
    KxRxResourceInstance& operator=(const KxRxResourceInstance&);

    static const KxRxResourceInstance& empty();

    // Whether the language's own table could be read (the English fallback aside).
    bool isLoaded() const;
    // True and the text in `out` when the table, or else the English one, has the number; false (out
    // untouched) otherwise.
    bool tryLoadString(unsigned int id, KxString& out) const;
    // The text, or an empty string.
    KxString loadString(unsigned int id) const;

    struct Table;

  private:
    const Table* m_table = nullptr;    // shared, cached per library and language; never freed
    const Table* m_english = nullptr;  // the same library in English
};

// A numbered core message of the host in the current language (or English); empty when no table
// has it.
KXHOST_API KxString rcCoreMsg(unsigned int id);

// The language of all texts ("en", "de", ...). Set by the shell before any table is loaded.
KXHOST_API void kxrxSetLanguage(const wchar_t* code);
KXHOST_API KxString kxrxLanguage();
// Folder that holds the resource tables (default: "resources" beside the running executable;
// a null or empty path restores the default). Tables already loaded stay cached under their folder.
KXHOST_API void kxrxSetResourceDir(const char* path);
KXHOST_API std::string kxrxResourceDir();
