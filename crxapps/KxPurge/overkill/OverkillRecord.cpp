/*
 * Empties the record pool, deleting the in-memory segment each record owns before the blocks are
 * released.
 */
#include "OverkillRecord.h"

#include "db/KxDbEntity.h"

void OverkillRecordPool::clear() {
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        // With 4097 records, n is 4096 for the first block and 1 for the last.
        size_t n = b + 1 == m_blocks.size() ? m_used : kBlock;
        for (size_t i = 0; i < n; ++i) {
            delete m_blocks[b][i].segment;
            m_blocks[b][i].segment = nullptr;
        }
    }
    m_blocks.clear();
    m_used = 0;
}
