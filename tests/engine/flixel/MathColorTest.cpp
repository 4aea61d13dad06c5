/*
 * Checks the math, colour, sorting and time text helpers, mostly against tables of exact results.
 * Colours are packed into a uint32_t as alpha, red, green and blue, from the highest byte to the
 * lowest. The sort helpers return a negative, zero or positive number, which the tests turn into
 * the yes or no that std::stable_sort expects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "flixel/math/FlxMath.h"
#include "flixel/util/FlxColor.h"
#include "flixel/util/FlxSort.h"
#include "flixel/util/FlxStringUtil.h"

namespace {

TEST(Math, RoundDecimalRoundsHalfUpInBinary) {
    const struct {
        double value;
        int precision;
        double expected;
    } cases[] = {
        {2.345, 2, 2.35}, // 234.50000000000003
        {1.005, 2, 1.0},  // 100.49999999999999
        {-0.5, 0, 0.0},     {-1.5, 0, -1.0}, {12.3456, 2, 12.35},
        {97.4999, 2, 97.5}, {5.0, 0, 5.0},   {1234.5, -2, 1200.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(FlxMath::roundDecimal(c.value, c.precision), c.expected) << c.value;
}

TEST(Math, LerpRemapAndBound) {
    EXPECT_DOUBLE_EQ(FlxMath::lerp(0, 10, 0.25), 2.5);
    // The ratio is not limited to 0 to 1, so 1.5 overshoots the end by half the distance.
    EXPECT_DOUBLE_EQ(FlxMath::lerp(10, 0, 1.5), -5);
    EXPECT_DOUBLE_EQ(FlxMath::remapToRange(5, 0, 10, 100, 200), 150);
    // A reversed source range works as well: (15 - 10) / (0 - 10) is -0.5.
    EXPECT_DOUBLE_EQ(FlxMath::remapToRange(15, 10, 0, 0, 1), -0.5);
    // Dividing by the zero width would give no usable number, so the start of the target range is
    // returned.
    EXPECT_DOUBLE_EQ(FlxMath::remapToRange(7, 1, 1, 3, 4), 3); // empty source range
    EXPECT_DOUBLE_EQ(FlxMath::bound(5, 0, 3), 3);
    EXPECT_DOUBLE_EQ(FlxMath::bound(-1, 0, 3), 0);
    EXPECT_DOUBLE_EQ(FlxMath::bound(2, 0, 3), 2);
    EXPECT_TRUE(std::isnan(FlxMath::bound(std::numeric_limits<double>::quiet_NaN(), 0, 1)));
}

// Six digits get full alpha, and eight bring their own. A wrong length, a bad digit or a missing
// prefix gives 0, which is also a valid fully transparent colour, so callers can't tell the two
// apart.
TEST(Color, FromStringTable) {
    const struct {
        const char* text;
        uint32_t color;
    } cases[] = {
        {"#FF8800", 0xFFFF8800},
        {"#ff8800", 0xFFFF8800},
        {"0xFF0000", 0xFFFF0000},
        {"0x80FF0000", 0x80FF0000},
        {"0X00ABCDEF", 0x00ABCDEF},
        {"#80FF0000", 0x80FF0000},
        {"  #000000\r", 0xFF000000},
        {"", 0},
        {"#", 0},
        {"0x", 0},
        {"#FF88", 0},
        {"#FF8800FF00", 0},
        {"#GG0000", 0},
        {"FF8800", 0},
        {"red", 0},
        {"#FF 880", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FlxColor::fromString(c.text), c.color) << "\"" << c.text << "\"";
}

TEST(Color, BuildMixAndTakeApart) {
    EXPECT_EQ(FlxColor::fromRGB(255, 136, 0), 0xFFFF8800u);
    EXPECT_EQ(FlxColor::fromRGB(300, -5, 0, 128), 0x80FF0000u);
    // Here 0.5 becomes 127.5 and rounds up to 0x80, while interpolate below cuts 127.5 down to
    // 0x7F.
    EXPECT_EQ(FlxColor::fromRGBFloat(1, 0.5, 0), 0xFFFF8000u);
    EXPECT_EQ(FlxColor::interpolate(FlxColor::BLACK, FlxColor::WHITE, 0.5), 0xFF7F7F7Fu);
    EXPECT_EQ(FlxColor::interpolate(FlxColor::RED, FlxColor::BLUE, 0), FlxColor::RED);
    EXPECT_EQ(FlxColor::interpolate(FlxColor::RED, FlxColor::BLUE, 1), FlxColor::BLUE);
    EXPECT_EQ(FlxColor::interpolate(FlxColor::TRANSPARENT, FlxColor::WHITE, 0.25), 0x3F3F3F3Fu);
    const uint32_t c = 0x80FF6633;
    EXPECT_EQ(FlxColor::getAlpha(c), 0x80);
    EXPECT_EQ(FlxColor::getRed(c), 0xFF);
    EXPECT_EQ(FlxColor::getGreen(c), 0x66);
    EXPECT_EQ(FlxColor::getBlue(c), 0x33);
    EXPECT_EQ(FlxColor::getRGB(c), 0xFF6633u);
}

TEST(Sort, ByYBothWaysKeepsTiesInOrder) {
    struct Thing {
        double y;
        int id;
    };
    std::vector<std::shared_ptr<Thing>> things;
    for (const auto& [y, id] : std::vector<std::pair<double, int>>{{3, 0}, {1, 1}, {2, 2}, {1, 3}, {-4, 4}})
        things.push_back(std::make_shared<Thing>(Thing{y, id}));
    auto ids = [&] {
        std::vector<int> out;
        for (const auto& t : things)
            out.push_back(t->id);
        return out;
    };
    std::stable_sort(things.begin(), things.end(),
                     [](const auto& a, const auto& b) { return FlxSort::byY(FlxSort::ASCENDING, a, b) < 0; });
    EXPECT_EQ(ids(), (std::vector<int>{4, 1, 3, 2, 0}));
    // This sort starts from the ascending result, where id 1 still stands before id 3. Both have y
    // 1, so they must keep that order; simply reversing the list would swap them.
    std::stable_sort(things.begin(), things.end(), [](const auto& a, const auto& b) {
        return FlxSort::byY(FlxSort::DESCENDING, a, b) < 0;
    });
    EXPECT_EQ(ids(), (std::vector<int>{0, 2, 1, 3, 4}));
    EXPECT_EQ(FlxSort::byValues(FlxSort::ASCENDING, 1, 2), -1);
    EXPECT_EQ(FlxSort::byValues(FlxSort::DESCENDING, 1, 2), 1);
    EXPECT_EQ(FlxSort::byValues(FlxSort::ASCENDING, 2, 2), 0);
}

// Time is cut, not rounded, so 59.999 shows as 59.99 and does not reach the next minute. Minutes
// don't roll over into hours. The minus sign is dropped when the cut value is zero, as with
// -0.004.
TEST(StringUtil, FormatTimeTable) {
    const struct {
        double seconds;
        bool showMS;
        const char* text;
    } cases[] = {
        {0, false, "0:00"},        {5.9, false, "0:05"},
        {65, false, "1:05"},       {600, false, "10:00"},
        {3599.99, false, "59:59"}, {3600, false, "60:00"},
        {0.57, true, "0:00.57"},   {61.299, true, "1:01.29"},
        {59.999, true, "0:59.99"}, {-5, false, "-0:05"},
        {-0.004, true, "0:00.00"}, {std::numeric_limits<double>::quiet_NaN(), false, "0:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FlxStringUtil::formatTime(c.seconds, c.showMS), c.text) << c.seconds;
}

} // namespace
