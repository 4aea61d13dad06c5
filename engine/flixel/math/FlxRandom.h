#pragma once
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

// Seedable random numbers. int_/float_/bool_ stand for the usual int/float/bool draws.
class FlxRandom {
public:
    explicit FlxRandom(uint64_t seed = 0x5eed);

    void setSeed(uint64_t seed);
    uint64_t initialSeed() const { return seed; }

    // Uniform over [min, max], both ends included; the ends may come in either order.
    int int_(int min = 0, int max = 2147483647);
    // Uniform over [min, max).
    double float_(double min = 0, double max = 1);
    // float_(0, 100) < chance; always draws a number so sequences stay aligned.
    bool bool_(double chance = 50);

    template <class T>
    std::optional<T> getObject(const std::vector<T>& list) {
        if (list.empty()) return std::nullopt;
        return list[static_cast<size_t>(int_(0, static_cast<int>(list.size()) - 1))];
    }

private:
    uint64_t seed;
    std::mt19937_64 engine;
};
