/*
 * Turns the cleaning options into the lines a user would type at the prompts of -PURGE and
 * -OVERKILL. Each line answers one prompt in sequence, so the order is the contract: a line added
 * or dropped shifts the answers after it to the wrong prompts. Purging comes before overkill, and
 * a step that is switched off adds nothing.
 */
#include "CleanAnswers.h"

#include <cstdio>

namespace {
// Kinds that purge at once, without asking for names.
bool asksForNames(const std::string& kind) {
    // The match is exact and case-sensitive; a kind spelled otherwise would be given two surplus
    // answers.
    return kind != "Zerolength" && kind != "Emptytext" && kind != "Orphaned";
}

const wchar_t* yesNo(bool b) {
    return b ? L"_Yes" : L"_No";
}

void addPurge(const KxCadCleanOptions& o, std::vector<KxString>& lines) {
    std::vector<std::string> kinds = o.purgeKinds;
    if (kinds.empty()) {
        kinds.push_back("All");  // every kind but registered applications
        if (!o.keepRegapps) kinds.push_back("Regapps");
    }
    bool settingsGiven = false;
    for (const std::string& kind : kinds) {
        // With keepRegapps set and Regapps as the sole kind, no purge line is produced at all, not
        // even the settings.
        if (o.keepRegapps && kind == "Regapps") continue;
        lines.push_back(L"-PURGE");
        if (!settingsGiven) {  // the purge settings persist: once is enough
            lines.insert(lines.end(), {L"_SETtings", L"_Nested", yesNo(o.nested)});
            lines.insert(lines.end(), {L"_SETtings", L"_Orphaned", yesNo(o.orphans)});
            settingsGiven = true;
        }
        lines.push_back(L"_" + KxString::fromUtf8(kind));
        if (asksForNames(kind)) lines.insert(lines.end(), {KxString::fromUtf8(o.purgeNames), L"_No"});
    }
}

void addOverkill(const KxCadCleanOptions& o, std::vector<KxString>& lines) {
    char tolerance[64];
    // 17 significant digits let any double survive the trip through text: 0.1 is written as
    // 0.10000000000000001 and reads back as the same value.
    std::snprintf(tolerance, sizeof tolerance, "%.17g", o.tolerance);
    lines.insert(lines.end(), {L"-OVERKILL", L"ALL", L""});
    lines.insert(lines.end(), {L"_tOlerance", KxString::fromUtf8(tolerance)});
    lines.insert(lines.end(), {L"_Ignore", L"_" + KxString::fromUtf8(o.ignore)});
    // Break takes two answers in a row, the second being the polyline optimization, so both have
    // to follow it directly.
    lines.insert(lines.end(), {L"_Plines", L"_wiDth", yesNo(o.ignorePolylineWidths), L"_Break",
                               yesNo(o.breakPolylines), yesNo(o.optimizePolylines)});
    lines.insert(lines.end(), {L"_parTial", yesNo(o.combinePartial)});
    lines.insert(lines.end(), {L"_Endtoend", yesNo(o.combineEndToEnd)});
    lines.insert(lines.end(), {L"_Associativity", yesNo(o.maintainAssociativity)});
    lines.push_back(L"_Done");
}
}  // namespace

std::vector<KxString> kxcadCleanAnswers(const KxCadCleanOptions& o) {
    std::vector<KxString> lines;
    if (o.purge) addPurge(o, lines);
    if (o.overkill) addOverkill(o, lines);
    return lines;
}
