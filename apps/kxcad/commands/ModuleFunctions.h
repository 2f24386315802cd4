#pragma once
// The shell reaches the purge module's functions by name: the module is loaded at run time and
// never linked, so its functions are found in the loaded file.

// A function the loaded purge module exports, by its symbol; null after an error line naming
// `what` when the module is not loaded or lacks it.
void* kxcadModuleFunction(const char* symbol, const wchar_t* what);
