#pragma once
#include <cstdint>

#include "rx/KxString.h"

// The pieces of the -OVERKILL dialogue, each a prompt of its own.
namespace overkill {
// The display text of an ignore mask: "none" for 0, "all" for exactly the nine properties,
// otherwise the names of the set property bits, comma-separated.
KxString ignoreMaskText(uint32_t mask);
// The localized Yes or No.
KxString yesNoWord(bool flag);

// Each returns the host status of its last input call.
int promptIgnoreProperties(uint32_t& mask);
int promptTolerance(double& tolerance);
int promptPolylineOptions(bool& optimize, bool& ignoreWidths, bool& breakPolylines);
int promptYesNo(unsigned promptId, bool& flag);
}  // namespace overkill
