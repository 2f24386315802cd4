/*
 * Chooses between the command-line purge and the dialogue module. The working database gets its
 * purge marker only on the dialogue path, before the command helper runs.
 */
#include "db/KxDbHostApplicationServices.h"
#include "db/purge/KxDbPurgeMarker.h"
#include "ed/KxEdCommandServices.h"
#include "purge_cmd/PurgeCommands.h"

#define PURGE_DIALOG_MODULE L"KxPurge.kxm"

void purge_launcher() {
    if (Command::UseCommandLineUI() || !kxediIsValidKXM(PURGE_DIALOG_MODULE)) {
        purge_commandLine();
        return;
    }
    kxdbSetPurgeMarker(kxdbHostApplicationServices()->workingDatabase());
    Command::HybridCommandHelper(&purge_commandLine, L"_PURGE", PURGE_DIALOG_MODULE);
}
