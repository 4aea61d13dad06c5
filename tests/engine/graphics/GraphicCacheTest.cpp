/*
 * Checks that the bitmap cache hands out one graphic per key, and that a state switch drops
 * graphics nobody uses unless they are marked to persist.
 */
#include <gtest/gtest.h>

#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "support/TestGame.h"

namespace {
class HoldsOne : public FlxState {
public:
    void create() override {
        auto s = std::make_shared<FlxSprite>();
        s->loadGraphic("tests/fixtures/graphics/atlas.png");
        add(s);
    }
};
} // namespace

TEST(GraphicCache, OneGraphicPerKeyAndASwitchDropsUnusedOnes) {
    TestGame game(FlxGame::factoryOf<HoldsOne>());
    auto a = FlxGraphic::fromAssetKey("tests/fixtures/graphics/atlas.png");
    EXPECT_EQ(a, FlxG::bitmap.get("tests/fixtures/graphics/atlas.png"));
    EXPECT_NE(FlxGraphic::fromAssetKey("tests/fixtures/graphics/atlas.png", true), a); // unique
    auto kept = FlxGraphic::fromRectangle(3, 3, 0xFF00FF00, false, "kept");
    kept->persist = true;
    FlxGraphic::fromRectangle(4, 4, 0xFF00FF00, false, "dropped");
    // The test's own references would count as use, so both go before the switch. After that only
    // the persist flag can keep "kept" in the cache.
    a.reset();
    kept.reset();

    FlxG::switchState(std::make_shared<FlxState>());
    game.step();
    // The old state's sprite is gone, so nothing holds the atlas any more.
    EXPECT_FALSE(FlxG::bitmap.checkCache("tests/fixtures/graphics/atlas.png"));
    EXPECT_FALSE(FlxG::bitmap.checkCache("dropped"));
    EXPECT_TRUE(FlxG::bitmap.checkCache("kept"));
    // A persistent graphic outlives the switch, so it is removed by hand to keep the cache clear
    // for later tests.
    FlxG::bitmap.remove("kept");
}
