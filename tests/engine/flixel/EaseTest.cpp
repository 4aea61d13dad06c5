/*
 * Checks the easing curves against one table of names and expected values. The table tests fetch
 * each curve by name, so they exercise the lookup as well as the formulas. The remaining tests
 * cover the lookup's strictness and inputs a hair outside 0 to 1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "flixel/tweens/FlxEase.h"

namespace {

struct EaseCase {
    const char* name;
    // The ends need not be exactly 0 and 1: expoIn starts at 2^-10 = 0.0009765625, and elasticOut
    // ends slightly above 1.
    double at0, atHalf, at1;
};

// Values at the start, the middle and the end of every ease.
const EaseCase cases[] = {
    {"linear", 0, 0.5, 1},
    {"quadIn", 0, 0.25, 1},
    {"quadOut", 0, 0.75, 1},
    {"quadInOut", 0, 0.5, 1},
    {"cubeIn", 0, 0.125, 1},
    {"cubeOut", 0, 0.875, 1},
    {"cubeInOut", 0, 0.5, 1},
    {"quartIn", 0, 0.0625, 1},
    {"quartOut", 0, 0.9375, 1},
    {"quartInOut", 0, 0.5, 1},
    {"quintIn", 0, 0.03125, 1},
    {"quintOut", 0, 0.96875, 1},
    {"quintInOut", 0, 0.5, 1},
    {"smoothStepIn", 0, 0.3125, 1},
    {"smoothStepOut", 0, 0.6875, 1},
    {"smoothStepInOut", 0, 0.5, 1},
    {"smootherStepIn", 0, 0.20703125, 1},
    {"smootherStepOut", 0, 0.79296875, 1},
    {"smootherStepInOut", 0, 0.5, 1},
    {"sineIn", 0, 0.29289321881345254, 1},
    {"sineOut", 0, 0.70710678118654757, 1},
    {"sineInOut", 0, 0.5, 1},
    {"circIn", 0, 0.13397459621556135, 1},
    {"circOut", 0, 0.8660254037844386, 1},
    {"circInOut", 0, 0.5, 1},
    {"expoIn", 0.0009765625, 0.03125, 1},
    {"expoOut", 0, 0.96875, 0.9990234375},
    {"expoInOut", 0.00048828125, 0.5, 0.99951171875},
    {"backIn", 0, -0.0876975, 1},
    {"backOut", 0, 1.0876975, 1},
    {"backInOut", 0, 0.5, 1},
    {"elasticIn", -0.0009765625, 0, 1},
    {"elasticOut", 0, 1, 1.0009765625},
    {"elasticInOut", 0, 0.5, 1},
    {"bounceIn", 0, 0.234375, 1},
    {"bounceOut", 0, 0.765625, 1},
    {"bounceInOut", 0, 0.5, 1},
};

TEST(Ease, ValuesAtStartMiddleAndEnd) {
    for (const EaseCase& c : cases) {
        const FlxEase::EaseFunction f = FlxEase::byName(c.name);
        // Stops the test on an unknown name, since the next line would call a null pointer.
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_NEAR(f(0), c.at0, 1e-9) << c.name;
        EXPECT_NEAR(f(0.5), c.atHalf, 1e-9) << c.name;
        EXPECT_NEAR(f(1), c.at1, 1e-9) << c.name;
    }
}

TEST(Ease, InOutCurvesJoinWithoutAJumpAtTheMiddle) {
    for (const EaseCase& c : cases) {
        const FlxEase::EaseFunction f = FlxEase::byName(c.name);
        // Loose enough for circInOut's vertical tangent there, tight enough to catch a wrong branch.
        EXPECT_NEAR(f(0.5 - 1e-9), f(0.5 + 1e-9), 1e-3) << c.name;
    }
}

TEST(Ease, LookupByNameIsExact) {
    // Comparing addresses proves that the lookup returns this very function, not one with similar
    // values.
    EXPECT_EQ(FlxEase::byName("cubeOut"), &FlxEase::cubeOut);
    EXPECT_EQ(FlxEase::byName("circIn"), &FlxEase::circIn);
    EXPECT_EQ(FlxEase::byName("CubeOut"), nullptr);
    EXPECT_EQ(FlxEase::byName("cube"), nullptr);
    EXPECT_EQ(FlxEase::byName(""), nullptr);
}

// Rounding in a tween can push t slightly past an end. The square root in a circle formula then
// gets a tiny negative number, which would give NaN.
TEST(Ease, CirclesStayFiniteJustOutsideTheRange) {
    for (const double t : {-1e-12, 1 + 1e-12}) {
        EXPECT_FALSE(std::isnan(FlxEase::circIn(t)));
        EXPECT_FALSE(std::isnan(FlxEase::circOut(t)));
        EXPECT_FALSE(std::isnan(FlxEase::circInOut(t)));
    }
}

} // namespace
