#include "commands/ModuleFunctions.h"

#include "ed/KxEdOutput.h"
#include "rx/KxRxDynamicLinker.h"

void* kxcadModuleFunction(const char* symbol, const wchar_t* what) {
    void* fn = kxrxDynamicLinker()->getSymbolAddress(L"KxPurge.crx", symbol);
    if (!fn) kxedPrintError(KxString(L"kxcad: the purge module is not loaded or lacks ") + what);
    return fn;
}
