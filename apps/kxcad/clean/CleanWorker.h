#pragma once
#include "CleanOptions.h"

// Cleans the one drawing o.workerInput in this process and writes what happened as JSON to
// o.workerResult: {"status": "cleaned"|"unchanged"|"failed", "message", "changes": [...],
// "bytesAfter"}. The batch runs one worker process per drawing, so that a drawing that breaks
// the host costs only itself, and workers never share module or settings state.
int kxcadCleanWorker(const KxCadCleanOptions& o);
