#pragma once
// Bookkeeping of the overlap scan over one run of records (one carrier, one set of properties),
// sorted by start: which records are still there, and how far the earlier ones reach. Both answer
// in amortized constant or logarithmic time, so a run of a million overlapping records costs
// n log n, not n².
#include <cstdint>
#include <limits>
#include <vector>

namespace overkill {
// The nearest record at or before a place that is not gone. Records only ever go, so a gone place
// points on to an earlier one and the pointers are shortened as they are followed.
class AliveLinks {
  public:
    // Starts over for n records, all there; the storage is kept from run to run.
    void reset(size_t n) {
        m_link.resize(n);
        for (size_t i = 0; i < n; ++i) m_link[i] = static_cast<int64_t>(i);
    }
    void markGone(size_t i) { m_link[i] = static_cast<int64_t>(i) - 1; }
    // -1 when every record up to i is gone.
    int64_t aliveAtOrBefore(int64_t i) {
        int64_t root = i;
        while (root >= 0 && m_link[static_cast<size_t>(root)] != root)
            root = m_link[static_cast<size_t>(root)];
        while (i >= 0 && m_link[static_cast<size_t>(i)] != i) {
            int64_t next = m_link[static_cast<size_t>(i)];
            m_link[static_cast<size_t>(i)] = root;
            i = next;
        }
        return root;
    }

  private:
    std::vector<int64_t> m_link;
};

// The largest end among the records before a place; ends only grow.
class ReachTree {
  public:
    // Starts over for n records that reach nowhere; the storage is kept from run to run.
    void reset(size_t n) {
        m_size = 1;
        while (m_size < n) m_size *= 2;
        m_max.assign(2 * m_size, -std::numeric_limits<double>::infinity());
    }
    void raise(size_t i, double end) {
        size_t p = i + m_size;
        if (!(end > m_max[p])) return;
        m_max[p] = end;
        for (p /= 2; p >= 1; p /= 2) {
            double m = m_max[2 * p] > m_max[2 * p + 1] ? m_max[2 * p] : m_max[2 * p + 1];
            if (!(m > m_max[p])) break;
            m_max[p] = m;
        }
    }
    // Largest end in [0, i); -inf for none.
    double reachBefore(size_t i) const {
        double m = -std::numeric_limits<double>::infinity();
        size_t lo = m_size, hi = i + m_size;
        while (lo < hi) {
            if (lo & 1) m = m_max[lo] > m ? m_max[lo] : m, ++lo;
            if (hi & 1) --hi, m = m_max[hi] > m ? m_max[hi] : m;
            lo /= 2;
            hi /= 2;
        }
        return m;
    }

  private:
    size_t m_size = 1;
    std::vector<double> m_max;
};
}  // namespace overkill
