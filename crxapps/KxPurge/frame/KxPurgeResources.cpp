/*
 * Opens the resource library once and reads its numbered strings, without reporting a failed load.
 */
#include "frame/KxPurgeResources.h"

const KxRxResourceInstance& kxPurgeResourceInstance() {
    static const KxRxResourceInstance instance(L"KxPurgeRes.dll");
    return instance;
}

KxString loadKxPurgeResourceString(unsigned int id) {
    KxString text;
    kxPurgeResourceInstance().tryLoadString(id, text);
    return text;
}
