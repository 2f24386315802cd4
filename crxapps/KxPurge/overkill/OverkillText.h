#pragma once
#include "rx/KxString.h"

// A numbered text of the module's resource library (empty when it lacks the number).
KxString overkillText(unsigned id);
