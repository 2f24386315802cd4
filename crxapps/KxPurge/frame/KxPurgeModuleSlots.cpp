/*
 * Holds the module's single set of slots, created on first use.
 */
#include "frame/KxPurgeModuleSlots.h"

KxPurgeModuleSlots& kxPurgeModuleSlots() {
    static KxPurgeModuleSlots slots;
    return slots;
}
