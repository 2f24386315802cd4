// The command stack and the dynamic linker are in the system registry from the moment the host
// library is loaded, so that a module looking them up never finds the keys empty.
#include "ed/KxEdCommandStack.h"
#include "rx/KxRxDynamicLinker.h"

namespace {
[[maybe_unused]] const bool s_servicesRegistered = (kxedCommandStack(), kxrxDynamicLinker(), true);
}  // namespace
