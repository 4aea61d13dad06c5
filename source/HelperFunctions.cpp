#include "HelperFunctions.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/Numbers.h"

double HelperFunctions::truncateFloat(double number, int precision) {
    const double scale = std::pow(10.0, precision);
    return toInt32Safe(std::floor(number * scale + 0.5)) / scale;
}

int HelperFunctions::GCD(int a, int b) {
    // In 64 bits: the Int minimum has no positive counterpart, and its remainder by -1 overflows.
    int64_t x = a;
    int64_t y = b;
    while (y != 0) {
        const int64_t r = x % y;
        x = y;
        y = r;
    }
    const int64_t result = x > 0 ? x : -x;
    return result > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                    : static_cast<int>(result);
}
