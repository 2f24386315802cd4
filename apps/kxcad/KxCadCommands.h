#pragma once
#include <cstdint>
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

// Other names typed at the command prompt for a command ("PU" for PURGE). An alias never hides a
// command of the same name: OVERKILL runs -OVERKILL only while no OVERKILL command is registered.
struct KxCadAlias {
    const wchar_t* alias;
    const wchar_t* command;
};
const std::vector<KxCadAlias>& kxcadAliases();
// Runs the command an alias names; false when `name` is no alias.
bool kxcadRunAlias(const KxString& name);

class KxDbDatabase;

// State of the session that host commands act on.
struct KxCadSession {
    int exitStatus = 0;  // set by a command whose failure decides the exit status (a failed save: 1)
    // The database's change count when the drawing was opened or last saved.
    const KxDbDatabase* savedDatabase = nullptr;
    uint64_t savedChangeCount = 0;
};
KxCadSession& kxcadSession();
// Notes that `db` now stands as it was opened or saved.
void kxcadNoteSaved(const KxDbDatabase& db);
// True when `db` changed since it was opened or saved.
bool kxcadChangedSinceSaved(const KxDbDatabase& db);
