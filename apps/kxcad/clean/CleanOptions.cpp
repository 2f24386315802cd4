/*
 * Turns the arguments after "clean" into a KxCadCleanOptions, and a filled one back into arguments
 * for a worker process. The parser tries each argument as a flag from a table, then as an option
 * with a value, which is checked and stored as soon as it is read; rules that span several options
 * are checked after the loop. Purge kinds and the ignored property are stored in the commands'
 * spelling, whatever case was typed. A new choice has to be added in both directions, or workers
 * run with its default.
 */
#include "CleanOptions.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>

#include "../KxCadTexts.h"

namespace {
// The global keywords of the purge kinds and of the ignore prompt, as the commands spell them.
const char* const kPurgeKinds[] = {"Blocks",
                                   "DImstyles",
                                   "LAyers",
                                   "LTypes",
                                   "SHapes",
                                   "textSTyles",
                                   "MLinestyles",
                                   "Plotstyles",
                                   "TAblestyles",
                                   "Regapps",
                                   "MAterials",
                                   "Visualstyles",
                                   "MUltileaderstyles",
                                   "Groups",
                                   "Zerolength",
                                   "Emptytext",
                                   "DEtailviewstyles",
                                   "SEctionviewstyles",
                                   "Orphaned",
                                   "All"};
const char* const kIgnoreWords[] = {"None",    "All",       "Color",        "LAyer",     "Ltype",   "ltScale",
                                    "LWeight", "Thickness", "TRansparency", "plotSTyle", "Material"};

// Compares without regard to case but returns the table's own spelling, so "layers" gives
// "LAyers"; null when the word is unknown. The whole word is needed: "LA" does not match.
template <size_t N>
const char* keywordOf(const char* const (&words)[N], const std::string& text) {
    for (const char* w : words)
        if (strcasecmp(w, text.c_str()) == 0) return w;
    return nullptr;
}

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Each turn moves start one past a comma or, for the last part, one past the end, which stops
    // the loop. Empty parts are dropped, so "Blocks,,Groups," gives two; blanks around a part are
    // kept.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (comma > start) parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

// Only an exact match counts. The table pairs each name with a member and the value to store, so a
// "--no-..." flag clears a member that is true by default.
bool parseFlag(const std::string& arg, KxCadCleanOptions& o) {
    struct Flag {
        const char* name;
        bool KxCadCleanOptions::*member;
        bool value;
    };
    static const Flag flags[] = {
        {"--in-place", &KxCadCleanOptions::inPlace, true},
        {"--dry-run", &KxCadCleanOptions::dryRun, true},
        {"--no-purge", &KxCadCleanOptions::purge, false},
        {"--no-nested", &KxCadCleanOptions::nested, false},
        {"--orphans", &KxCadCleanOptions::orphans, true},
        {"--keep-regapps", &KxCadCleanOptions::keepRegapps, true},
        {"--no-overkill", &KxCadCleanOptions::overkill, false},
        {"--no-plines", &KxCadCleanOptions::optimizePolylines, false},
        {"--ignore-widths", &KxCadCleanOptions::ignorePolylineWidths, true},
        {"--no-break", &KxCadCleanOptions::breakPolylines, false},
        {"--no-partial", &KxCadCleanOptions::combinePartial, false},
        {"--no-endtoend", &KxCadCleanOptions::combineEndToEnd, false},
        {"--no-associativity", &KxCadCleanOptions::maintainAssociativity, false},
        {"--help", &KxCadCleanOptions::help, true},
        {"-h", &KxCadCleanOptions::help, true},
    };
    for (const Flag& f : flags)
        if (arg == f.name) {
            o.*f.member = f.value;
            return true;
        }
    return false;
}

// Options with a value: "--name value" or "--name=value".
bool takeValue(int argc, char** argv, int& i, const std::string& arg, const char* name, std::string& value,
               bool& matched, std::string& error) {
    // The "=" belongs to the prefix, so that "--output=x" is not taken for "--out".
    std::string prefix = std::string(name) + "=";
    matched = arg == name || arg.rfind(prefix, 0) == 0;
    // True with matched unset means "try the next name"; false is kept for a missing value.
    if (!matched) return true;
    if (arg != name) {
        value = arg.substr(prefix.size());
    } else if (i + 1 < argc) {
        // Moves the caller's index as well, so the value is not parsed again as an argument of its
        // own.
        value = argv[++i];
    } else {
        error = kxcadText(kCadOptionNeedsValue, arg);
        return false;
    }
    if (value.empty()) {
        error = kxcadText(kCadOptionNeedsValue, name);
        return false;
    }
    return true;
}

// The value is never empty here, as takeValue() refuses that. --out and --pictures may come once,
// --report and --purge add up, and for the others the last one wins.
bool applyValue(const std::string& name, const std::string& value, KxCadCleanOptions& o, std::string& error) {
    if (name == "--out") {
        if (o.outDir) return error = kxcadText(kCadOptionTwice, "--out"), false;
        o.outDir = value;
    } else if (name == "--jobs") {
        char* end = nullptr;
        long n = std::strtol(value.c_str(), &end, 10);
        // *end is nonzero when anything is left unread, so "4x" and "x" fail; a number too large
        // for long comes back as LONG_MAX and fails the range.
        if (*end || n < 1 || n > 1024) return error = kxcadText(kCadCleanJobsRange), false;
        o.jobs = static_cast<unsigned>(n);
    } else if (name == "--report") {
        o.reports.push_back(value);
    } else if (name == "--purge") {
        for (const std::string& kind : splitCommas(value)) {
            const char* keyword = keywordOf(kPurgeKinds, kind);
            if (!keyword) return error = kxcadText(kCadCleanUnknownKind, kind), false;
            o.purgeKinds.push_back(keyword);
        }
    } else if (name == "--names") {
        o.purgeNames = value;
    } else if (name == "--tolerance") {
        char* end = nullptr;
        double t = std::strtod(value.c_str(), &end);
        // strtod() also reads "inf" and "nan"; NaN would pass the t < 0 test, hence isfinite().
        // Zero is accepted.
        if (*end || !std::isfinite(t) || t < 0) return error = kxcadText(kCadCleanToleranceRange), false;
        o.tolerance = t;
    } else if (name == "--ignore") {
        const char* keyword = keywordOf(kIgnoreWords, value);
        if (!keyword) return error = kxcadText(kCadCleanUnknownProperty, value), false;
        o.ignore = keyword;
    } else if (name == "--pictures") {
        if (o.picturesDir) return error = kxcadText(kCadOptionTwice, "--pictures"), false;
        o.picturesDir = value;
    } else if (name == "--worker-picture") {
        o.workerPicture = value;
    } else if (name == "--worker-input") {
        o.workerInput = value;
    } else if (name == "--worker-output") {
        o.workerOutput = value;
    } else if (name == "--worker-result") {
        o.workerResult = value;
    }
    return true;
}
}  // namespace

