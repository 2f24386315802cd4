#include "KxCadOptions.h"

#include <algorithm>
#include <cstring>

#include "KxCadSubcommands.h"

namespace {
// "--name=value" or "--name value"; short options "-c value" and "-cvalue".
bool takeValue(int argc, char** argv, int& i, const std::string& arg, const char* shortName,
               const char* longName, std::string& value, bool& matched, std::string& error) {
    matched = false;
    std::string longEq = std::string(longName) + "=";
    if (arg == longName || (shortName && arg == shortName)) {
        matched = true;
        if (i + 1 >= argc) {
            error = "option " + arg + " needs a value";
            return false;
        }
        value = argv[++i];  // taken as it stands, also when it starts with a dash
        return true;
    }
    if (arg.rfind(longEq, 0) == 0) {
        matched = true;
        value = arg.substr(longEq.size());
        return true;
    }
    if (shortName && arg.size() > 2 && arg.rfind(shortName, 0) == 0) {
        matched = true;
        value = arg.substr(2);
        return true;
    }
    return true;
}

bool takeFlag(const std::string& arg, KxCadOptions& o) {
    if (arg == "-h" || arg == "--help")
        o.help = true;
    else if (arg == "--version")
        o.version = true;
    else if (arg == "--debug-commands")
        o.debugCommands = true;
    else
        return false;
    return true;
}

// The options that take a value, and where it goes: -c may come many times, the others once.
struct ValueOption {
    const char* shortName;
    const char* longName;
    std::optional<std::string> KxCadOptions::*slot;  // null: one more input line
};
const ValueOption kValueOptions[] = {
    {"-c", "--input", nullptr},
    {"-s", "--script", &KxCadOptions::script},
    {"-o", "--output", &KxCadOptions::output},
    {nullptr, "--lang", &KxCadOptions::language},
    {nullptr, "--settings", &KxCadOptions::settingsDir},
    {nullptr, "--usage-log", &KxCadOptions::usageLog},
    {nullptr, "--picture", &KxCadOptions::picture},
};

// The option with a value at argv[i]; i moves past a value given apart. False with one message
// for an unknown option, a missing value or an option given twice.
bool takeValueOption(int argc, char** argv, int& i, const std::string& arg, KxCadOptions& o,
                     std::string& error) {
    for (const ValueOption& opt : kValueOptions) {
        std::string value;
        bool matched = false;
        if (!takeValue(argc, argv, i, arg, opt.shortName, opt.longName, value, matched, error)) return false;
        if (!matched) continue;
        if (!opt.slot) {
            o.inputLines.push_back(value);
            return true;
        }
        std::optional<std::string>& slot = o.*opt.slot;
        if (slot) {
            error = std::string("option ") + opt.longName + " given more than once";
            return false;
        }
        slot = value;
        return true;
    }
    error = "unknown option " + arg;
    return false;
}

// Values that cannot be empty.
bool checkValues(const KxCadOptions& o, std::string& error) {
    if (o.output && o.output->empty())
        error = "option --output needs a file name";
    else if (o.picture && o.picture->empty())
        error = "option --picture needs a file name";
    else if (o.language && o.language->empty())
        error = "option --lang needs a language code";
    else
        return true;
    return false;
}
}  // namespace

bool kxcadParseOptions(int argc, char** argv, KxCadOptions& o, std::string& error) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--")
                optionsEnded = true;
            else if (!takeFlag(arg, o) && !takeValueOption(argc, argv, i, arg, o, error))
                return false;
            continue;
        }
        if (o.drawing) {
            error = "more than one drawing given (" + *o.drawing + ", " + arg + ")";
            return false;
        }
        o.drawing = arg;
    }
    return checkValues(o, error);
}

namespace {
// One line per subcommand of the table: its name and what it does.
std::string subcommandLines() {
    std::string out;
    for (const KxCadSubcommand& sub : kxcadSubcommands()) {
        std::string line = "  " + std::string(sub.name);
        line.resize(std::max<size_t>(line.size() + 1, 24), ' ');
        line += sub.summary;
        if (!sub.run) line += " (not part of this build yet)";
        out += line + "\n";
    }
    return out;
}
}  // namespace

const char* kxcadUsage() {
    static const std::string usage =
        std::string(
            "Usage: kxcad [OPTIONS] [DRAWING]\n"
            "       kxcad SUBCOMMAND [ARGS] (see kxcad SUBCOMMAND --help)\n"
            "Opens a DXF drawing (a new empty drawing when DRAWING is absent), runs command-line input\n"
            "and saves the drawing when asked to.\n"
            "\n"
            "  -c, --input TEXT      one line of command-line input (a command, or the answer to the\n"
            "                        current prompt); repeatable, used in order\n"
            "  -s, --script FILE     further input lines from FILE, after the -c lines\n"
            "  -o, --output FILE     save the drawing as DXF to FILE when the input is done\n"
            "      --lang CODE       language of the texts (default en; also KXCAD_LANG)\n"
            "      --settings DIR    the user settings folder\n"
            "      --usage-log FILE  write usage records and activity notifications as JSON lines\n"
            "      --picture FILE    draw model space into FILE (.png, .svg or .pdf) when the input is done\n"
            "      --debug-commands  add the purge module's developer commands (testPurgeGraph, ...)\n"
            "  -h, --help            show this help and exit\n"
            "      --version         show the version and exit\n"
            "\n"
            "Commands (HELP lists them all; a leading _ names a command in English in any language):\n"
            "  -PURGE                purge unused named objects, zero-length geometry, empty texts\n"
            "  PURGE                 the purge dialog with dialogs on, else -PURGE\n"
            "  -OVERKILL             remove duplicate and overlapping geometry\n"
            "  SAVEAS, QSAVE         save the drawing under a new name, or under its own\n"
            "  SETVAR, GETVAR        change or show a system variable\n"
            "  QUIT, EXIT            end the input (what follows is not read)\n"
            "  SNAPSHOT, DIFFPICTURE draw the view, or what changed, into a picture file\n"
            "  AUDIT                 list what was repaired or found wrong in the drawing\n"
            "  HELP, ?               list the commands\n"
            "  Aliases: PU = PURGE, -PU = -PURGE, OVERKILL = -OVERKILL while no OVERKILL command exists.\n"
            "  An empty line answers a prompt with its default; ^C cancels the command that waits.\n"
            "\n"
            "Subcommands (come first; a drawing of the same name is given as ./NAME):\n") +
        subcommandLines() +
        "\n"
        "Without -c or -s, input comes from standard input. At a terminal the line can be edited and\n"
        "earlier lines recalled with the arrow keys; Enter at Command: repeats the last command;\n"
        "Ctrl-C or Escape cancels a command; an unknown command is said and the session goes on;\n"
        "QUIT, EXIT and Ctrl-D ask to save a changed drawing. From -c, -s or a pipe an unknown\n"
        "command ends the run with status 3 and nothing is saved.\n"
        "Dialogs (PURGE opens the purge dialog) are on at a terminal and off for scripts;\n"
        "SETVAR CMDDIA 1 switches them on.\n"
        "Exit status: 0 success; 1 the drawing could not be opened or saved; 2 bad usage;\n"
        "3 the input ended while a command still waited, or named an unknown command.\n";
    return usage.c_str();
}
