#pragma once
// Small drawings built in code for the catalog and naming tests.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "KxTestDrawing.h"
#include "db/KxDbBlockReference.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbSymbolTable.h"

namespace catalogtest {

// Case mappings above 127 follow the C library's locale: the tests that need them use UTF-8.
class Utf8Locale {
  public:
    Utf8Locale() {
        const char* old = std::setlocale(LC_CTYPE, nullptr);
        m_old = old ? old : "C";
        m_ok = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    }
    ~Utf8Locale() { std::setlocale(LC_CTYPE, m_old.c_str()); }
    bool ok() const { return m_ok; }

  private:
    std::string m_old;
    bool m_ok = false;
};

// A default drawing that is the working database while the fixture lives.
class Drawing : public kxtest::WorkingDrawing {
  public:
    KxDbObjectId addLayer(const wchar_t* name) { return layer(name); }

    // A block definition; anonymous ones get flag 1 (their name should start with '*').
    KxDbObjectId addBlock(const wchar_t* name, bool anonymous = false) {
        const KxDbObjectId id = block(name);
        // After adding: the block's BLOCK entity, made when it is added, carries the flags.
        if (anonymous) modify<KxDbBlockTableRecord>(id, [](KxDbBlockTableRecord* b) { b->setBlockFlags(1); });
        return id;
    }
};

}  // namespace catalogtest
