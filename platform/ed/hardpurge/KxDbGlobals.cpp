/*
 * Keeps one pointer to the application's globals beside a default instance built on first use, and
 * manages the owned `description` text through a matching new[] and delete[] pair.
 */
#include "ed/hardpurge/KxDbGlobals.h"

#include <cwchar>

#include "rx/KxenStatus.h"

KxDbGlobals::KxDbGlobals() = default;

KxDbGlobals::~KxDbGlobals() {
    kxutDelBuffer(m_state.description);
}

KxDbGlobalsState* KxDbGlobals::previewState() {
    return &m_state;
}

KxDbGlobals* KxDbGlobals::getDefaultGlobals() {
    static KxDbGlobals* globals = new KxDbGlobals;  // lives as long as the process
    return globals;
}

namespace {
KxDbGlobals* s_applicationGlobals = nullptr;
}

KxDbGlobals* kxdbApplicationGlobals() {
    return s_applicationGlobals;
}

void kxdbSetApplicationGlobals(KxDbGlobals* globals) {
    s_applicationGlobals = globals;
}

int kxutUpdString(const wchar_t* source, wchar_t** target) {
    if (!target) return Kxen::eInvalidInput;
    wchar_t* copy = nullptr;
    if (source) {
        const size_t n = std::wcslen(source);
        copy = new wchar_t[n + 1];
        std::wmemcpy(copy, source, n + 1);
    }
    // The copy is finished before the old text is freed, so `source` may point into *target
    // itself.
    kxutDelBuffer(*target);
    *target = copy;
    return Kxen::eOk;
}

void kxutDelBuffer(wchar_t* buffer) {
    delete[] buffer;
}
