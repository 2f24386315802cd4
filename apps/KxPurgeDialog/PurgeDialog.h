#pragma once
// The purge dialog: a keyword dialogue over the purge lists of the working drawing.

// The dialog form of PURGE, run by the host's hybrid-command helper.
void runPurgeDialog();
