#pragma once
// The dialog's own numbered texts, table "KxPurgeDlgRes.dll", one per language.
#include "rx/KxRxResourceInstance.h"

const KxRxResourceInstance& purgeDialogResources();
// The text of a number, or an empty string.
KxString dlgText(unsigned int id);
// Prints a text of the table as a format: the table is ours, and names from the drawing are
// always passed as arguments.
void dlgPrint(unsigned int id, ...);
