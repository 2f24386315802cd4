#pragma once
#include <string>
#include <vector>

#include "CleanOptions.h"

// One drawing of the batch: where it is read and where its cleaned copy goes.
struct KxCadCleanItem {
    std::string input;
    std::string output;   // empty for --in-place and --dry-run
    std::string picture;  // empty without --pictures
    std::string problem;  // set when the input cannot be cleaned at all (missing, not a file)
};

// The drawings the inputs name: files as given, folders walked recursively for *.dxf (any case),
// in name order. A folder's drawings keep their place below it in --out. False with a message when
// two drawings would be written to the same file.
bool kxcadCollectCleanItems(const KxCadCleanOptions& o, std::vector<KxCadCleanItem>& items,
                            std::string& error);
