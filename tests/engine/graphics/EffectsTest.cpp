/*
 * Checks a progress bar, a flicker, a sprite trail and a grid overlay by their results. Some tests
 * call update or read pixels directly; bar drawing and the flicker need a TestGame, whose steps
 * move time on. Drawn output is judged from the camera's canvas, four vertices to a quad, and from
 * the bitmap those vertices sample.
 */
#include <gtest/gtest.h>

#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/addons/display/FlxGridOverlay.h"
#include "flixel/effects/FlxFlicker.h"
#include "flixel/effects/FlxTrail.h"
#include "flixel/ui/FlxBar.h"
#include "core/Numbers.h"
#include "flixel/util/FlxTimer.h"
#include "openfl/display/BitmapData.h"
#include "render/DrawList.h"
#include "support/TestGame.h"

TEST(Bar, ReadsItsGetterClampsAndFillsInDivisions) {
    double health = 1;
    // The getter captures health by reference, so a change shows at the next update. Over the
    // range 0 to 2, a health of 1 gives 50 percent, 5 is held at 2 and gives 100, and 0.4 gives
    // 20.
    FlxBar bar(
        0, 0, FlxBarFillDirection::RIGHT_TO_LEFT, 200, 10, [&] { return health; }, 0, 2);
    bar.createFilledBar(0xFFFF0000, 0xFF00FF00);
    EXPECT_DOUBLE_EQ(bar.percent(), 50);
    health = 5;
    bar.update(0.016);
    EXPECT_DOUBLE_EQ(bar.value(), 2);
    EXPECT_DOUBLE_EQ(bar.percent(), 100);
    health = 0.4;
    bar.update(0.016);
    EXPECT_DOUBLE_EQ(bar.percent(), 20);
    EXPECT_EQ(bar.width, 200);

    // A range from 3 to 3 has no width to divide by, so the percentage must come out as 0.
    FlxBar empty(0, 0, FlxBarFillDirection::LEFT_TO_RIGHT, 10, 10, nullptr, 3, 3);
    EXPECT_DOUBLE_EQ(empty.percent(), 0);
}

TEST(Bar, TheFillIsDrawnFromItsSide) {
    TestGame game(FlxGame::factoryOf<FlxState>());
    double v = 25;
    auto bar = std::make_shared<FlxBar>(
        0, 0, FlxBarFillDirection::RIGHT_TO_LEFT, 200, 10, [&] { return v; }, 0, 100);
    // With 1000 divisions of 0.2 pixels each, a quarter of the 200 pixels is exactly 50, so the
    // fill runs from 150 to 200.
    bar->numDivisions = 1000;
    game.state()->add(bar);
    game.step();
    const auto& canvas = FlxG::camera->canvas;
    ASSERT_EQ(canvas.vertices.size(), 8u);
    EXPECT_FLOAT_EQ(canvas.vertices[4].x, 150); // the filled quarter sits on the right
    EXPECT_FLOAT_EQ(canvas.vertices[5].x, 200);
    // Back and fill come from one image, so they go in one batch; each samples its own colour.
    EXPECT_EQ(canvas.batches.size(), 1u);
    bar->createFilledBar(0xFFFF0000, 0xFF00FF00);
    game.step();
    ASSERT_EQ(canvas.batches.size(), 1u);
    const auto& image = bar->graphic->bitmap();
    // A corner's v falls on the border between two pixel rows; adding 0.5 reads the row below it,
    // subtracting 0.5 the row above.
    auto colourAt = [&](const render::Vertex& corner, float insetV) {
        return image->getPixel32(toInt32Safe(corner.u * image->width()),
                                 toInt32Safe(corner.v * image->height() + insetV));
    };
    EXPECT_EQ(colourAt(canvas.vertices[0], 0.5f), 0xFFFF0000u);  // back, top edge
    EXPECT_EQ(colourAt(canvas.vertices[3], -0.5f), 0xFFFF0000u); // back, bottom edge
    EXPECT_EQ(colourAt(canvas.vertices[4], 0.5f), 0xFF00FF00u);  // fill, top edge
    EXPECT_EQ(colourAt(canvas.vertices[7], -0.5f), 0xFF00FF00u); // fill, bottom edge
    // The rows either side of each half's edge are that half's colour too.
    EXPECT_EQ(colourAt(canvas.vertices[3], 0.5f), 0xFFFF0000u);
    EXPECT_EQ(colourAt(canvas.vertices[4], -0.5f), 0xFF00FF00u);
}

