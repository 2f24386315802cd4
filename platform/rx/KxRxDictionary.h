#pragma once
#include <map>

#include "rx/KxRxObject.h"

// A dictionary of runtime objects by name. The system registry is one of these.
// It does not own what it holds: whoever puts an object in takes it out again.
class KXHOST_API KxRxDictionary : public KxRxObject {
    KX_RX_DECLARE_MEMBERS(KxRxDictionary)
public:
    KxRxObject* at(const wchar_t* key) const;
    // Stores obj under key; returns the object it replaces.
    KxRxObject* atPut(const wchar_t* key, KxRxObject* obj);
    KxRxObject* remove(const wchar_t* key);
    size_t numEntries() const { return m_entries.size(); }

private:
    std::map<KxString, KxRxObject*> m_entries;
};

// The process-wide registry: "KXEN_REGISTERED_COMMANDS", "DynamicLinker", "KxRxEvent", ...
KXHOST_API KxRxDictionary* kxrxSysRegistry();

// Well-known keys of the system registry.
#define KXRX_COMMAND_STACK_KEY L"KXEN_REGISTERED_COMMANDS"
#define KXRX_DYNAMIC_LINKER_KEY L"DynamicLinker"
#define KXRX_EVENT_KEY L"KxRxEvent"
