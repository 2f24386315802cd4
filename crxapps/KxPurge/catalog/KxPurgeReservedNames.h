#pragma once
#include "KxPurgeExport.h"
#include "rx/KxString.h"

// The host's reserved names ByLayer (0), ByBlock (1) and Continuous (3) in the current language,
// held for the life of the module once filled.
namespace kxpurge {
// Fills those of the three that are still empty, in the order 0, 1, 3.
void fillLocalizedReservedNames();
// The held text of kind 0, 1 or 3 ("" before the fill and for other kinds).
const KxString& localizedReservedName(int kind);
}  // namespace kxpurge

// Fills the three names and hands them out in the order ByLayer, ByBlock, Continuous.
KXPURGE_API void getGlobalString(KxString& byLayer, KxString& byBlock, KxString& continuous);
