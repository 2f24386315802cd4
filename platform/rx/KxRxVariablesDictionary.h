#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "rx/KxRxObject.h"

// A system variable: a name, a type and a value. Names are matched case-insensitively; names
// that begin with '*' are internal to the host and its modules.
struct KXHOST_API KxRxVariable {
    enum Type : uint8_t { kInt16, kInt32, kReal, kString };
    KxString name;
    Type type = kInt16;
    int32_t intValue = 0;  // kInt16 and kInt32
    double realValue = 0.0;
    KxString stringValue;
    bool readOnly = false;
    int16_t minValue = INT16_MIN;  // kInt16 only: the allowed range
    int16_t maxValue = INT16_MAX;
};

// The process-wide system variables.
class KXHOST_API KxRxVariablesDictionary : public KxRxObject {
    KX_RX_DECLARE_MEMBERS(KxRxVariablesDictionary)
  public:
    static KxRxVariablesDictionary* getDictionary();

    // Defines a variable (or redefines its type and value when the name exists).
    static void addInt16(const wchar_t* name, int16_t value, int16_t minValue = INT16_MIN,
                         int16_t maxValue = INT16_MAX);
    static void addInt32(const wchar_t* name, int32_t value);
    static void addReal(const wchar_t* name, double value);
    static void addString(const wchar_t* name, const wchar_t* value);

    // The value, or `defaultValue` when there is no such variable or it has another type.
    static int16_t getInt16(const wchar_t* name, int16_t defaultValue);
    static int32_t getInt32(const wchar_t* name, int32_t defaultValue);
    static double getReal(const wchar_t* name, double defaultValue);
    static KxString getString(const wchar_t* name, const wchar_t* defaultValue);

    // eKeyNotFound for an unknown name, eNotThatKindOfClass for another type, eInvalidInput for a
    // value outside the variable's range, eNotApplicable for a read-only variable.
    static Kxen::ErrorStatus setInt16(const wchar_t* name, int16_t value);
    static Kxen::ErrorStatus setInt32(const wchar_t* name, int32_t value);
    static Kxen::ErrorStatus setReal(const wchar_t* name, double value);
    static Kxen::ErrorStatus setString(const wchar_t* name, const wchar_t* value);

    // A copy of the variable, or false when there is none.
    static bool lookup(const wchar_t* name, KxRxVariable& out);
    static std::vector<KxString> names();

  private:
    KxRxVariable* find(const wchar_t* name);
    KxRxVariable& define(const wchar_t* name, KxRxVariable::Type type);
    std::map<KxString, KxRxVariable> m_vars;  // keyed by upper-cased name
};
