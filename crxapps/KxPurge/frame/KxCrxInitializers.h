#pragma once
#include <vector>

#include "rx/KxString.h"

// The module's initializer table: list names and argument-less functions, in registration order.
struct KxCrxInitializerRecord {
    KxString listName;
    void (*function)() = nullptr;
};

// Appends a record (creating the table on first use) and returns true.
bool kxcrxRegisterInitializer(const wchar_t* listName, void (*function)());
// The table as it stands (null before the first registration).
const std::vector<KxCrxInitializerRecord>* kxcrxInitializerTable();

// The functions the module registers at static initialization.
void kxPurgeModuleInitializer();
void kxPurgeModuleFinalizer();
