// QUIT: ends the input; what follows is not read. Saving with -o still happens.
#include "KxCadCommands.h"
#include "ed/KxEdCommandLine.h"

namespace {
void quitCommand() {
    KxEdCommandProcessor::instance().requestQuit();
}
const KxCadCommandRegistrar s_quit(L"QUIT", &quitCommand);
const KxCadCommandRegistrar s_exit(L"EXIT", &quitCommand);
}  // namespace
