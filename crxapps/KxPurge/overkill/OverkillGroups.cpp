#include "OverkillGroups.h"

#include <algorithm>
#include <cmath>

namespace overkill {
namespace {
// A strict weak order also in the presence of NaN: NaNs sort after every number.
inline bool lessNum(double a, double b) {
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}
}  // namespace

void refineGroups(std::vector<OVERKILLRECORD*>& records, std::vector<OVERKILLGROUP>& groups, int k,
                  bool split) {
    std::vector<OVERKILLGROUP> runs;
    for (const OVERKILLGROUP& g : groups) {
        if (g.first + g.count > records.size()) continue;
        auto b = records.begin() + static_cast<ptrdiff_t>(g.first);
        auto e = b + static_cast<ptrdiff_t>(g.count);
        std::sort(b, e, [k](const OVERKILLRECORD* x, const OVERKILLRECORD* y) {
            return lessNum(x->key[k], y->key[k]);
        });
        if (!split) continue;
        uint64_t i = g.first, end = g.first + g.count;
        while (i < end) {
            uint64_t j = i + 1;
            double v = records[i]->key[k];
            while (j < end && records[j]->key[k] == v) ++j;
            if (j - i >= 2) runs.push_back({i, j - i});
            i = j;
        }
    }
    if (split) groups.swap(runs);
}

namespace {
// A record's keys copied beside it, so that the sort of a large group moves and compares compact
// values instead of chasing a pointer per comparison.
struct KeyedRecord {
    double key[8];
    OVERKILLRECORD* record;
};

inline bool lessKeys(const double* a, const double* b, int n) {
    for (int k = 0; k < n; ++k) {
        if (a[k] == b[k]) continue;
        return lessNum(a[k], b[k]);  // NaNs last, and all alike
    }
    return false;
}

inline bool equalKeys(const double* a, const double* b, int n) {
    for (int k = 0; k < n; ++k)
        if (!(a[k] == b[k])) return false;  // a NaN equals nothing
    return true;
}
}  // namespace

void refineGroupsOnKeys(std::vector<OVERKILLRECORD*>& records, std::vector<OVERKILLGROUP>& groups,
                        int lastKey) {
    const int n = lastKey + 1;
    std::vector<OVERKILLGROUP> runs;
    std::vector<KeyedRecord> keyed;
    for (const OVERKILLGROUP& g : groups) {
        if (g.count < 2 || g.first + g.count > records.size()) continue;
        keyed.resize(g.count);
        for (uint64_t i = 0; i < g.count; ++i) {
            OVERKILLRECORD* r = records[g.first + i];
            std::copy(r->key, r->key + n, keyed[i].key);
            keyed[i].record = r;
        }
        std::sort(keyed.begin(), keyed.end(),
                  [n](const KeyedRecord& a, const KeyedRecord& b) { return lessKeys(a.key, b.key, n); });
        uint64_t i = 0;
        while (i < g.count) {
            uint64_t j = i + 1;
            while (j < g.count && equalKeys(keyed[i].key, keyed[j].key, n)) ++j;
            if (j - i >= 2) runs.push_back({g.first + i, j - i});
            i = j;
        }
        for (uint64_t k = 0; k < g.count; ++k) records[g.first + k] = keyed[k].record;
    }
    groups.swap(runs);
}

void sortGroupsByInterval(std::vector<OVERKILLRECORD*>& records, const std::vector<OVERKILLGROUP>& groups) {
    for (const OVERKILLGROUP& g : groups) {
        if (g.first + g.count > records.size()) continue;
        auto b = records.begin() + static_cast<ptrdiff_t>(g.first);
        std::sort(b, b + static_cast<ptrdiff_t>(g.count),
                  [](const OVERKILLRECORD* x, const OVERKILLRECORD* y) {
                      if (x->start != y->start) return lessNum(x->start, y->start);
                      if (x->end != y->end) return lessNum(x->end, y->end);
                      return lessNum(x->priority, y->priority);
                  });
    }
}

void sortGroupsByPriority(std::vector<OVERKILLRECORD*>& records, const std::vector<OVERKILLGROUP>& groups) {
    for (const OVERKILLGROUP& g : groups) {
        if (g.first + g.count > records.size()) continue;
        auto b = records.begin() + static_cast<ptrdiff_t>(g.first);
        std::sort(b, b + static_cast<ptrdiff_t>(g.count),
                  [](const OVERKILLRECORD* x, const OVERKILLRECORD* y) {
                      return lessNum(x->priority, y->priority);
                  });
    }
}
}  // namespace overkill
