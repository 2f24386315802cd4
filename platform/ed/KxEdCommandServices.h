#pragma once
#include "ed/KxEdCommandStack.h"

namespace Command {
// True when commands should keep to the command line instead of opening dialogs: dialogs are
// off ("CMDDIA" 0), as they are when the input comes from a script.
KXHOST_API bool UseCommandLineUI();
// Runs a command that has a dialog form in another module (`kxmName`) and a command-line form
// `commandLine`. The dialog module's command `globalName`, registered in the command group named
// like the module file, runs when that module can be loaded and dialogs are on; otherwise the
// command-line form runs.
KXHOST_API void HybridCommandHelper(KxRxFunctionPtr commandLine, const wchar_t* globalName,
                                    const wchar_t* kxmName);
}  // namespace Command

// True when `kxmName` (a plain file name) is a module file beside the executable.
KXHOST_API bool kxediIsValidKXM(const wchar_t* kxmName);
