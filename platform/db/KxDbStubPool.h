#pragma once
#include <cstddef>
#include <vector>

#include "db/KxDbObjectId.h"

// The stubs of one database, in creation order, at addresses that never move (ids point at them).
// Stubs sit together in large blocks of their own rather than scattered among the objects: an open
// starts at the stub, and a drawing's stubs then share cache lines and pages.
class KxDbStubPool {
  public:
    KxDbStubPool() = default;
    ~KxDbStubPool();
    KxDbStubPool(const KxDbStubPool&) = delete;
    KxDbStubPool& operator=(const KxDbStubPool&) = delete;

    // A new, value-initialized stub at the end, numbered by its place.
    KxDbStub& emplace_back();
    size_t size() const { return m_size; }

    template <typename F>
    void forEach(F&& f) {
        for (size_t b = 0; b < m_blocks.size(); ++b) {
            const size_t n = b + 1 == m_blocks.size() ? m_usedInLast : m_blocks[b].capacity;
            for (size_t i = 0; i < n; ++i) f(m_blocks[b].stubs[i]);
        }
    }
    template <typename F>
    void forEach(F&& f) const {
        for (size_t b = 0; b < m_blocks.size(); ++b) {
            const size_t n = b + 1 == m_blocks.size() ? m_usedInLast : m_blocks[b].capacity;
            for (size_t i = 0; i < n; ++i) f(m_blocks[b].stubs[i]);
        }
    }

  private:
    struct Block {
        KxDbStub* stubs;
        size_t capacity;
    };
    std::vector<Block> m_blocks;
    size_t m_usedInLast = 0;
    size_t m_size = 0;
};
