#include "CleanOptions.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>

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

template <size_t N>
const char* keywordOf(const char* const (&words)[N], const std::string& text) {
    for (const char* w : words)
        if (strcasecmp(w, text.c_str()) == 0) return w;
    return nullptr;
}

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (comma > start) parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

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
    std::string prefix = std::string(name) + "=";
    matched = arg == name || arg.rfind(prefix, 0) == 0;
    if (!matched) return true;
    if (arg != name) {
        value = arg.substr(prefix.size());
    } else if (i + 1 < argc) {
        value = argv[++i];
    } else {
        error = "option " + arg + " needs a value";
        return false;
    }
    if (value.empty()) {
        error = std::string("option ") + name + " needs a value";
        return false;
    }
    return true;
}

bool applyValue(const std::string& name, const std::string& value, KxCadCleanOptions& o, std::string& error) {
    if (name == "--out") {
        if (o.outDir) return error = "option --out given more than once", false;
        o.outDir = value;
    } else if (name == "--jobs") {
        char* end = nullptr;
        long n = std::strtol(value.c_str(), &end, 10);
        if (*end || n < 1 || n > 1024) return error = "--jobs takes a whole number from 1 to 1024", false;
        o.jobs = static_cast<unsigned>(n);
    } else if (name == "--report") {
        o.reports.push_back(value);
    } else if (name == "--purge") {
        for (const std::string& kind : splitCommas(value)) {
            const char* keyword = keywordOf(kPurgeKinds, kind);
            if (!keyword) return error = "--purge: unknown kind '" + kind + "'", false;
            o.purgeKinds.push_back(keyword);
        }
    } else if (name == "--names") {
        o.purgeNames = value;
    } else if (name == "--tolerance") {
        char* end = nullptr;
        double t = std::strtod(value.c_str(), &end);
        if (*end || !std::isfinite(t) || t < 0)
            return error = "--tolerance takes a number of 0 or more", false;
        o.tolerance = t;
    } else if (name == "--ignore") {
        const char* keyword = keywordOf(kIgnoreWords, value);
        if (!keyword) return error = "--ignore: unknown property '" + value + "'", false;
        o.ignore = keyword;
    } else if (name == "--pictures") {
        if (o.picturesDir) return error = "option --pictures given more than once", false;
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
        if (!found) return error = "clean: unknown option " + arg, false;
    }
    if (o.help || o.workerInput) return true;
    if (o.inputs.empty()) return error = "clean: no drawing or folder given", false;
    if (o.outDir && o.inPlace) return error = "clean: --out and --in-place exclude each other", false;
    if (!o.outDir && !o.inPlace && !o.dryRun)
        return error = "clean: say where the cleaned drawings go (--out DIR or --in-place), or use --dry-run",
               false;
    for (const std::string& r : o.reports) {
        size_t dot = r.rfind('.');
        std::string ext = dot == std::string::npos ? "" : r.substr(dot + 1);
        if (strcasecmp(ext.c_str(), "json") && strcasecmp(ext.c_str(), "csv") &&
            strcasecmp(ext.c_str(), "html"))
            return error = "clean: a report is FILE.json, FILE.csv or FILE.html (" + r + ")", false;
    }
    return true;
}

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
    for (const std::string& kind : o.purgeKinds) args.insert(args.end(), {"--purge", kind});
    args.insert(args.end(), {"--names", o.purgeNames, "--ignore", o.ignore});
    char tolerance[64];
    std::snprintf(tolerance, sizeof tolerance, "%.17g", o.tolerance);
    args.insert(args.end(), {"--tolerance", tolerance});
    return args;
}

const char* kxcadCleanUsage() {
    return "Usage: kxcad clean IN... (--out DIR | --in-place | --dry-run) [OPTIONS]\n"
           "Purges every unused named object (nested) and removes duplicate and overlapping geometry in\n"
           "many drawings at once. IN is a DXF drawing or a folder, walked for *.dxf files.\n"
           "\n"
           "  --out DIR             write each cleaned drawing below DIR (folders are mirrored)\n"
           "  --in-place            replace each drawing that changed; the original is kept as NAME.bak\n"
           "  --dry-run             change and write no drawing; report what would be removed\n"
           "  --jobs N              clean N drawings at a time (default: one per core)\n"
           "  --report FILE         write a report: FILE.json, FILE.csv or FILE.html (repeatable)\n"
           "  --pictures DIR        draw each drawing below DIR as NAME.png: what was removed in red,\n"
           "                        what was combined or changed in blue, the rest dimmed\n"
           "\n"
           "Purge (default: all kinds, nested, registered applications included):\n"
           "  --purge KIND,...      only these kinds (Blocks, LAyers, LTypes, DImstyles, textSTyles,\n"
           "                        SHapes, MLinestyles, Plotstyles, TAblestyles, Regapps, MAterials,\n"
           "                        Visualstyles, MUltileaderstyles, Groups, Zerolength, Emptytext,\n"
           "                        DEtailviewstyles, SEctionviewstyles, Orphaned, All)\n"
           "  --names PATTERN       only names that match (wildcards; default *)\n"
           "  --no-nested           one pass only, not until nothing more can be purged\n"
           "  --orphans             include orphaned data\n"
           "  --keep-regapps        keep unused registered applications\n"
           "  --no-purge            do not purge\n"
           "\n"
           "Overkill (default: tolerance 1e-06, compare every property, optimize polylines):\n"
           "  --tolerance T         distance under which geometry counts as the same\n"
           "  --ignore PROPERTY     one property not to compare (None, All, Color, LAyer, Ltype,\n"
           "                        ltScale, LWeight, Thickness, TRansparency, plotSTyle, Material)\n"
           "  --no-plines           leave polylines as they are\n"
           "  --ignore-widths       optimize polylines also where their widths differ\n"
           "  --no-break            never break polylines apart\n"
           "  --no-partial          do not combine partly overlapping objects\n"
           "  --no-endtoend         do not combine objects that meet end to end\n"
           "  --no-associativity    do not keep associativity\n"
           "  --no-overkill         do not remove duplicates\n"
           "\n"
           "Exit status: 0 every drawing cleaned or unchanged; 1 some failed (each is named);\n"
           "2 bad usage.\n";
}
