#pragma once
// The dialog's actions, one file each. They share the lists, which each action refreshes before
// it uses them, so that what it shows follows every change made since.
#include "PurgeDialogCatalog.h"

void runSummaryAction(PurgeDialogCatalog& catalog);
void runListAction(PurgeDialogCatalog& catalog);
void runWhyAction(PurgeDialogCatalog& catalog);
void runDependentsAction(PurgeDialogCatalog& catalog);
void runDumpAction(PurgeDialogCatalog& catalog);
void runPreviewAction(PurgeDialogCatalog& catalog);
void runPurgeAction(PurgeDialogCatalog& catalog);
void runHardPurgeAction(PurgeDialogCatalog& catalog);
void runNavigateAction(PurgeDialogCatalog& catalog);
void runSelectAction(PurgeDialogCatalog& catalog);
