/*
 * Maps names to runtime objects held as plain pointers, and creates the system registry on first
 * use; a null key finds and stores nothing.
 */
#include "rx/KxRxDictionary.h"

KX_RX_DEFINE_MEMBERS(KxRxDictionary, KxRxObject, nullptr, nullptr)

KxRxObject* KxRxDictionary::at(const wchar_t* key) const {
    if (!key) return nullptr;
    auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : it->second;
}

KxRxObject* KxRxDictionary::atPut(const wchar_t* key, KxRxObject* obj) {
    if (!key) return nullptr;
    // A new key gets a null slot first, so the first put under a name returns null.
    KxRxObject*& slot = m_entries[key];
    KxRxObject* old = slot;
    slot = obj;
    return old;
}

KxRxObject* KxRxDictionary::remove(const wchar_t* key) {
    if (!key) return nullptr;
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return nullptr;
    KxRxObject* old = it->second;
    m_entries.erase(it);
    return old;
}

KxRxDictionary* kxrxSysRegistry() {
    static KxRxDictionary* reg = new KxRxDictionary;
    return reg;
}
