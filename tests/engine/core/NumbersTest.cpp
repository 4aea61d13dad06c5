/*
 * Checks how numbers turn into text and how text turns back into numbers, using tables of inputs
 * with exact expected results. Each table is run through one function by a loop that prints the
 * failing input. Both parsers skip leading blanks, take the longest prefix that reads as a number
 * and ignore what follows. They differ when no digits are found: parseFloat gives NaN, parseInt
 * gives an empty optional.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Numbers.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// Fifteen digits hide binary noise: 0.1 + 0.2 is stored as 0.30000000000000004 and prints as
// "0.3". Whole numbers are written out up to 999999999999999, and 1e15 is the first to take an
// exponent.
TEST(NumberText, WholeNumbersAsIntegersOthersWithFifteenDigitsAndNoTrailingZeros) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {120.0, "120"},
        {-42.0, "-42"},
        {97.5, "97.5"},
        {0.1 + 0.2, "0.3"},
        {1.2000000000000002, "1.2"},
        {100.0 / 3.0, "33.3333333333333"},
        {-3.25, "-3.25"},
        {0.000123, "0.000123"},
        {999999999999999.0, "999999999999999"},
        {123456789.123456789, "123456789.123457"},
        {1e15, "1e+15"},
        {1e-7, "1e-07"},
        {nan, "NaN"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.value), c.text) << "value " << c.value;
    EXPECT_EQ(formatNumber(7), "7");
    EXPECT_EQ(formatNumber(int64_t{1630861451000}), "1630861451000");
    EXPECT_EQ(formatBool(false), "false");
}

// An exponent counts only when digits follow it, so "1e+" is 1. In the two long rows the exponent
// alone fits a double, but together with the mantissa the value underflows to 0 or overflows to
// infinity.
TEST(NumberText, ParseFloatTakesTheLongestDecimalPrefix) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"  150.000\r", 150},
        {"1e3x", 1000},
        {"-2.5", -2.5},
        {"+4", 4},
        {".5", 0.5},
        {"5.", 5},
        {"1e", 1},
        {"1e+", 1},
        {"2E-2", 0.02},
        {"0x1A", 0},
        {"\t\n 7 8", 7},
        {"12.5.3", 12.5},
        {"00012", 12},
        {"1e400", inf},
        {"-1e400", -inf},
        {"1e-400", 0},
        {"0.000000000000000000000000001e-300", 0},
        {"100000000000000000000000000000e300", inf},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseFloat(c.text), c.value) << "text \"" << c.text << "\"";
    // -0.0 equals 0.0 under EXPECT_EQ, so only the sign bit can show that the minus survived.
    EXPECT_TRUE(std::signbit(parseFloat("-0")));
}

TEST(NumberText, ParseFloatWithoutDigitsIsNaN) {
    for (const char* text : {"", "   ", "abc", ".", "-", "+.", "- 5", "e5", "Infinity", "nan"})
        EXPECT_TRUE(std::isnan(parseFloat(text))) << "text \"" << text << "\"";
}

// "0x" and "0xG" give 0, not nothing, because the leading 0 is itself a digit. Values beyond
// int64_t stop at its nearest limit instead of wrapping.
TEST(NumberText, ParseIntReadsDecimalOrHexAndNothingWithoutDigits) {
    const struct {
        const char* text;
        std::optional<int64_t> value;
    } cases[] = {
        {"0x1A", 26},
        {"0XfF", 255},
        {"-0x10", -16},
        {"42", 42},
        {"  -17abc", -17},
        {"+5", 5},
        {"1.9", 1},
        {"0x", 0},
        {"0xG", 0},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"99999999999999999999", std::numeric_limits<int64_t>::max()},
        {"-99999999999999999999", std::numeric_limits<int64_t>::min()},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {"- 4", std::nullopt},
        {"x12", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseInt(c.text), c.value) << "text \"" << c.text << "\"";
}

// Fractions are cut toward zero, so -2.7 gives -2. A plain cast of NaN, an infinity or 1e10 to int
// would be undefined behaviour.
TEST(NumberText, SafeIntConversionNeverOverflows) {
    const struct {
        double value;
        int expected;
    } cases[] = {
        {nan, 0},
        {2.7, 2},
        {-2.7, -2},
        {1e10, std::numeric_limits<int>::max()},
        {-1e10, std::numeric_limits<int>::min()},
        {inf, std::numeric_limits<int>::max()},
        {-inf, std::numeric_limits<int>::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toInt32Safe(c.value), c.expected) << "value " << c.value;
}

} // namespace
