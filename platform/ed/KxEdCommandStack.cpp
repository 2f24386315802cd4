/*
 * Holds the commands that modules register and finds them again by the names typed at the prompt.
 * addCommand creates a group on first use and gives it ownership of the command, while the lookups
 * hand out plain pointers. Those pointers survive the growth of the vectors, since the command
 * objects stay on the heap, but end with removeCmd or removeGroup. All callers of kxedCommandStack
 * share one stack, which is also entered in the system registry.
 */
#include "ed/KxEdCommandStack.h"

#include <algorithm>

#include "rx/KxRxDictionary.h"
#include "rx/KxRxResourceInstance.h"

KX_RX_DEFINE_MEMBERS(KxEdCommand, KxRxObject, nullptr, nullptr)
KX_RX_DEFINE_MEMBERS(KxEdCommandStack, KxRxObject, nullptr, nullptr)

KxEdCommandStack::KxEdCommandStack() = default;
KxEdCommandStack::~KxEdCommandStack() = default;

// Input is checked before a group is looked up, so a refused empty name or null handler leaves no
// empty group behind.
Kxen::ErrorStatus KxEdCommandStack::addCommand(const wchar_t* cmdGroupName, const wchar_t* cmdGlobalName,
                                               const wchar_t* cmdLocalName, int commandFlags,
                                               KxRxFunctionPtr functionAddr, KxEdUIContext* UIContext,
                                               int fcode, const KxRxResourceInstance& resourceHandle,
                                               KxEdCommand** cmdPtrRet) {
    // Cleared first, so that a caller sees null on each error return.
    if (cmdPtrRet) *cmdPtrRet = nullptr;
    if (!cmdGlobalName || !*cmdGlobalName || !functionAddr) return Kxen::eInvalidInput;
    // A null group name registers in the group named "", which removeCmd and removeGroup reach
    // with an empty string, not with null.
    KxString group = cmdGroupName ? cmdGroupName : L"";
    auto it = std::find_if(m_groups.begin(), m_groups.end(),
                           [&](const Group& g) { return kxutEqualNoCase(g.name, group); });
    if (it == m_groups.end()) {
        m_groups.push_back(Group{group, {}});
        it = m_groups.end() - 1;
    }
    // Only the global name must be unique in its group; other groups may reuse it, and local names
    // may repeat.
    for (auto& c : it->commands)
        if (kxutEqualNoCase(c->m_global, cmdGlobalName)) return Kxen::eDuplicateKey;
    auto cmd = std::make_unique<KxEdCommand>();
    // The group's own spelling is stored: adding to "draw" after "DRAW" was created gives a
    // command whose group reads "DRAW".
    cmd->m_group = it->name;
    cmd->m_global = cmdGlobalName;
    cmd->m_local = cmdLocalName && *cmdLocalName ? cmdLocalName : cmdGlobalName;
    cmd->m_flags = commandFlags;
    cmd->m_function = functionAddr;
    cmd->m_uiContext = UIContext;
    cmd->m_functionCode = fcode;
    // The command keeps its own copy, so the caller's handle may go away after the call.
    cmd->m_resources = std::make_shared<KxRxResourceInstance>(resourceHandle);
    if (cmdPtrRet) *cmdPtrRet = cmd.get();
    it->commands.push_back(std::move(cmd));
    return Kxen::eOk;
}

Kxen::ErrorStatus KxEdCommandStack::removeCmd(const wchar_t* cmdGroupName, const wchar_t* cmdGlobalName) {
    if (!cmdGroupName || !cmdGlobalName) return Kxen::eInvalidInput;
    for (auto& g : m_groups) {
        if (!kxutEqualNoCase(g.name, cmdGroupName)) continue;
        auto c = std::find_if(g.commands.begin(), g.commands.end(),
                              [&](auto& cmd) { return kxutEqualNoCase(cmd->m_global, cmdGlobalName); });
        // addCommand keeps group names unique without regard to case, so no later group could hold
        // the command.
        if (c == g.commands.end()) return Kxen::eKeyNotFound;
        // This destroys the command. The group stays even when it becomes empty, and keeps its
        // place in the search order.
        g.commands.erase(c);
        return Kxen::eOk;
    }
    return Kxen::eKeyNotFound;
}

Kxen::ErrorStatus KxEdCommandStack::removeGroup(const wchar_t* groupName) {
    if (!groupName) return Kxen::eInvalidInput;
    auto it = std::find_if(m_groups.begin(), m_groups.end(),
                           [&](const Group& g) { return kxutEqualNoCase(g.name, groupName); });
    if (it == m_groups.end()) return Kxen::eKeyNotFound;
    m_groups.erase(it);
    return Kxen::eOk;
}

KxEdCommand* KxEdCommandStack::lookupGlobalCmd(const wchar_t* globalName) const {
    if (!globalName || !*globalName) return nullptr;
    // The newest group wins, so a later module can take over a name, and removing it brings the
    // older command back. A kUndefined match is passed over and the search goes on.
    for (auto g = m_groups.rbegin(); g != m_groups.rend(); ++g)
        for (auto& c : g->commands)
            if (!(c->m_flags & KxEd::kUndefined) && kxutEqualNoCase(c->m_global, globalName)) return c.get();
    return nullptr;
}

KxEdCommand* KxEdCommandStack::lookupLocalCmd(const wchar_t* localName) const {
    if (!localName || !*localName) return nullptr;
    for (auto g = m_groups.rbegin(); g != m_groups.rend(); ++g)
        for (auto& c : g->commands)
            if (!(c->m_flags & KxEd::kUndefined) && kxutEqualNoCase(c->m_local, localName)) return c.get();
    return nullptr;
}

KxEdCommand* KxEdCommandStack::lookupCmd(const wchar_t* typedName) const {
    if (!typedName || !*typedName) return nullptr;
    // The underscore is not part of the name: "_LINE" looks up "LINE", and "_" alone finds
    // nothing.
    if (typedName[0] == L'_') return lookupGlobalCmd(typedName + 1);
    // Local names of all groups go first, so an old group's local name beats a newer group's equal
    // global name.
    if (KxEdCommand* c = lookupLocalCmd(typedName)) return c;
    return lookupGlobalCmd(typedName);
}

std::vector<const KxEdCommand*> KxEdCommandStack::commandsOfGroup(const wchar_t* groupName) const {
    std::vector<const KxEdCommand*> out;
    if (!groupName) return out;
    // Unlike the name lookups, this also returns kUndefined commands.
    for (auto& g : m_groups)
        if (kxutEqualNoCase(g.name, groupName))
            for (auto& c : g.commands) out.push_back(c.get());
    return out;
}

std::vector<KxString> KxEdCommandStack::groupNames() const {
    std::vector<KxString> out;
    for (auto& g : m_groups) out.push_back(g.name);
    return out;
}

KxEdCommandStack* kxedCommandStack() {
    static KxEdCommandStack* stack = [] {
        auto* s = new KxEdCommandStack;  // lives to process exit, like the registry
        kxrxSysRegistry()->atPut(KXRX_COMMAND_STACK_KEY, s);
        return s;
    }();
    return stack;
}
