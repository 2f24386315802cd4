/*
 * Keeps named, typed variables in one process-wide dictionary that is built with its standard
 * entries on first use. The static functions reach it through self(), then find() or define() an
 * entry under its upper-case name, so callers may write names in either case. Getters answer a
 * missing or differently typed variable with the caller's default, while setters report the reason
 * as a status and leave the old value in place.
 */
#include "rx/KxRxVariablesDictionary.h"

#include <unistd.h>

// No pseudo-constructor is passed, so create() on this runtime class returns null; getDictionary()
// makes the shared instance.
KX_RX_DEFINE_MEMBERS(KxRxVariablesDictionary, KxRxObject, nullptr, nullptr)

namespace {
// The add functions run while the static in getDictionary() is still being initialised, and
// entering that function again from the same thread would be undefined behaviour. self() returns
// this pointer during that time instead.
KxRxVariablesDictionary* s_building = nullptr;  // set while the standard variables are added

// The variables every drawing session has, with their start values.
void addStandardVariables(KxRxVariablesDictionary* dict) {
    KxRxVariablesDictionary::addInt16(L"PURGEXREF", 0, 0, 1);
    KxRxVariablesDictionary::addString(L"FONTALT", L"simplex.shx");
    KxRxVariablesDictionary::addString(L"INSNAME", L"");
    KxRxVariablesDictionary::addInt16(L"ORDALISSUPPORT", 1, 0, 1);
    // The asterisk is part of the name, so a lookup must include it.
    KxRxVariablesDictionary::addInt16(L"*PURGEANONBLOCKS", 0);
    KxRxVariablesDictionary::addInt16(L"*PURGESYSTEM", 0);
    KxRxVariablesDictionary::addInt16(L"PRESELECTIONEFFECT", 0, 0, 1);
    // Dialogs only make sense when someone sits at a terminal; scripts may switch it.
    KxRxVariablesDictionary::addInt16(L"CMDDIA", isatty(STDIN_FILENO) ? 1 : 0, 0, 1);
    KxRxVariablesDictionary::addInt16(L"CMDECHO", 1, 0, 1);
    KxRxVariablesDictionary::addInt16(L"FILEDIA", 0, 0, 1);
}
}  // namespace

KxRxVariablesDictionary* KxRxVariablesDictionary::getDictionary() {
    static KxRxVariablesDictionary* dict = [] {
        auto* d = new KxRxVariablesDictionary;  // lives to process exit
        s_building = d;
        addStandardVariables(d);
        s_building = nullptr;
        return d;
    }();
    return dict;
}

namespace {
KxRxVariablesDictionary* self() {
    return s_building ? s_building : KxRxVariablesDictionary::getDictionary();
}
}  // namespace

KxRxVariable* KxRxVariablesDictionary::find(const wchar_t* name) {
    if (!name) return nullptr;
    auto it = m_vars.find(kxutToUpper(name));
    return it == m_vars.end() ? nullptr : &it->second;
}

// Creates the entry or reuses the one already there. Adding a name again therefore replaces its
// type and the value field of that type, while fields that neither define() nor the add function
// sets, such as readOnly, keep their contents.
KxRxVariable& KxRxVariablesDictionary::define(const wchar_t* name, KxRxVariable::Type type) {
    KxRxVariable& v = m_vars[kxutToUpper(name)];
    v.name = kxutToUpper(name);
    v.type = type;
    return v;
}

void KxRxVariablesDictionary::addInt16(const wchar_t* name, int16_t value, int16_t minValue,
                                       int16_t maxValue) {
    if (!name || !*name) return;
    KxRxVariable& v = self()->define(name, KxRxVariable::kInt16);
    // The range is enforced by setInt16(), not here, so the start value has to lie within it
    // already.
    v.intValue = value;
    v.minValue = minValue;
    v.maxValue = maxValue;
}
void KxRxVariablesDictionary::addInt32(const wchar_t* name, int32_t value) {
    if (!name || !*name) return;
    self()->define(name, KxRxVariable::kInt32).intValue = value;
}
void KxRxVariablesDictionary::addReal(const wchar_t* name, double value) {
    if (!name || !*name) return;
    self()->define(name, KxRxVariable::kReal).realValue = value;
}
void KxRxVariablesDictionary::addString(const wchar_t* name, const wchar_t* value) {
    if (!name || !*name) return;
    self()->define(name, KxRxVariable::kString).stringValue = value ? value : L"";
}

