#pragma once
#include <vector>

#include "ed/KxEdCommandStack.h"

// The shell's own commands. Each command file registers itself with a static KxCadCommandRegistrar,
// so a new host command is one new file under commands/.
struct KxCadCommandInfo {
    const wchar_t* globalName;
    KxRxFunctionPtr handler;
    int flags;  // KxEd::CommandFlags (kTransparent: may run while another command's prompt waits)
};

class KxCadCommandRegistrar {
  public:
    KxCadCommandRegistrar(const wchar_t* globalName, KxRxFunctionPtr handler, int flags = 0);
};

// A handler for a line that names no command (see KxEdCommandProcessor::setFallbackHandler).
class KxCadVariableShortcut {
  public:
    explicit KxCadVariableShortcut(bool (*handler)(const KxString&));
};
bool kxcadRunShortcut(const KxString& name);

// Adds every registered host command to the command stack in the group "KXCAD".
void kxcadRegisterHostCommands();
void kxcadRemoveHostCommands();

// State of the session that host commands act on.
struct KxCadSession {
    int exitStatus = 0;  // set by a command whose failure decides the exit status (a failed save: 1)
};
KxCadSession& kxcadSession();
