/*
 * Each class saves a variable's value on construction, before overwriting it, and writes it back
 * on destruction. Nested scopes on one variable unwind in order: from 1, set to 2 and then 3, it
 * returns to 2 and then 1.
 */
#pragma once
// System variables set for one test and put back afterwards, so that tests do not leak settings
// into each other.
#include <cstdint>

#include "rx/KxRxVariablesDictionary.h"

namespace kxtest {

class ScopedInt16Variable {
  public:
    ScopedInt16Variable(const wchar_t* name, int16_t value)
        : m_name(name), m_old(KxRxVariablesDictionary::getInt16(name, 0)) {
        KxRxVariablesDictionary::setInt16(name, value);
    }
    ~ScopedInt16Variable() { KxRxVariablesDictionary::setInt16(m_name, m_old); }
    ScopedInt16Variable(const ScopedInt16Variable&) = delete;
    ScopedInt16Variable& operator=(const ScopedInt16Variable&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive this object; a string literal does.
    const wchar_t* m_name;
    int16_t m_old;
};

class ScopedStringVariable {
  public:
    ScopedStringVariable(const wchar_t* name, const wchar_t* value)
        : m_name(name), m_old(KxRxVariablesDictionary::getString(name, L"")) {
        KxRxVariablesDictionary::setString(name, value);
    }
    ~ScopedStringVariable() { KxRxVariablesDictionary::setString(m_name, m_old.c_str()); }
    // A copy would restore the old value a second time, possibly over a later setting.
    ScopedStringVariable(const ScopedStringVariable&) = delete;
    ScopedStringVariable& operator=(const ScopedStringVariable&) = delete;

  private:
    const wchar_t* m_name;
    KxString m_old;
};

}  // namespace kxtest
