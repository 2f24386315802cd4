/*
 * Inserts stubs into the handle table and grows it, doubling the slots so that their number stays
 * a power of two, which the mask and shift need.
 */
#include "db/KxDbHandleIndex.h"

#include <bit>

namespace {
// Grown past seven eighths full: with the spread above, dense handles still find their slot at once.
bool tooFull(size_t count, size_t slots) {
    return count * 8 > slots * 7;
}
}  // namespace

void KxDbHandleIndex::insert(KxDbStub* stub) {
    if (m_slots.empty() || tooFull(m_count + 1, m_slots.size()))
        rehash(m_slots.empty() ? 64 : m_slots.size() * 2);
    size_t i = slotOf(stub->handle.value());
    while (m_slots[i]) i = (i + 1) & m_mask;
    m_slots[i] = stub;
    ++m_count;
}

void KxDbHandleIndex::reserve(size_t count) {
    size_t slots = m_slots.empty() ? 64 : m_slots.size();
    while (tooFull(count, slots)) slots *= 2;
    if (slots > m_slots.size()) rehash(slots);
}

void KxDbHandleIndex::rehash(size_t slots) {
    std::vector<KxDbStub*> old;
    old.swap(m_slots);
    m_slots.assign(slots, nullptr);
    m_mask = slots - 1;
    // With 64 slots this is 64 - (6 - 4) = 62: two bits pick one of four runs, and the handle's
    // low four bits pick the slot within it.
    m_shift = 64 - (static_cast<unsigned>(std::countr_zero(slots)) - kRunBits);
    for (KxDbStub* s : old) {
        if (!s) continue;
        size_t i = slotOf(s->handle.value());
        while (m_slots[i]) i = (i + 1) & m_mask;
        m_slots[i] = s;
    }
}
