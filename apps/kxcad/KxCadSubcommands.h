#pragma once
#include <vector>

#include "KxCadTexts.h"

// Subcommands come first on the command line (`kxcad clean ...`) and take their own options and
// their own --help. A new one is one row of the table in KxCadSubcommands.cpp.
struct KxCadSubcommand {
    const char* name;
    const char* arguments;  // what follows the name, for its usage line
    KxCadText summary;      // what it does, one line for kxcad --help
    // Runs it with the arguments after its name (argv[0] is the name); returns the exit status.
    // Null while the subcommand is not part of this build.
    int (*run)(int argc, char** argv);
};
const std::vector<KxCadSubcommand>& kxcadSubcommands();

// The subcommand `name` names, or null.
const KxCadSubcommand* kxcadFindSubcommand(const char* name);
// Runs the subcommand of argv[1] when it names one: true with its exit status in `status`.
bool kxcadRunSubcommand(int argc, char** argv, int& status);
