/*
 * Forwards a text number to the module's resource string loader.
 */
#include "OverkillText.h"

#include "frame/KxPurgeResources.h"

KxString overkillText(unsigned id) {
    return loadKxPurgeResourceString(id);
}
