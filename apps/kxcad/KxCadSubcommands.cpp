/*
 * Looks up the first command line argument in a fixed table and runs the matching subcommand. Each
 * layer strips one leading argument, so the program name and then the subcommand's name are gone
 * when the real entry point sees the array. A false result leaves `status` untouched and tells the
 * caller to treat the line as an ordinary one.
 */
#include "KxCadSubcommands.h"

#include <cstdio>
#include <cstring>

#include "clean/CleanCommand.h"
#include "serve/ServeCommand.h"

namespace {
// The subcommands take the arguments after their name.
int runClean(int argc, char** argv) {
    return kxcadCleanMain(argc - 1, argv + 1);
}
int runServe(int argc, char** argv) {
    return kxcadServeMain(argc - 1, argv + 1);
}
}  // namespace

const std::vector<KxCadSubcommand>& kxcadSubcommands() {
    static const std::vector<KxCadSubcommand> table = {
        {"clean", "IN... (--out DIR | --in-place | --dry-run) [OPTIONS]", kCadCleanSummary, &runClean},
        {"serve", "DRAWING [--port N]", kCadServeSummary, &runServe},
    };
    return table;
}

const KxCadSubcommand* kxcadFindSubcommand(const char* name) {
    for (const KxCadSubcommand& s : kxcadSubcommands())
        if (std::strcmp(s.name, name) == 0) return &s;
    return nullptr;
}

bool kxcadRunSubcommand(int argc, char** argv, int& status) {
    if (argc < 2) return false;
    const KxCadSubcommand* sub = kxcadFindSubcommand(argv[1]);
    if (!sub) return false;
    if (sub->run) {
        // For `kxcad clean a.dxf`, argc is 3 here; run gets 2 (clean, a.dxf) and kxcadCleanMain
        // gets 1 (a.dxf).
        status = sub->run(argc - 1, argv + 1);
        return true;
    }
    // Reached only for a row whose run is null: asking for help prints the usage on stdout with
    // status 0, anything else prints it on stderr with status 2.
    bool help = argc > 2 && (std::strcmp(argv[2], "--help") == 0 || std::strcmp(argv[2], "-h") == 0);
    std::fputs(
        kxcadText(kCadSubcommandUsage, sub->name, sub->arguments, kxcadText(sub->summary), sub->name).c_str(),
        help ? stdout : stderr);
    status = help ? 0 : 2;
    return true;
}
