#pragma once
#include <cmath>

#include "OverkillExport.h"

// Snaps `value` to the grid of `step` (halves away from zero); a step of 0 or less leaves it as it
// is. All overkill comparisons are made on snapped values, so two values are "equal within the
// tolerance" when they land on the same grid point.
KXOVERKILL_API double roundToTolerance(double value, double step);

namespace overkill {
// roundToTolerance inline, for the loops that snap every key of a million records.
inline double snapToGrid(double value, double step) {
    if (!(step > 0)) return value;
    double q = value / step;
    if (q == std::trunc(q)) return q * step;
    q = q >= 0 ? std::floor(q + 0.5) : std::ceil(q - 0.5);
    return q * step;
}
}  // namespace overkill

namespace overkill {
constexpr double kMinTolerance = 1e-6;    // the grid step never falls below this
constexpr double kDirectionStep = 1e-10;  // grid of direction and normal components
constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kFourPi = 2 * kTwoPi;
}  // namespace overkill
