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

// N is the number of compared keys, fixed at compile time for the usual counts so that the
// comparisons of the large first sort are unrolled (0: given at run time as n).
template <int N>
inline bool lessKeys(const double* a, const double* b, int n) {
    const int count = N > 0 ? N : n;
    for (int k = 0; k < count; ++k) {
        if (a[k] == b[k]) continue;
        return lessNum(a[k], b[k]);  // NaNs last, and all alike
    }
    return false;
}

template <int N>
inline bool equalKeys(const double* a, const double* b, int n) {
    const int count = N > 0 ? N : n;
    for (int k = 0; k < count; ++k)
        if (!(a[k] == b[k])) return false;  // a NaN equals nothing
    return true;
}

template <int N>
void refineOnKeys(std::vector<OVERKILLRECORD*>& records, std::vector<OVERKILLGROUP>& groups, int n) {
    std::vector<OVERKILLGROUP> runs;
    std::vector<KeyedRecord> keyed;
    for (const OVERKILLGROUP& g : groups) {
        if (g.count < 2 || g.first + g.count > records.size()) continue;
        keyed.resize(g.count);
        const int count = N > 0 ? N : n;  // a fixed count copies inline
        for (uint64_t i = 0; i < g.count; ++i) {
            OVERKILLRECORD* r = records[g.first + i];
            std::copy(r->key, r->key + count, keyed[i].key);
            keyed[i].record = r;
        }
        std::sort(keyed.begin(), keyed.end(),
                  [n](const KeyedRecord& a, const KeyedRecord& b) { return lessKeys<N>(a.key, b.key, n); });
        uint64_t i = 0;
        while (i < g.count) {
            uint64_t j = i + 1;
            while (j < g.count && equalKeys<N>(keyed[i].key, keyed[j].key, n)) ++j;
            if (j - i >= 2) runs.push_back({g.first + i, j - i});
            i = j;
        }
        for (uint64_t k = 0; k < g.count; ++k) records[g.first + k] = keyed[k].record;
    }
    groups.swap(runs);
}
}  // namespace

void refineGroupsOnKeys(std::vector<OVERKILLRECORD*>& records, std::vector<OVERKILLGROUP>& groups,
                        int lastKey) {
    const int n = lastKey + 1;
    switch (n) {
        case 6:
            return refineOnKeys<6>(records, groups, n);
        case 7:
            return refineOnKeys<7>(records, groups, n);
        case 8:
            return refineOnKeys<8>(records, groups, n);
        default:
            return refineOnKeys<0>(records, groups, n);
    }
}

bool sortGroupByInterval(std::vector<OVERKILLRECORD*>& records, const OVERKILLGROUP& g) {
    if (g.first + g.count > records.size()) return false;
    auto b = records.begin() + static_cast<ptrdiff_t>(g.first);
    std::sort(b, b + static_cast<ptrdiff_t>(g.count), [](const OVERKILLRECORD* x, const OVERKILLRECORD* y) {
        if (x->properties != y->properties) return x->properties < y->properties;
        if (x->start != y->start) return lessNum(x->start, y->start);
        if (x->end != y->end) return lessNum(x->end, y->end);
        return lessNum(x->priority, y->priority);
    });
    return true;
}

void sortGroupsByInterval(std::vector<OVERKILLRECORD*>& records, const std::vector<OVERKILLGROUP>& groups) {
    for (const OVERKILLGROUP& g : groups) sortGroupByInterval(records, g);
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
