/*
 * Plain nesting counter: begin, begin, end, end completes one batch, and an unmatched end changes
 * nothing.
 */
#include "db/overkill/KxDbDisplayBatch.h"

namespace {
int gDepth = 0;
int gCompleted = 0;
}  // namespace

void kxdbBeginDisplayBatch() {
    ++gDepth;
}

void kxdbEndDisplayBatch() {
    if (gDepth == 0) return;
    if (--gDepth == 0) ++gCompleted;
}

int kxdbDisplayBatchDepth() {
    return gDepth;
}
int kxdbDisplayBatchCount() {
    return gCompleted;
}
