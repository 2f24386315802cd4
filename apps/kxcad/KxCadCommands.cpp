/*
 * Static registrars fill a process-wide list of host commands before main's code needs it.
 * Registering then hands the whole list to the command stack under one group, and that group is
 * also the handle for removing them. The rest is shared state behind accessors: the handler for
 * shortcut lines, the session with its saved mark, and the alias table.
 */
#include "KxCadCommands.h"

#include "db/KxDbDatabase.h"
#include "ed/KxEdCommandLine.h"
#include "rx/KxRxResourceInstance.h"

namespace {
// Function-local static, because registrars in other files run during static initialization in no
// fixed order: the vector is built by whichever comes first.
std::vector<KxCadCommandInfo>& registry() {
    static std::vector<KxCadCommandInfo> commands;
    return commands;
}
constexpr const wchar_t* kGroup = L"KXCAD";
}  // namespace

KxCadCommandRegistrar::KxCadCommandRegistrar(const wchar_t* globalName, KxRxFunctionPtr handler, int flags) {
    registry().push_back({globalName, handler, flags});
}

void kxcadRegisterHostCommands() {
    for (const KxCadCommandInfo& c : registry())
        kxedCommandStack()->addCommand(kGroup, c.globalName, c.globalName, c.flags, c.handler, nullptr, -1,
                                       KxRxResourceInstance::empty(), nullptr);
}

void kxcadRemoveHostCommands() {
    kxedCommandStack()->removeGroup(kGroup);
}

namespace {
// Returns a reference to the pointer so the constructor below can assign through it; a later
// registration replaces an earlier one.
bool (*&shortcut())(const KxString&) {
    static bool (*handler)(const KxString&) = nullptr;
    return handler;
}
}  // namespace

KxCadVariableShortcut::KxCadVariableShortcut(bool (*handler)(const KxString&)) {
    shortcut() = handler;
}

bool kxcadRunShortcut(const KxString& name) {
    return shortcut() && shortcut()(name);
}

KxCadSession& kxcadSession() {
    static KxCadSession s;
    return s;
}

void kxcadNoteSaved(const KxDbDatabase& db) {
    kxcadSession().savedDatabase = &db;
    kxcadSession().savedChangeCount = db.changeCount();
}

// A database other than the noted one counts as changed, so before the first kxcadNoteSaved each
// drawing does.
bool kxcadChangedSinceSaved(const KxDbDatabase& db) {
    const KxCadSession& s = kxcadSession();
    return s.savedDatabase != &db || s.savedChangeCount != db.changeCount();
}

const std::vector<KxCadAlias>& kxcadAliases() {
    static const std::vector<KxCadAlias> aliases = {
        {L"PU", L"PURGE"},
        {L"-PU", L"-PURGE"},
        {L"OVERKILL", L"-OVERKILL"},
        {L"?", L"HELP"},
    };
    return aliases;
}

bool kxcadRunAlias(const KxString& name) {
    for (const KxCadAlias& a : kxcadAliases())
        if (kxutEqualNoCase(name, a.alias)) return KxEdCommandProcessor::instance().runCommand(a.command);
    return false;
}
