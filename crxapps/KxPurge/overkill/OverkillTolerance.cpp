#include "OverkillTolerance.h"

#include <cmath>

double roundToTolerance(double value, double step) {
    if (!(step > 0)) return value;
    double q = value / step;
    if (q == std::trunc(q)) return q * step;
    q = q >= 0 ? std::floor(q + 0.5) : std::ceil(q - 0.5);
    return q * step;
}
