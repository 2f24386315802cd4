#pragma once
#include "rx/KxExport.h"

// Batched display update: while a batch is open, changed entities are not redrawn one by one; the
// display is brought up to date once when the outermost batch ends. The headless host keeps the
// counts so that callers and tests can see the batching.
KXHOST_API void kxdbBeginDisplayBatch();
KXHOST_API void kxdbEndDisplayBatch();
// Open batches at this moment.
KXHOST_API int kxdbDisplayBatchDepth();
// Batches completed since the process started (each outermost end counts once).
KXHOST_API int kxdbDisplayBatchCount();
