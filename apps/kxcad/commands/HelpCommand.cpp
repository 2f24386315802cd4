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
    const wchar_t* english;
};

// What each command of the shell and of the purge module does, in one line.
const CommandHelp kHelp[] = {
    {L"-PURGE", 70110, L"removes unused named objects, zero-length geometry and empty texts"},
    {L"PURGE", 70111, L"the purge dialog when dialogs are on (CMDDIA 1), else -PURGE"},
    {L"-OVERKILL", 70112, L"removes duplicate and overlapping geometry"},
    {L"SAVEAS", 70113, L"saves the drawing as DXF under a new name"},
    {L"QSAVE", 70114, L"saves the drawing under its own name"},
    {L"QUIT", 70115, L"ends the session (at a terminal, asks to save a changed drawing)"},
    {L"EXIT", 70115, L"ends the session (at a terminal, asks to save a changed drawing)"},
    {L"SETVAR", 70116, L"changes a system variable (or type the variable's name)"},
    {L"GETVAR", 70117, L"shows a system variable"},
    {L"HELP", 70118, L"lists the commands"},
    {L"HARDPURGE", 70119, L"erases objects that are still referred to, redirecting what refers to them"},
    {L"DUMPPURGE", 70120, L"shows the size, usage and dependents of objects, as the purge dialog does"},
    {L"VIEWSTATE", 70121, L"shows the current layout, its view, the highlighted objects and the layers"},
    {L"AUDIT", 70122, L"lists what was repaired or found wrong in the drawing"},
    {L"SNAPSHOT", 70123, L"draws what the view shows into a picture file (.png, .svg, .pdf)"},
    {L"DIFFPICTURE", 70124, L"draws what changed since the drawing was opened, or since a mark"},
};

KxString describe(const KxString& globalName) {
    for (const CommandHelp& h : kHelp)
        if (kxutEqualNoCase(globalName, h.globalName)) return rcCoreMsg(h.textId, h.english);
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
    kxutPrintf(
        L"\n%ls\n",
        rcCoreMsg(70103, L"Commands (Enter repeats the last one; Ctrl-C or Escape cancels one):").c_str());
    for (const Row& r : rows)
        kxutPrintf(L"  %-*ls  %ls\n", static_cast<int>(width), r.name.c_str(), r.text.c_str());
    KxString aliases;
    for (const KxCadAlias& a : kxcadAliases()) {
        if (stack->lookupCmd(a.alias)) continue;  // a command of that name wins
        if (!aliases.empty()) aliases += L", ";
        aliases += KxString(a.alias) + L" = " + a.command;
    }
    kxutPrintf(L"%ls %ls\n", rcCoreMsg(70104, L"Aliases:").c_str(), aliases.c_str());
}
const KxCadCommandRegistrar s_help(L"HELP", &helpCommand);
}  // namespace
