/*
 * Asks the dynamic linker for the symbol on every call and keeps no pointer between calls.
 */
#include "commands/ModuleFunctions.h"

#include "KxCadTexts.h"
#include "ed/KxEdOutput.h"
#include "rx/KxRxDynamicLinker.h"

void* kxcadModuleFunction(const char* symbol, const wchar_t* what) {
    void* fn = kxrxDynamicLinker()->getSymbolAddress(L"KxPurge.crx", symbol);
    if (!fn) kxedPrintError(L"kxcad: " + kxcadTextW(kCadModuleLacks, what));
    return fn;
}
