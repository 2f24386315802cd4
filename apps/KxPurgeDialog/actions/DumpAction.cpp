// Placeholder until the action is written.
#include "PurgeDialogActions.h"

void runDumpAction(PurgeDialogCatalog&) {}
