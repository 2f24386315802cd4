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