TEST(Flicker, TogglesThenEndsVisibleAndCallsBack) {
    TestGame game(FlxGame::factoryOf<FlxState>());
    auto obj = std::make_shared<FlxObject>();
    int done = 0;
    // The object is never added to the state: stepping the game drives the flicker. Of the four
    // 0.1 second steps, the first hides the object, the second shows it and the fourth ends the
    // run, visible, with one callback.
    FlxFlicker::flicker(obj, 0.4, 0.1, true, true, [&](FlxFlicker&) { ++done; });
    EXPECT_TRUE(FlxFlicker::isFlickering(obj));
    game.step(0.1);
    EXPECT_FALSE(obj->visible);
    game.step(0.1);
    EXPECT_TRUE(obj->visible);
    game.step(0.1);
    game.step(0.1);
    EXPECT_TRUE(obj->visible);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(FlxFlicker::isFlickering(obj));

    // Not forced: the running flicker stays; a switch ends it.
    auto first = FlxFlicker::flicker(obj, 1, 0.1, false);
    EXPECT_EQ(FlxFlicker::flicker(obj, 5, 0.1, true, false), first);
    FlxG::switchState(std::make_shared<FlxState>());
    game.step(0.1);
    EXPECT_FALSE(FlxFlicker::isFlickering(obj));
}

TEST(Trail, RecordsEveryDelayUpdatesAndFades) {
    auto target = std::make_shared<FlxSprite>(0, 0);
    target->makeGraphic(10, 10);
    // Four slots, one record every second update: x is recorded at 20, 40 and 60, which leaves the
    // fourth slot hidden. Opacity starts at 0.3 and drops by 0.069 a slot, so the second has
    // 0.231.
    FlxTrail trail(target, nullptr, 4, 2, 0.3, 0.069);
    ASSERT_EQ(trail.length(), 4);
    for (int i = 1; i <= 6; ++i) {
        target->x = i * 10;
        trail.update(0.016);
    }
    // Records at updates 2, 4 and 6: newest first.
    auto m = trail.members;
    EXPECT_TRUE(m[0]->visible);
    EXPECT_EQ(m[0]->x, 60);
    EXPECT_EQ(m[2]->x, 20);
    EXPECT_FALSE(m[3]->visible);
    EXPECT_DOUBLE_EQ(static_cast<double>(m[0]->alpha), 0.3);
    EXPECT_NEAR(static_cast<double>(m[1]->alpha), 0.231, 1e-9);
}

TEST(GridOverlay, AlternatesColoursByCellAndRow) {
    auto grid = FlxGridOverlay::create(10, 10, 40, 20, true, 0xFF111111, 0xFF222222);
    auto bmp = grid->graphic->bitmap();
    EXPECT_EQ(grid->width, 40);
    EXPECT_EQ(bmp->getPixel32(0, 0), 0xFF111111u);
    EXPECT_EQ(bmp->getPixel32(10, 0), 0xFF222222u);
    EXPECT_EQ(bmp->getPixel32(0, 10), 0xFF222222u);
    // Without alternation the second row starts with the first colour again, which gives vertical
    // stripes.
    auto plain = FlxGridOverlay::create(10, 10, 40, 20, false, 0xFF111111, 0xFF222222);
    EXPECT_EQ(plain->graphic->bitmap()->getPixel32(0, 10), 0xFF111111u);

    auto spr = std::make_shared<FlxSprite>();
    spr->makeGraphic(20, 20, 0xFF0000FF);
    auto original = spr->graphic;
    FlxGridOverlay::overlay(spr, 10, 10, -1, -1, true, 0x80FFFFFF, 0x80000000);
    EXPECT_NE(spr->graphic, original);
    EXPECT_EQ(original->bitmap()->getPixel32(0, 0), 0xFF0000FFu); // the shared graphic is untouched
    // Half-opaque white over opaque blue keeps full alpha and lifts red from 0 to about 128; the
    // bound of 100 leaves room for rounding.
    const uint32_t p = spr->graphic->bitmap()->getPixel32(0, 0);
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_GT((p >> 16) & 0xFF, 100u);
}
