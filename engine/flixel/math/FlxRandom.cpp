/*
 * All draws share one engine, so the same seed and the same order of calls repeat the sequence.
 */
#include "flixel/math/FlxRandom.h"

#include <cmath>
#include <utility>

FlxRandom::FlxRandom(uint64_t s) : seed(s), engine(s) {}

void FlxRandom::setSeed(uint64_t s) {
    seed = s;
    engine.seed(s);
}

int FlxRandom::int_(int min, int max) {
    if (min > max) std::swap(min, max);
    std::uniform_int_distribution<int> d(min, max);
    return d(engine);
}

double FlxRandom::float_(double min, double max) {
    if (!std::isfinite(min) || !std::isfinite(max)) return min;
    if (min == max) {
        // Spends a number even for an empty range, so later draws don't shift.
        engine();
        return min;
    }
    // Draw in [0,1) ourselves: uniform_real_distribution can round up to max.
    double unit = static_cast<double>(engine() >> 11) * 0x1.0p-53;
    double v = min + unit * (max - min);
    // unit stays below 1, but the sum can still round up to max.
    return (min < max && v >= max) ? min : v;
}

bool FlxRandom::bool_(double chance) { return float_(0, 100) < chance; }
