/*
 * Gives out database stubs one slot at a time from blocks that are allocated and constructed
 * whole; a full block is never resized but followed by a further one, doubled in size up to a cap,
 * which keeps earlier addresses valid.
 */
#include "db/KxDbStubPool.h"

#include <cstdlib>
#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {
// Blocks grow from small (a small drawing stays small) to one huge page's worth.
constexpr size_t kFirstBlockStubs = 256;
constexpr size_t kHugePageBytes = size_t(2) << 20;
constexpr size_t kLargestBlockStubs = kHugePageBytes / sizeof(KxDbStub);
}  // namespace

KxDbStubPool::~KxDbStubPool() {
    for (Block& b : m_blocks) {
        // Runs over the whole capacity, not just the slots given out, because emplace_back
        // constructs every slot up front.
        for (size_t i = 0; i < b.capacity; ++i) b.stubs[i].~KxDbStub();
        std::free(b.stubs);
    }
}

KxDbStub& KxDbStubPool::emplace_back() {
    if (m_blocks.empty() || m_usedInLast == m_blocks.back().capacity) {
        size_t capacity = m_blocks.empty() ? kFirstBlockStubs : m_blocks.back().capacity * 2;
        if (capacity > kLargestBlockStubs) capacity = kLargestBlockStubs;
        const size_t bytes = capacity * sizeof(KxDbStub);
        // aligned_alloc needs a size that is a multiple of the alignment; 256 stubs of whatever
        // size make a multiple of 64.
        void* mem = bytes == kHugePageBytes ? std::aligned_alloc(kHugePageBytes, bytes)
                                            : std::aligned_alloc(64, bytes);
        if (!mem) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        // Ids are followed in any order: one TLB entry for 64K stubs instead of 512.
        if (bytes == kHugePageBytes) madvise(mem, bytes, MADV_HUGEPAGE);
#endif
        auto* stubs = static_cast<KxDbStub*>(mem);
        for (size_t i = 0; i < capacity; ++i) new (&stubs[i]) KxDbStub();
        m_blocks.push_back({stubs, capacity});
        m_usedInLast = 0;
    }
    KxDbStub& stub = m_blocks.back().stubs[m_usedInLast++];
    // Counts from zero across all blocks.
    stub.number = static_cast<uint32_t>(m_size++);
    return stub;
}
