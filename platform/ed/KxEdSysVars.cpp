/*
 * Reads and writes system variables through result buffers, converting between the dictionary's
 * value types and restype codes. A read asks the display variables first and then the dictionary;
 * a write goes through the dictionary alone, where the variable's type decides which restypes are
 * accepted. An unknown name gives RTERROR, a value that cannot be stored RTREJ.
 */
#include "ed/KxEdSysVars.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "db/KxDbEntityData.h"
#include "ed/display/KxEdView.h"
#include "rx/KxRxVariablesDictionary.h"

int kxedGetVar(const wchar_t* name, KxResBuf* result) {
    // The view variables are the display's state, not stored values.
    if (kxedGetDisplayVariable(name, result)) return RTNORM;
    KxRxVariable v;
    if (!result || !KxRxVariablesDictionary::lookup(name, v)) return RTERROR;
    // A string the buffer already holds is replaced; any other value is simply overwritten.
    if (result->restype == RTSTR) std::free(result->resval.rstring);
    // A string held before was just freed, so clearing resval keeps the old pointer from surviving
    // into the new value. The caller must pass a buffer whose restype is valid, since RTSTR makes
    // this function free rstring.
    std::memset(&result->resval, 0, sizeof result->resval);
    switch (v.type) {
        case KxRxVariable::kInt16:
            result->restype = RTSHORT;
            result->resval.rint = static_cast<short>(v.intValue);
            break;
        case KxRxVariable::kInt32:
            result->restype = RTLONG;
            result->resval.rlong = v.intValue;
            break;
        case KxRxVariable::kReal:
            result->restype = RTREAL;
            result->resval.rreal = v.realValue;
            break;
        case KxRxVariable::kString:
            result->restype = RTSTR;
            kxutRbSetString(result, v.stringValue.c_str());
            break;
    }
    return RTNORM;
}

int kxedSetVar(const wchar_t* name, const KxResBuf* value) {
    KxRxVariable v;
    if (!KxRxVariablesDictionary::lookup(name, v)) return RTERROR;
    if (!value) return RTREJ;
    // This status stays when no branch below accepts the restype, so a type mismatch ends as
    // RTREJ, just like a refusal by the setter.
    Kxen::ErrorStatus es = Kxen::eNotThatKindOfClass;
    switch (v.type) {
        case KxRxVariable::kInt16:
            // A long is taken only if it fits 16 bits: 32767 is passed on, 32768 is rejected
            // rather than cut.
            if (value->restype == RTSHORT)
                es = KxRxVariablesDictionary::setInt16(name, value->resval.rint);
            else if (value->restype == RTLONG && value->resval.rlong >= INT16_MIN &&
                     value->resval.rlong <= INT16_MAX)
                es = KxRxVariablesDictionary::setInt16(name, static_cast<int16_t>(value->resval.rlong));
            break;
        case KxRxVariable::kInt32:
            if (value->restype == RTSHORT)
                es = KxRxVariablesDictionary::setInt32(name, value->resval.rint);
            else if (value->restype == RTLONG)
                es = KxRxVariablesDictionary::setInt32(name, value->resval.rlong);
            break;
        case KxRxVariable::kReal:
            // A short is widened, 3 becoming 3.0; a long is rejected.
            if (value->restype == RTREAL)
                es = KxRxVariablesDictionary::setReal(name, value->resval.rreal);
            else if (value->restype == RTSHORT)
                es = KxRxVariablesDictionary::setReal(name, value->resval.rint);
            break;
        case KxRxVariable::kString:
            if (value->restype == RTSTR)
                es = KxRxVariablesDictionary::setString(name,
                                                        value->resval.rstring ? value->resval.rstring : L"");
            break;
    }
    return es == Kxen::eOk ? RTNORM : RTREJ;
}
