// SETVAR and GETVAR: read and change system variables.
#include <cwchar>

#include "KxCadCommands.h"
#include "ed/KxEdFormat.h"
#include "ed/KxEdHostTexts.h"
#include "ed/KxEdInput.h"
#include "ed/KxEdOutput.h"
#include "rx/KxRxVariablesDictionary.h"

namespace {
KxString valueText(const KxRxVariable& v) {
    switch (v.type) {
        case KxRxVariable::kInt16:
        case KxRxVariable::kInt32:
            return std::to_wstring(v.intValue);
        case KxRxVariable::kReal:
            return kxutFormat(L"%.6g", v.realValue);
        case KxRxVariable::kString:
            return L"\"" + v.stringValue + L"\"";
    }
    return {};
}

// Asks for a variable name; false (after a complaint) when there is no such variable or on cancel.
bool askVariable(KxRxVariable& var) {
    KxString name;
    if (kxedGetString(0, kxedHostText(kTextVariableNamePrompt).c_str(), name) != RTNORM || name.empty())
        return false;
    if (!KxRxVariablesDictionary::lookup(name.c_str(), var)) {
        kxutPrintf(L"\n%ls\n", kxutFormat(kxedHostText(kTextUnknownVariable).c_str(), name.c_str()).c_str());
        return false;
    }
    return true;
}

void getvarCommand() {
    KxRxVariable var;
    if (!askVariable(var)) return;
    kxutPrintf(L"\n%ls = %ls\n", var.name.c_str(), valueText(var).c_str());
}

// Asks for the new value of `var` and stores it; an empty answer keeps the value.
void setVariableValue(const KxRxVariable& var) {
    KxString prompt =
        kxutFormat(kxedHostText(kTextVariableValuePrompt).c_str(), var.name.c_str(), valueText(var).c_str());
    if (var.readOnly) {
        kxutPrintf(L"\n%ls\n",
                   kxutFormat(kxedHostText(kTextVariableReadOnly).c_str(), var.name.c_str()).c_str());
        return;
    }
    switch (var.type) {
        case KxRxVariable::kInt16: {
            for (;;) {
                short value = static_cast<short>(var.intValue);
                int rc = kxedGetShort(prompt.c_str(), &value);
                if (rc != RTNORM) return;
                if (KxRxVariablesDictionary::setInt16(var.name.c_str(), value) == Kxen::eOk) return;
                kxutPrintf(L"\n%ls\n", kxutFormat(kxedHostText(kTextVariableRange).c_str(), int(var.minValue),
                                                  int(var.maxValue))
                                           .c_str());
            }
        }
        case KxRxVariable::kInt32: {
            int value = var.intValue;
            if (kxedGetInt(prompt.c_str(), &value) == RTNORM)
                KxRxVariablesDictionary::setInt32(var.name.c_str(), value);
            return;
        }
        case KxRxVariable::kReal: {
            double value = var.realValue;
            if (kxedGetReal(prompt.c_str(), &value) == RTNORM)
                KxRxVariablesDictionary::setReal(var.name.c_str(), value);
            return;
        }
        case KxRxVariable::kString: {
            KxString value;
            if (kxedGetString(1, prompt.c_str(), value) != RTNORM) return;
            // A lone "." clears a text variable; an empty answer keeps it.
            if (value.empty()) return;
            if (value == L".") value.clear();
            KxRxVariablesDictionary::setString(var.name.c_str(), value.c_str());
            return;
        }
    }
}

void setvarCommand() {
    KxRxVariable var;
    if (!askVariable(var)) return;
    setVariableValue(var);
}

// A variable's name at the command prompt asks for its new value, as SETVAR would.
bool variableByName(const KxString& name) {
    KxRxVariable var;
    if (!KxRxVariablesDictionary::lookup(name.c_str(), var)) return false;
    setVariableValue(var);
    return true;
}

const KxCadVariableShortcut s_shortcut(&variableByName);
const KxCadCommandRegistrar s_getvar(L"GETVAR", &getvarCommand);
const KxCadCommandRegistrar s_setvar(L"SETVAR", &setvarCommand);
}  // namespace
