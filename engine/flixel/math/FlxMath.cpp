/*
 * Stateless number helpers on doubles.
 */
#include "flixel/math/FlxMath.h"

#include <cmath>

namespace FlxMath {

double roundDecimal(double value, int precision) {
    const double scale = std::pow(10.0, precision);
    // Halves go up below zero too: -2.5 at precision 0 gives floor(-2.0) = -2.
    return std::floor(value * scale + 0.5) / scale;
}

double lerp(double a, double b, double ratio) { return a + ratio * (b - a); }

double remapToRange(double value, double start1, double stop1, double start2, double stop2) {
    if (start1 == stop1) return start2;
    // Not clamped: 15 mapped from 0..10 onto 0..100 gives 150.
    return start2 + (value - start1) * (stop2 - start2) / (stop1 - start1);
}

double bound(double value, double min, double max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

} // namespace FlxMath
