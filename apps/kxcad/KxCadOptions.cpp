#include "KxCadOptions.h"

#include <algorithm>
#include <cstring>

#include "KxCadSubcommands.h"
#include "KxCadTexts.h"

namespace {
// "--name=value" or "--name value"; short options "-c value" and "-cvalue".
bool takeValue(int argc, char** argv, int& i, const std::string& arg, const char* shortName,
               const char* longName, std::string& value, bool& matched, std::string& error) {
    matched = false;
    std::string longEq = std::string(longName) + "=";
    if (arg == longName || (shortName && arg == shortName)) {
        matched = true;
        if (i + 1 >= argc) {
            error = kxcadText(kCadOptionNeedsValue, arg);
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
            error = kxcadText(kCadOptionTwice, opt.longName);
            return false;
        }
        slot = value;
        return true;
    }
    error = kxcadText(kCadUnknownOption, arg);
    return false;
}

// Values that cannot be empty.
bool checkValues(const KxCadOptions& o, std::string& error) {
    if (o.output && o.output->empty())
        error = kxcadText(kCadOptionNeedsFile, "--output");
    else if (o.picture && o.picture->empty())
        error = kxcadText(kCadOptionNeedsFile, "--picture");
    else if (o.language && o.language->empty())
        error = kxcadText(kCadOptionNeedsLanguage, "--lang");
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
            error = kxcadText(kCadTwoDrawings, *o.drawing, arg);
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
        line += kxcadText(sub.summary);
        if (!sub.run) line += kxcadText(kCadNotInThisBuild);
        out += line + "\n";
    }
    return out;
}
}  // namespace

std::string kxcadUsage() {
    return kxcadText(kCadUsageHead) + subcommandLines() + kxcadText(kCadUsageTail);
}