int16_t KxRxVariablesDictionary::getInt16(const wchar_t* name, int16_t defaultValue) {
    KxRxVariable* v = self()->find(name);
    return v && v->type == KxRxVariable::kInt16 ? static_cast<int16_t>(v->intValue) : defaultValue;
}
int32_t KxRxVariablesDictionary::getInt32(const wchar_t* name, int32_t defaultValue) {
    KxRxVariable* v = self()->find(name);
    // A 16-bit variable is accepted too, since its value always fits. The reverse does not hold:
    // getInt16() returns the default for a 32-bit variable.
    return v && (v->type == KxRxVariable::kInt32 || v->type == KxRxVariable::kInt16) ? v->intValue
                                                                                     : defaultValue;
}
double KxRxVariablesDictionary::getReal(const wchar_t* name, double defaultValue) {
    KxRxVariable* v = self()->find(name);
    return v && v->type == KxRxVariable::kReal ? v->realValue : defaultValue;
}
KxString KxRxVariablesDictionary::getString(const wchar_t* name, const wchar_t* defaultValue) {
    KxRxVariable* v = self()->find(name);
    if (v && v->type == KxRxVariable::kString) return v->stringValue;
    return defaultValue ? defaultValue : L"";
}

namespace {
// Checks shared by the setters, in order: the name exists, the type matches exactly, the variable
// is not read-only. The exact match matters for ranges: setInt32() on CMDECHO gives
// eNotThatKindOfClass, so it cannot get past the limits that setInt16() checks.
Kxen::ErrorStatus writable(KxRxVariable* v, KxRxVariable::Type type) {
    if (!v) return Kxen::eKeyNotFound;
    if (v->type != type) return Kxen::eNotThatKindOfClass;
    if (v->readOnly) return Kxen::eNotApplicable;
    return Kxen::eOk;
}
}  // namespace

Kxen::ErrorStatus KxRxVariablesDictionary::setInt16(const wchar_t* name, int16_t value) {
    KxRxVariable* v = self()->find(name);
    if (Kxen::ErrorStatus es = writable(v, KxRxVariable::kInt16); es != Kxen::eOk) return es;
    // Both limits are inclusive: PURGEXREF, with the range 0 to 1, takes 1 but answers 2 with
    // eInvalidInput.
    if (value < v->minValue || value > v->maxValue) return Kxen::eInvalidInput;
    v->intValue = value;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxRxVariablesDictionary::setInt32(const wchar_t* name, int32_t value) {
    KxRxVariable* v = self()->find(name);
    if (Kxen::ErrorStatus es = writable(v, KxRxVariable::kInt32); es != Kxen::eOk) return es;
    v->intValue = value;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxRxVariablesDictionary::setReal(const wchar_t* name, double value) {
    KxRxVariable* v = self()->find(name);
    if (Kxen::ErrorStatus es = writable(v, KxRxVariable::kReal); es != Kxen::eOk) return es;
    v->realValue = value;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxRxVariablesDictionary::setString(const wchar_t* name, const wchar_t* value) {
    KxRxVariable* v = self()->find(name);
    if (Kxen::ErrorStatus es = writable(v, KxRxVariable::kString); es != Kxen::eOk) return es;
    v->stringValue = value ? value : L"";
    return Kxen::eOk;
}

// Hands out a copy, so changing it does not change the variable; out stays untouched when the name
// is unknown.
bool KxRxVariablesDictionary::lookup(const wchar_t* name, KxRxVariable& out) {
    KxRxVariable* v = self()->find(name);
    if (!v) return false;
    out = *v;
    return true;
}

// The names come back in upper case, as define() stored them, including those that start with an
// asterisk.
std::vector<KxString> KxRxVariablesDictionary::names() {
    std::vector<KxString> out;
    for (auto& [key, v] : self()->m_vars) out.push_back(v.name);
    return out;
}
