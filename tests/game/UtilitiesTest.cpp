/*
 * Checks small helper functions for difficulty names, text lines, number ranges, rounding and
 * common divisors, chiefly at the edges of int and with values that are not finite. They are
 * independent of each other; only the text test touches shared state, the asset root, which it
 * sets before reading files and sets again afterwards.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "CoolUtil.h"
#include "HelperFunctions.h"
#include "openfl/utils/Assets.h"

namespace {

TEST(Difficulties, OnlyTheThreeIndicesHaveNames) {
    EXPECT_EQ(CoolUtil::difficultyFromInt(0), "Easy");
    EXPECT_EQ(CoolUtil::difficultyFromInt(1), "Normal");
    EXPECT_EQ(CoolUtil::difficultyFromInt(2), "Hard");
    // An index outside 0 to 2 gives an empty result, not a default difficulty.
    EXPECT_FALSE(CoolUtil::difficultyFromInt(3));
    EXPECT_FALSE(CoolUtil::difficultyFromInt(-1));
    EXPECT_FALSE(CoolUtil::difficultyFromInt(INT_MIN));
}

TEST(TextLines, LinesAreTrimmedAndBlankInnerLinesStay) {
    openfl::Assets::setRoot("tests/fixtures/song");
    EXPECT_EQ(CoolUtil::coolTextFile("assets/data/lines/lines.txt"),
              (std::vector<std::string>{"first line", "", "last line"}));
    EXPECT_THROW(CoolUtil::coolTextFile("assets/data/lines/missing.txt"), std::runtime_error);
    openfl::Assets::setRoot("");
    EXPECT_EQ(CoolUtil::coolStringFile(""), (std::vector<std::string>{""}));
    // The closing line feed adds no empty last line, and the tab is trimmed off "c".
    EXPECT_EQ(CoolUtil::coolStringFile("a:b\n\tc\n"), (std::vector<std::string>{"a:b", "c"}));
}

TEST(NumberRanges, TheEndIsLeftOut) {
    EXPECT_EQ(CoolUtil::numberArray(5), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(CoolUtil::numberArray(5, 3), (std::vector<int>{3, 4}));
    EXPECT_TRUE(CoolUtil::numberArray(2, 5).empty());
    // The end may be INT_MAX itself: counting stops at INT_MAX - 1, so the counter has no need to
    // go past the int range.
    EXPECT_EQ(CoolUtil::numberArray(INT_MAX, INT_MAX - 2), (std::vector<int>{INT_MAX - 2, INT_MAX - 1}));
}

TEST(Rounding, TruncateFloatRoundsHalfUpAtThePlace) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int precision;
        double expected;
    };
    // Scale, round half up, clamp to int, scale back. 1.005 is stored slightly below its decimal
    // value, so it scales to just under 100.5 and gives 1. -1.5 goes up to -1. 1e12 is clamped at
    // 2147483647 before the division by 100.
    for (const Case& c :
         {Case{2.345, 2, 2.35}, Case{1.005, 2, 1}, Case{-0.5, 0, 0}, Case{-1.5, 0, -1},
          Case{12.3456, 2, 12.35}, Case{31.5, 0, 32}, Case{std::nan(""), 2, 0}, Case{inf, 0, 2147483647.0},
          Case{-inf, 0, -2147483648.0}, Case{1e12, 2, 2147483647.0 / 100}})
        EXPECT_DOUBLE_EQ(HelperFunctions::truncateFloat(c.value, c.precision), c.expected)
            << c.value << " at " << c.precision;
}

TEST(Rounding, GreatestCommonDivisorIsNeverNegativeAndNeverOverflows) {
    struct Case {
        int a, b, expected;
    };
    // The magnitude of INT_MIN, 2^31, does not fit in an int. Where it would be the answer INT_MAX
    // is returned, while INT_MIN with 6 still gives the true divisor, 2.
    for (const Case& c : {Case{12, 18, 6}, Case{0, 0, 0}, Case{-4, 0, 4}, Case{0, -7, 7}, Case{-12, 18, 6},
                          Case{INT_MIN, -1, 1}, Case{INT_MIN, 0, INT_MAX}, Case{INT_MIN, INT_MIN, INT_MAX},
                          Case{INT_MIN, 6, 2}})
        EXPECT_EQ(HelperFunctions::GCD(c.a, c.b), c.expected) << c.a << ", " << c.b;
}

} // namespace
