#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CleanInputs.h"
#include "CleanOptions.h"

// What one worker reported, with what the batch measured around it.
struct KxCadCleanResult {
    nlohmann::json worker;              // the worker's result (see CleanWorker.h)
    std::vector<std::string> warnings;  // what the worker said on standard error
    long long bytesBefore = -1;
    double seconds = 0;
};

// Runs one worker process per drawing, at most `jobs` at a time, and calls `done` (in the calling
// thread) as each finishes, with the item's index.
void kxcadRunCleanWorkers(const std::vector<KxCadCleanItem>& items, const KxCadCleanOptions& o, unsigned jobs,
                          std::vector<KxCadCleanResult>& results, const std::function<void(size_t)>& done);
