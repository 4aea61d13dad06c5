#pragma once

class HelperFunctions {
public:
    // Rounds half up at the given decimal place. NaN gives 0; values too large for the scaled
    // 32-bit form are clamped to it.
    static double truncateFloat(double number, int precision);
    // Greatest common divisor by the remainder rule; never negative (saturates at the Int maximum).
    static int GCD(int a, int b);
};
