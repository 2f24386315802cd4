#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/KxDbObjectId.h"

// The stubs of one database by handle: an open-addressed table of stub pointers with linear probing
// (the handle is read from the stub), so an entry costs about ten bytes instead of a hash node's
// forty, and a lookup touches one slot when handles are as dense as drawings have them. Stubs are
// never removed.
class KXHOST_API KxDbHandleIndex {
  public:
    KxDbStub* find(uint64_t handle) const {
        if (m_slots.empty()) return nullptr;
        for (size_t i = slotOf(handle);; i = (i + 1) & m_mask) {
            KxDbStub* s = m_slots[i];
            if (!s || s->handle.value() == handle) return s;
        }
    }
    bool contains(uint64_t handle) const { return find(handle) != nullptr; }
    // `stub`'s handle must not be in the table yet.
    void insert(KxDbStub* stub);
    // Room for `count` entries without growing.
    void reserve(size_t count);
    size_t size() const { return m_count; }

  private:
    // Runs of 16 consecutive handles keep their order in 16 neighbouring slots (a file's objects come
    // in handle order: one cache miss for 16 of them), and the runs are spread by Fibonacci hashing,
    // so that regular gaps between handles do not pile them up either.
    static constexpr unsigned kRunBits = 4;
    size_t slotOf(uint64_t handle) const {
        const uint64_t run = ((handle >> kRunBits) * 0x9E3779B97F4A7C15ull) >> m_shift;
        return static_cast<size_t>(run << kRunBits | (handle & ((1u << kRunBits) - 1)));
    }
    void rehash(size_t slots);

    std::vector<KxDbStub*> m_slots;
    size_t m_mask = 0;
    unsigned m_shift = 64;
    size_t m_count = 0;
};
