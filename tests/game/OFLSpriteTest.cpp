#include <gtest/gtest.h>

#include <memory>

#include "OFLSprite.h"
#include "flixel/FlxG.h"
#include "openfl/display/BitmapData.h"

namespace {

// A display sprite that paints a half-transparent white square of the given side at its top-left.
class HalfWhiteSquare : public openfl::Sprite {
public:
    explicit HalfWhiteSquare(int side) : side(side) {}
    void rasterize(openfl::BitmapData& target, const openfl::Matrix&) const override {
        ++draws;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                target.blendPixel(x, y, 0x80FFFFFF);
    }
    int side;
    mutable int draws = 0;
};

int alphaAt(const OFLSprite& s, int x, int y) {
    return static_cast<int>(s.graphic->bitmap()->getPixel32(x, y) >> 24);
}

struct Wrapped : ::testing::Test {
    void TearDown() override { FlxG::bitmap.clearCache(); }
};

TEST_F(Wrapped, TheSnapshotIsDrawnAtConstructionAndInTheFirstTwoFramesOnly) {
    auto square = std::make_shared<HalfWhiteSquare>(4);
    OFLSprite s(10, 20, 8, 6, square);
    EXPECT_DOUBLE_EQ(s.x, 10);
    EXPECT_DOUBLE_EQ(s.y, 20);
    EXPECT_EQ(s.graphic->width(), 8);
    EXPECT_EQ(s.graphic->height(), 6);
    EXPECT_EQ(alphaAt(s, 6, 5), 0) << "starts fully transparent";
    EXPECT_EQ(s.flSprite, square);

    // Each draw adds to the last: half alpha, then three quarters, then seven eighths.
    const int expected[] = {128, 192, 224, 224, 224};
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_NEAR(alphaAt(s, 1, 1), expected[frame], 2) << "after " << frame << " frames";
        s.update(1.0 / 60);
    }
    EXPECT_EQ(square->draws, 3);

    // Later changes show only when the owner asks.
    s.updateDisplay();
    EXPECT_EQ(square->draws, 4);
    EXPECT_GT(alphaAt(s, 1, 1), 224);
}

TEST_F(Wrapped, AWrappedSpriteLargerThanTheBitmapIsCutAtItsEdges) {
    OFLSprite s(0, 0, 10, 10, std::make_shared<HalfWhiteSquare>(20));
    EXPECT_EQ(s.graphic->width(), 10);
    EXPECT_NEAR(alphaAt(s, 9, 9), 128, 2);
    EXPECT_DOUBLE_EQ(s.width, 10);
    EXPECT_DOUBLE_EQ(s.height, 10);
}

TEST_F(Wrapped, EachWrapperDrawsOnItsOwnPixels) {
    // Two plain graphics of one size and colour would share the cached rectangle.
    OFLSprite drawn(0, 0, 12, 12, std::make_shared<HalfWhiteSquare>(12));
    OFLSprite empty(0, 0, 12, 12, nullptr);
    EXPECT_NE(drawn.graphic, empty.graphic);
    EXPECT_NEAR(alphaAt(drawn, 0, 0), 128, 2);
    EXPECT_EQ(alphaAt(empty, 0, 0), 0);
    empty.update(1.0 / 60); // no wrapped sprite: nothing to draw, no crash
    EXPECT_EQ(alphaAt(empty, 0, 0), 0);
}

TEST_F(Wrapped, UpdateRunsNoMotionOrAnimation) {
    OFLSprite s(5, 5, 4, 4, std::make_shared<HalfWhiteSquare>(1));
    s.velocity().set(100, 100);
    for (int i = 0; i < 4; ++i)
        s.update(0.5);
    EXPECT_DOUBLE_EQ(s.x, 5);
    EXPECT_DOUBLE_EQ(s.y, 5);
}

} // namespace