bool kxcadParseCleanOptions(int argc, char** argv, KxCadCleanOptions& o, std::string& error) {
    static const char* const valued[] = {
        "--out",    "--jobs",         "--report",        "--purge",         "--names",    "--tolerance",
        "--ignore", "--worker-input", "--worker-output", "--worker-result", "--pictures", "--worker-picture"};
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        // A lone "-" and everything after "--" are inputs, so a drawing whose name begins with a
        // dash can still be given.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            o.inputs.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (parseFlag(arg, o)) continue;
        bool found = false;
        for (const char* name : valued) {
            std::string value;
            bool matched = false;
            if (!takeValue(argc, argv, i, arg, name, value, matched, error)) return false;
            if (!matched) continue;
            if (!applyValue(name, value, o, error)) return false;
            found = true;
            break;
        }
        if (!found) return error = kxcadText(kCadCleanUnknownOption, arg), false;
    }
    // Help needs no inputs, and a worker gets its drawing through --worker-input, so the rules
    // below do not apply to them.
    if (o.help || o.workerInput) return true;
    if (o.inputs.empty()) return error = kxcadText(kCadCleanNoInput), false;
    if (o.outDir && o.inPlace) return error = kxcadText(kCadCleanOutOrInPlace), false;
    if (!o.outDir && !o.inPlace && !o.dryRun) return error = kxcadText(kCadCleanSayWhere), false;
    for (const std::string& r : o.reports) {
        // The ending picks the format in kxcadWriteCleanReport(), which writes JSON for an ending
        // it does not know, so others are refused here. strcasecmp() is nonzero on a difference:
        // all three must differ.
        size_t dot = r.rfind('.');
        std::string ext = dot == std::string::npos ? "" : r.substr(dot + 1);
        if (strcasecmp(ext.c_str(), "json") && strcasecmp(ext.c_str(), "csv") &&
            strcasecmp(ext.c_str(), "html"))
            return error = kxcadText(kCadCleanReportKind, r), false;
    }
    return true;
}

// A flag is written only where the choice differs from its default, so this list must match the
// defaults in the header and the table in parseFlag().
std::vector<std::string> kxcadCleanChoiceArguments(const KxCadCleanOptions& o) {
    std::vector<std::string> args;
    auto flag = [&](bool set, const char* name) {
        if (set) args.push_back(name);
    };
    flag(!o.purge, "--no-purge");
    flag(!o.nested, "--no-nested");
    flag(o.orphans, "--orphans");
    flag(o.keepRegapps, "--keep-regapps");
    flag(!o.overkill, "--no-overkill");
    flag(!o.optimizePolylines, "--no-plines");
    flag(o.ignorePolylineWidths, "--ignore-widths");
    flag(!o.breakPolylines, "--no-break");
    flag(!o.combinePartial, "--no-partial");
    flag(!o.combineEndToEnd, "--no-endtoend");
    flag(!o.maintainAssociativity, "--no-associativity");
    flag(o.dryRun, "--dry-run");
    flag(o.inPlace, "--in-place");
    // One --purge per kind works because the parser appends each.
    for (const std::string& kind : o.purgeKinds) args.insert(args.end(), {"--purge", kind});
    args.insert(args.end(), {"--names", o.purgeNames, "--ignore", o.ignore});
    char tolerance[64];
    // 17 significant digits bring back the same double: 1e-6 is written as 9.9999999999999995e-07
    // and read as 1e-6 again.
    std::snprintf(tolerance, sizeof tolerance, "%.17g", o.tolerance);
    args.insert(args.end(), {"--tolerance", tolerance});
    return args;
}

std::string kxcadCleanUsage() {
    return kxcadText(kCadCleanUsage);
}
