#pragma once
// The steps of the -PURGE dialogue.
#include "purge_cmd/PurgeTypes.h"

// One showing of the main prompt: true to go on, false to end the command.
bool promptPurgeOptions(PurgeOptions& options);
// The settings sub-dialogue: true when a setting was stored.
bool promptPurgeSettings();
