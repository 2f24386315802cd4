/*
 * Looks up texts by number in one resource table, opened on first use, and prints them as
 * printf-style formats.
 */
#include "PurgeDialogTexts.h"

#include <cstdarg>

#include "ed/KxEdFormat.h"
#include "ed/KxEdOutput.h"

const KxRxResourceInstance& purgeDialogResources() {
    static const KxRxResourceInstance table(L"KxPurgeDlgRes.dll");
    return table;
}

KxString dlgText(unsigned int id) {
    return purgeDialogResources().loadString(id);
}

void dlgPrint(unsigned int id, ...) {
    const KxString format = dlgText(id);
    va_list args;
    va_start(args, id);
    // Varargs carry no types: strings must be passed as c_str(), and arguments must match the
    // text's placeholders in order.
    const KxString text = kxutVFormat(format.c_str(), args);
    va_end(args);
    kxedWriteOutput(text);
}
