// HELP (and ?): every command that can be typed, one line each, then the aliases.
#include <algorithm>
#include <cwctype>
#include <set>

#include "KxCadCommands.h"
#include "ed/KxEdCommandStack.h"
#include "ed/KxEdFormat.h"
#include "ed/KxEdOutput.h"
#include "rx/KxRxResourceInstance.h"

namespace {
struct CommandHelp {
    const wchar_t* globalName;
    unsigned textId;
};

// The core message that says in one line what each command of the shell and of the purge module does.
const CommandHelp kHelp[] = {
    {L"-PURGE", 70110},    {L"PURGE", 70111}, {L"-OVERKILL", 70112}, {L"SAVEAS", 70113},
    {L"QSAVE", 70114},     {L"QUIT", 70115},  {L"EXIT", 70115},      {L"SETVAR", 70116},
    {L"GETVAR", 70117},    {L"HELP", 70118},  {L"HARDPURGE", 70119}, {L"DUMPPURGE", 70120},
    {L"VIEWSTATE", 70121}, {L"AUDIT", 70122}, {L"SNAPSHOT", 70123},  {L"DIFFPICTURE", 70124},
};

KxString describe(const KxString& globalName) {
    for (const CommandHelp& h : kHelp)
        if (kxutEqualNoCase(globalName, h.globalName)) return rcCoreMsg(h.textId);
    return {};
}

void helpCommand() {
    KxEdCommandStack* stack = kxedCommandStack();
    // By local name (what is typed), each once: a command may be registered in several groups.
    std::set<KxString> seen;
    struct Row {
        KxString name, text;
    };
    std::vector<Row> rows;
    for (const KxString& group : stack->groupNames()) {
        for (const KxEdCommand* cmd : stack->commandsOfGroup(group.c_str())) {
            if (cmd->commandFlags() & KxEd::kUndefined) continue;
            KxString folded = cmd->localName();
            for (wchar_t& c : folded) c = static_cast<wchar_t>(std::towupper(c));
            if (!seen.insert(folded).second) continue;
            rows.push_back({cmd->localName(), describe(cmd->globalName())});
        }
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.name < b.name; });
    size_t width = 0;
    for (const Row& r : rows) width = std::max(width, r.name.size());
    kxutPrintf(L"\n%ls\n", rcCoreMsg(70103).c_str());
    for (const Row& r : rows)
        kxutPrintf(L"  %-*ls  %ls\n", static_cast<int>(width), r.name.c_str(), r.text.c_str());
    KxString aliases;
    for (const KxCadAlias& a : kxcadAliases()) {
        if (stack->lookupCmd(a.alias)) continue;  // a command of that name wins
        if (!aliases.empty()) aliases += L", ";
        aliases += KxString(a.alias) + L" = " + a.command;
    }
    kxutPrintf(L"%ls %ls\n", rcCoreMsg(70104).c_str(), aliases.c_str());
}
const KxCadCommandRegistrar s_help(L"HELP", &helpCommand);
}  // namespace
