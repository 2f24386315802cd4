#pragma once
#include <optional>
#include <string>
#include <vector>

// What the command line asked for.
struct KxCadOptions {
    std::optional<std::string> drawing;   // DRAWING
    std::vector<std::string> inputLines;  // -c, in order
    std::optional<std::string> script;    // -s
    std::optional<std::string> output;    // -o
    std::optional<std::string> language;  // --lang
    std::optional<std::string> settingsDir;
    std::optional<std::string> usageLog;
    std::optional<std::string> picture;  // --picture: model space drawn when the input is done
    bool help = false;
    bool version = false;
    bool debugCommands = false;  // --debug-commands: the purge module's developer commands
};

// Parses argv. On bad usage returns false with one message in `error`.
bool kxcadParseOptions(int argc, char** argv, KxCadOptions& options, std::string& error);

// kxcad --help in the current language.
std::string kxcadUsage();
