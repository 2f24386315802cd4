/*
 * Out-of-line form of the inline grid snapping, so both round alike.
 */
#include "OverkillTolerance.h"

#include <cmath>

double roundToTolerance(double value, double step) {
    return overkill::snapToGrid(value, step);
}
