/*
 * Computes easing fractions as pure functions of t, with no shared state, and finds them by name.
 * In most families the In form starts slowly, the Out form is its mirror 1 - in(1 - t), and the
 * InOut form joins a half-size copy of each at t = 0.5. The back and elastic curves leave the
 * range 0..1 on the way, so callers must accept values outside it.
 */
#include "flixel/tweens/FlxEase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace FlxEase {
namespace {

constexpr double pi = std::numbers::pi;
// Overshoot of the back curves; the in-out form overshoots a little more.
constexpr double backS = 1.70158;
// About 2.595.
constexpr double backS2 = backS * 1.525;
// Period of the elastic curves.
constexpr double elasticP = 0.4;

// Guards the square roots against t a hair outside 0..1.
double root(double v) { return std::sqrt(std::max(0.0, v)); }

} // namespace

double linear(double t) { return t; }

double quadIn(double t) { return t * t; }
// The expanded form of 1 - (1 - t)^2: t = 0.5 gives 0.75.
double quadOut(double t) { return t * (2 - t); }
// Both branches give 0.5 at t = 0.5, so the curve has no jump there; the factor 2 scales each half
// to fit.
double quadInOut(double t) { return t <= 0.5 ? 2 * t * t : 1 - 2 * (t - 1) * (t - 1); }

double cubeIn(double t) { return t * t * t; }
double cubeOut(double t) { return 1 + (t - 1) * (t - 1) * (t - 1); }
double cubeInOut(double t) { return t <= 0.5 ? 4 * t * t * t : 1 + 4 * (t - 1) * (t - 1) * (t - 1); }

double quartIn(double t) { return t * t * t * t; }
double quartOut(double t) { return 1 - std::pow(t - 1, 4); }
double quartInOut(double t) { return t <= 0.5 ? 8 * std::pow(t, 4) : 1 - 8 * std::pow(t - 1, 4); }

double quintIn(double t) { return std::pow(t, 5); }
double quintOut(double t) { return 1 + std::pow(t - 1, 5); }
double quintInOut(double t) { return t <= 0.5 ? 16 * std::pow(t, 5) : 1 + 16 * std::pow(t - 1, 5); }

double smoothStepInOut(double t) { return t * t * (3 - 2 * t); }
// The first half of the in-out curve, stretched to full size: t = 0.5 reads it at 0.25, gets
// 0.15625 and returns 0.3125.
double smoothStepIn(double t) { return 2 * smoothStepInOut(t / 2); }
// The second half, stretched likewise: t = 0.5 reads it at 0.75, gets 0.84375 and returns 0.6875.
double smoothStepOut(double t) { return 2 * smoothStepInOut(t / 2 + 0.5) - 1; }

double smootherStepInOut(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
double smootherStepIn(double t) { return 2 * smootherStepInOut(t / 2); }
double smootherStepOut(double t) { return 2 * smootherStepInOut(t / 2 + 0.5) - 1; }

double sineIn(double t) { return 1 - std::cos(pi / 2 * t); }
double sineOut(double t) { return std::sin(pi / 2 * t); }
double sineInOut(double t) { return (1 - std::cos(pi * t)) / 2; }

double circIn(double t) { return 1 - root(1 - t * t); }
double circOut(double t) { return root(1 - (t - 1) * (t - 1)); }
double circInOut(double t) {
    return t <= 0.5 ? (1 - root(1 - 4 * t * t)) / 2 : (root(1 - (2 * t - 2) * (2 * t - 2)) + 1) / 2;
}

// These never quite reach 0 or 1 at the ends (2^-10 off); a tween writes its exact end values itself.
double expoIn(double t) { return std::pow(2, 10 * (t - 1)); }
double expoOut(double t) { return 1 - std::pow(2, -10 * t); }
// Both branches meet at 0.5, as 2^0 / 2 and (2 - 2^0) / 2.
double expoInOut(double t) {
    return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, 10 - 20 * t)) / 2;
}

