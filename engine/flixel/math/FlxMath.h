#pragma once

namespace FlxMath {

// floor(value * 10^precision + 0.5) / 10^precision: half rounds up.
double roundDecimal(double value, int precision);
double lerp(double a, double b, double ratio);
// Maps value from [start1, stop1] onto [start2, stop2]; start2 when the first range is empty.
double remapToRange(double value, double start1, double stop1, double start2, double stop2);
// Clamped to [min, max]; NaN stays NaN.
double bound(double value, double min, double max);

} // namespace FlxMath
