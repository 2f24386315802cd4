#pragma once
#include <vector>

#include "CleanOptions.h"
#include "rx/KxString.h"

// The command-line input that cleans one drawing with the chosen options: the -PURGE dialogues
// (settings, then each kind), then one -OVERKILL over everything, every option given explicitly so
// that nothing depends on what a settings folder holds.
std::vector<KxString> kxcadCleanAnswers(const KxCadCleanOptions& o);