// Negative until t passes backS / (backS + 1), about 0.63: t = 0.5 gives about -0.088.
double backIn(double t) { return t * t * ((backS + 1) * t - backS); }
// The mirror of backIn, running past 1 before it settles: t = 0.5 gives about 1.088.
double backOut(double t) {
    const double u = t - 1;
    return 1 + u * u * ((backS + 1) * u + backS);
}
// u runs 0..2 and v runs -1..0. At u = 1 the second branch gives (-1 + 2) / 2 = 0.5, where the
// first one ends.
double backInOut(double t) {
    const double u = 2 * t;
    if (u < 1) return u * u * ((backS2 + 1) * u - backS2) / 2;
    const double v = u - 2;
    return (v * v * ((backS2 + 1) * v + backS2) + 2) / 2;
}

// The shift by a quarter period puts the sine at -1 when t = 1, so the curve ends on 1. At t = 0
// it is 2^-10 below 0.
double elasticIn(double t) {
    const double u = t - 1;
    return -std::pow(2, 10 * u) * std::sin((u - elasticP / 4) * 2 * pi / elasticP);
}
// Here the same shift makes the start 0, and the end lies 2^-10 above 1.
double elasticOut(double t) {
    return std::pow(2, -10 * t) * std::sin((t - elasticP / 4) * 2 * pi / elasticP) + 1;
}
// At u = 0 the wave is -1, and both branches give 0.5.
double elasticInOut(double t) {
    const double u = t - 0.5;
    const double wave = std::sin((u - elasticP / 4) * 2 * pi / elasticP);
    return t < 0.5 ? -0.5 * std::pow(2, 10 * u) * wave : 0.5 * std::pow(2, -10 * u) * wave + 1;
}

// Four parabolas of equal steepness. Since k = d * d, the first reaches 1 at t = 1 / d; the added
// constants 0.75, 0.9375 and 0.984375 are the low points of the later ones, each of which meets
// its neighbour at 1. Changing one constant alone opens a jump.
double bounceOut(double t) {
    constexpr double k = 7.5625;
    constexpr double d = 2.75;
    if (t < 1 / d) return k * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return k * t * t + 0.984375;
}
double bounceIn(double t) { return 1 - bounceOut(1 - t); }
// Each half runs a whole bounce at half size: t = 0.25 uses bounceOut(0.5) = 0.765625 and gives
// about 0.117.
double bounceInOut(double t) {
    return t < 0.5 ? (1 - bounceOut(1 - 2 * t)) / 2 : (1 + bounceOut(2 * t - 1)) / 2;
}

EaseFunction byName(std::string_view name) {
    struct Entry {
        std::string_view name;
        EaseFunction function;
    };
    // A curve can be found by name only if it has a row here.
    static constexpr Entry table[] = {
        {"linear", linear},
        {"quadIn", quadIn},
        {"quadOut", quadOut},
        {"quadInOut", quadInOut},
        {"cubeIn", cubeIn},
        {"cubeOut", cubeOut},
        {"cubeInOut", cubeInOut},
        {"quartIn", quartIn},
        {"quartOut", quartOut},
        {"quartInOut", quartInOut},
        {"quintIn", quintIn},
        {"quintOut", quintOut},
        {"quintInOut", quintInOut},
        {"smoothStepIn", smoothStepIn},
        {"smoothStepOut", smoothStepOut},
        {"smoothStepInOut", smoothStepInOut},
        {"smootherStepIn", smootherStepIn},
        {"smootherStepOut", smootherStepOut},
        {"smootherStepInOut", smootherStepInOut},
        {"sineIn", sineIn},
        {"sineOut", sineOut},
        {"sineInOut", sineInOut},
        {"circIn", circIn},
        {"circOut", circOut},
        {"circInOut", circInOut},
        {"expoIn", expoIn},
        {"expoOut", expoOut},
        {"expoInOut", expoInOut},
        {"backIn", backIn},
        {"backOut", backOut},
        {"backInOut", backInOut},
        {"elasticIn", elasticIn},
        {"elasticOut", elasticOut},
        {"elasticInOut", elasticInOut},
        {"bounceIn", bounceIn},
        {"bounceOut", bounceOut},
        {"bounceInOut", bounceInOut},
    };
    for (const Entry& e : table)
        if (e.name == name) return e.function;
    // Stored in TweenOptions::ease, a null pointer makes an empty std::function, which FlxTween
    // runs as linear.
    return nullptr;
}

} // namespace FlxEase
