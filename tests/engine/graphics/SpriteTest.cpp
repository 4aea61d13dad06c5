/*
 * Checks the sprite in two layers: first the plain numbers (scale, hitbox, offset, clamped alpha,
 * access by name), then the four corners that buildQuad works out for a camera. The quad tests set
 * up a camera and a sprite, call buildQuad and compare positions, texture coordinates and tint
 * with values worked out by hand. A false return means there is nothing to draw. The last tests
 * cover images going away, through disposal or through destroy followed by a cache sweep, and need
 * no window.
 */
#include <gtest/gtest.h>

#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"

namespace {

// The size and the position (10, 20) are built into the expected numbers of the tests below, so a
// change here means working those out again.
std::shared_ptr<FlxSprite> frame100x50() {
    auto s = std::make_shared<FlxSprite>(10, 20);
    s->makeGraphic(100, 50, 0xFFFFFFFF);
    return s;
}

} // namespace

TEST(Sprite, SizingTableOnAHundredByFiftyFrame) {
    // A zero side takes the scale of the other one: width 200 over 100 gives 2 for both axes. The
    // offset is half of frame minus hitbox, so (100 - 200) / 2 = -50 and (50 - 100) / 2 = -25.
    struct Case {
        double w, h;
        FlxPoint scale;
        double hitW, hitH;
        FlxPoint offset;
    };
    const Case cases[] = {
        {200, 0, {2, 2}, 200, 100, {-50, -25}},
        {0, 25, {0.5, 0.5}, 50, 25, {25, 12.5}},
        {50, 100, {0.5, 2}, 50, 100, {25, -25}},
        {100, 50, {1, 1}, 100, 50, {0, 0}},
    };
    for (const auto& c : cases) {
        auto s = frame100x50();
        s->setGraphicSize(c.w, c.h);
        EXPECT_EQ(s->scale, c.scale) << c.w << "x" << c.h;
        // setGraphicSize leaves the hitbox alone.
        EXPECT_EQ(s->width, 100);
        EXPECT_EQ(s->height, 50);
        s->updateHitbox();
        EXPECT_EQ(s->width, c.hitW) << c.w << "x" << c.h;
        EXPECT_EQ(s->height, c.hitH) << c.w << "x" << c.h;
        EXPECT_EQ(s->offset, c.offset) << c.w << "x" << c.h;
        EXPECT_EQ(s->origin, FlxPoint(50, 25));
        // Clears what updateHitbox stored, so that centerOffsets has to work the same offset out
        // by itself.
        s->offset.set(0, 0);
        s->centerOffsets();
        EXPECT_EQ(s->offset, c.offset) << c.w << "x" << c.h;
        EXPECT_EQ(s->x, 10);
        // With true the position moves by the offset as well: in the first row x goes from 10 to
        // 10 - 50 = -40. The call without it left x alone.
        s->centerOffsets(true);
        EXPECT_EQ(s->x, 10 + c.offset.x);
        EXPECT_EQ(s->y, 20 + c.offset.y);
    }
    // With both sides zero there is no size to derive a scale from, so the scale stays at 1.
    auto s = frame100x50();
    s->setGraphicSize(0, 0);
    EXPECT_EQ(s->scale, FlxPoint(1, 1));
}

TEST(Sprite, RepeatedSizingWithTruncatedWidthsIsStable) {
    auto s = frame100x50();
    s->setGraphicSize(static_cast<int>(s->width * 0.7));
    s->updateHitbox();
    const double first = s->width;
    // Asks for the width the sprite already has. The scale has to come from the frame's 100 pixels
    // and not from the current hitbox, and the hitbox must not land a fraction below a whole
    // number, or the cast would shave off a pixel on each round.
    s->setGraphicSize(static_cast<int>(s->width));
    s->updateHitbox();
    EXPECT_EQ(s->width, first);
}

TEST(Sprite, AlphaIsClampedSoSevenStepsReachExactlyZero) {
    FlxSprite s;
    // Seven steps of 0.15 add up to 1.05, so the last one would end near -0.05. The clamp on each
    // write turns that into exactly 0, which lets callers compare with zero.
    for (int i = 0; i < 7; ++i)
        s.alpha -= 0.15;
    EXPECT_EQ(static_cast<double>(s.alpha), 0.0);
    s.alpha = 3;
    EXPECT_EQ(static_cast<double>(s.alpha), 1.0);
    // Writing by name goes through the same clamp as the direct write.
    EXPECT_TRUE(s.setNumber("alpha", -2));
    EXPECT_EQ(s.getNumber("alpha"), 0.0);
}

TEST(Sprite, NamedPropertiesAndOperations) {
    auto s = frame100x50();
    EXPECT_TRUE(s->set("flipX", ScriptValue(true)));
    EXPECT_TRUE(s->flipX);
    EXPECT_TRUE(s->setNumber("scale.x", 3));
    // Script numbers are doubles, which hold every 32-bit colour exactly; the set top bit must not
    // turn the value negative on the way in.
    EXPECT_TRUE(s->setNumber("color", static_cast<double>(0xFF123456u)));
    EXPECT_EQ(s->color, 0xFF123456u);
    std::string error;
    // Only the width is passed, so the height falls back to its default and follows the width: 50
    // / 100 = 0.5 on both axes.
    s->call("setGraphicSize", {ScriptValue(50.0)}, &error);
    EXPECT_EQ(s->scale, FlxPoint(0.5, 0.5));
    s->call("updateHitbox", {}, &error);
    EXPECT_EQ(s->width, 50);
    EXPECT_TRUE(error.empty());
}

TEST(Sprite, FlipLeavesTheHitboxAndScreenCenterUsesIt) {
    FlxG::width = 1280;
    FlxG::height = 720;
    auto s = frame100x50();
    s->flipX = true;
    EXPECT_EQ(s->width, 100);
    s->screenCenter();
    // Centred by the hitbox: (1280 - 100) / 2 = 590 and (720 - 50) / 2 = 335.
    EXPECT_EQ(s->x, 590);
    EXPECT_EQ(s->y, 335);
    s->x = 0;
    s->screenCenter(FlxAxes::Y);
    EXPECT_EQ(s->x, 0);
    // Only y was centred again, so the middle is 0 + 50 across and 335 + 25 = 360 down.
    EXPECT_EQ(s->getGraphicMidpoint(), FlxPoint(50, 360));
}

TEST(SpriteQuad, PositionOffsetScrollAndZoomAboutTheCentre) {
    FlxCamera cam(0, 0, 200, 100, 2);
    cam.scroll.set(10, 0);
    auto s = frame100x50();
    s->x = 50, s->y = 25;
    s->offset.set(5, 0);
    // Corners run clockwise from the frame's top left: q[0] top left, q[1] top right, q[2] bottom
    // right. Flipping and turning move the positions, not this order.
    render::Vertex q[4];
    ASSERT_TRUE(s->buildQuad(cam, q));
    // world x 45 - scroll 10 = 35 → (35 - 100) * 2 + 100 = -30
    EXPECT_FLOAT_EQ(q[0].x, -30);
    EXPECT_FLOAT_EQ(q[0].y, 0);
    // The frame is 100 * 2 = 200 wide on screen, so the right edge is -30 + 200 = 170. Vertically
    // (25 - 50) * 2 + 50 = 0, and 50 * 2 = 100 further down is the bottom.
    EXPECT_FLOAT_EQ(q[2].x, 170);
    EXPECT_FLOAT_EQ(q[2].y, 100);
    s->scrollFactor.set(0, 0);
    ASSERT_TRUE(s->buildQuad(cam, q));
    // With a zero scroll factor the camera's scroll of 10 drops out: (45 - 100) * 2 + 100 = -10.
    EXPECT_FLOAT_EQ(q[0].x, -10);
}

TEST(SpriteQuad, ClipRectCutsInFramePixels) {
    FlxCamera cam(0, 0, 400, 400, 1);
    auto s = frame100x50();
    s->x = 0, s->y = 0;
    s->scale.set(2, 2); // origin stays at the frame centre (50, 25)
    s->clipRect = FlxRect(0, 0, 50, 50);
    render::Vertex q[4];
    ASSERT_TRUE(s->buildQuad(cam, q));
    // Frame x 0..50 scaled about origin x 50: -50..50.
    EXPECT_FLOAT_EQ(q[0].x, -50);
    EXPECT_FLOAT_EQ(q[1].x, 50);
    // The cut moves the texture edge along with the corner: 50 of 100 frame pixels is 0.5. The
    // clip is as tall as the frame, so v still reaches 1.
    EXPECT_FLOAT_EQ(q[1].u, 0.5f);
    EXPECT_FLOAT_EQ(q[2].v, 1.0f);
    // This clip starts at x 200, beyond the 100 pixel frame, so no part of the frame is left.
    s->clipRect = FlxRect(200, 0, 10, 10);
    EXPECT_FALSE(s->buildQuad(cam, q));
}

TEST(SpriteQuad, FlipAngleAndTintShowInTheCorners) {
    FlxCamera cam(0, 0, 400, 400, 1);
    auto s = frame100x50();
    s->x = 100, s->y = 100;
    s->flipX = true;
    s->color = 0x00FF8000; // the top byte is ignored
    s->alpha = 0.5;
    render::Vertex q[4];
    ASSERT_TRUE(s->buildQuad(cam, q));
    // Flipped: the texture's left edge is drawn on the right.
    EXPECT_FLOAT_EQ(q[0].u, 0);
    EXPECT_FLOAT_EQ(q[0].x, 200);
    // The tint is each colour byte over 255 (0x80 gives 0.502) and is not multiplied by alpha,
    // which travels separately in ma.
    EXPECT_FLOAT_EQ(q[0].mr, 1);
    EXPECT_NEAR(q[0].mg, 0.502, 0.001);
    EXPECT_FLOAT_EQ(q[0].mb, 0);
    EXPECT_FLOAT_EQ(q[0].ma, 0.5);
    s->flipX = false;
    s->angle = 90;
    ASSERT_TRUE(s->buildQuad(cam, q));
    // Turned about the centre (150, 125): the top-left goes to the top-right.
    EXPECT_NEAR(q[0].x, 175, 1e-4);
    // From the centre the corner is at (-50, -25). A clockwise quarter turn with y pointing down
    // makes that (25, -50), which is (175, 75).
    EXPECT_NEAR(q[0].y, 75, 1e-4);
}

TEST(SpriteQuad, AColourTransformScalesTheTintAndAddsItsOffsetsOnItsSpriteOnly) {
    FlxCamera cam(0, 0, 400, 400, 1);
    auto plain = frame100x50(), tinted = frame100x50();
    tinted->color = 0xFF808080;
    ColorTransform& t = tinted->editColorTransform();
    t.redMultiplier = 0.5f, t.alphaMultiplier = 0.25f, t.greenOffset = 40, t.alphaOffset = -10;
    render::Vertex q[4];
    ASSERT_TRUE(tinted->buildQuad(cam, q));
    // Multipliers combine with the tint, here 0.502 * 0.5 = 0.251 for red, while the offsets below
    // arrive in the vertex unscaled.
    EXPECT_NEAR(q[0].mr, 0.502 * 0.5, 0.001);
    EXPECT_NEAR(q[0].mg, 0.502, 0.001);
    EXPECT_FLOAT_EQ(q[0].ma, 0.25f);
    EXPECT_FLOAT_EQ(q[0].og, 40);
    EXPECT_FLOAT_EQ(q[0].oa, -10);
    // Built after the other sprite's transform was edited: had the edit landed in a shared
    // default, it would show up here.
    ASSERT_TRUE(plain->buildQuad(cam, q));
    EXPECT_FLOAT_EQ(q[0].mr, 1);
    EXPECT_FLOAT_EQ(q[0].ma, 1);
    EXPECT_FLOAT_EQ(q[0].og, 0);
    EXPECT_FLOAT_EQ(plain->colorTransform().alphaMultiplier, 1) << "the others read the identity";
}

TEST(SpriteQuad, TrimmedFramesDrawInsideTheirSourceBox) {
    FlxCamera cam(0, 0, 400, 400, 1);
    FlxSprite s(100, 100);
    s.setFrames(FlxAtlasFrames::fromSparrow("tests/fixtures/graphics/atlas.png",
                                            "tests/fixtures/graphics/atlas.xml"));
    render::Vertex q[4];
    ASSERT_TRUE(s.buildQuad(cam, q));
    // The first frame is 10×20 pixels, trimmed from a larger box at (3, 4), so the quad covers
    // 103..113 by 104..124 and not the sprite's corner at 100.
    EXPECT_FLOAT_EQ(q[0].x, 103);
    EXPECT_FLOAT_EQ(q[0].y, 104);
    EXPECT_FLOAT_EQ(q[2].x, 113);
    EXPECT_FLOAT_EQ(q[2].y, 124);
    s.flipX = true; // mirrored inside the 16-wide box: 16 - 13 = 3 .. 16 - 3 = 13
    ASSERT_TRUE(s.buildQuad(cam, q));
    EXPECT_FLOAT_EQ(q[0].x, 113);
    EXPECT_FLOAT_EQ(q[1].x, 103);
}

TEST(SpriteQuad, OffCameraDrawsNothing) {
    FlxCamera cam(0, 0, 100, 100, 1);
    auto s = frame100x50();
    s->x = 150;
    render::Vertex q[4];
    EXPECT_FALSE(s->buildQuad(cam, q));
}

TEST(SpriteQuad, TheQuickOffCameraTestKeepsWhatRotationScaleOffsetAndZoomBringIn) {
    // A 100×50 frame pivots about its centre (50, 25); the camera is 200×100.
    struct Case {
        const char* what;
        double x, y, angle, scale, offsetX, zoom;
        bool drawn;
    };
    // At 45 degrees the frame reaches (50 + 25) * 0.7071 = 53.03 either side of its centre. From x
    // -101 the centre is at -51, so a corner gets to 2.03; from -104 it stops at -0.97. Zoom 0.5
    // widens the view to world x -100..300, which takes in 250. The quarter turn makes the half
    // height 50, so from a centre at y 145 the top is at 95, inside the 100 high camera.
    const Case cases[] = {
        {"a turned corner pokes in on the left", -101, 25, 45, 1, 0, 1, true},
        {"the same place upright is out", -101, 25, 0, 1, 0, 1, false},
        {"turned, but the corner stops short", -104, 25, 45, 1, 0, 1, false},
        {"scaled up it reaches in", -110, 25, 0, 2, 0, 1, true},
        {"a negative scale reaches as far", -110, 25, 0, -2, 0, 1, true},
        {"scaled down it stays out", -80, 25, 0, 0.5, 0, 1, false},
        {"an offset moves it in", -101, 25, 0, 1, -5, 1, true},
        {"zoomed out the camera sees further", 250, 25, 0, 1, 0, 0.5, true},
        {"at zoom 1 the same place is out", 250, 25, 0, 1, 0, 1, false},
        {"a quarter turn reaches up from below", 0, 120, 90, 1, 0, 1, true},
        {"upright below is out", 0, 120, 0, 1, 0, 1, false},
    };
    for (const auto& c : cases) {
        FlxCamera cam(0, 0, 200, 100, c.zoom);
        auto s = frame100x50();
        s->x = c.x, s->y = c.y;
        s->angle = c.angle;
        s->scale.set(c.scale, c.scale);
        s->offset.set(c.offsetX, 0);
        render::Vertex q[4];
        EXPECT_EQ(s->buildQuad(cam, q), c.drawn) << c.what;
    }
}

TEST(SpriteDraw, ADisposedImageDrawsNothing) {
    auto cam = std::make_shared<FlxCamera>(0, 0, 200, 100, 1);
    auto s = std::make_shared<FlxSprite>();
    s->makeGraphic(20, 20, 0xFFFF0000, true);
    s->cameras = {cam};
    // Shows that the sprite does reach the canvas while its image is alive; otherwise the empty
    // canvas at the end would prove nothing.
    s->draw();
    EXPECT_EQ(cam->canvas.vertices.size(), 4u);
    cam->canvas.clear();
    s->graphic->bitmap()->dispose();
    s->draw();
    EXPECT_TRUE(cam->canvas.empty());
}

TEST(SpriteLifetime, DestroyLetsGoOfTheImagesSoTheCacheCanDropThem) {
    auto plain = std::make_shared<FlxSprite>();
    plain->loadGraphic("tests/fixtures/graphics/atlas.png");
    auto animated = std::make_shared<FlxSprite>();
    animated->setFrames(FlxAtlasFrames::fromSparrow("tests/fixtures/graphics/atlas.png",
                                                    "tests/fixtures/graphics/atlas.xml"));
    animated->animation.addByPrefix("run", "run");
    animated->animation.play("run");
    // Weak pointers, because a shared one held by the test would itself keep the images in use.
    std::weak_ptr<FlxGraphic> image = plain->graphic;
    std::weak_ptr<FlxAtlasFrames> atlas = animated->frames;

    plain->destroy();
    animated->destroy();
    // Comes after both destroy calls, as both sprites use the same image file and one remaining
    // holder would keep it cached.
    FlxG::bitmap.clearUnused();
    // The sprites are still held here, but their images are gone.
    EXPECT_TRUE(image.expired());
    EXPECT_TRUE(atlas.expired());
    EXPECT_FALSE(FlxG::bitmap.checkCache("tests/fixtures/graphics/atlas.png"));
    EXPECT_EQ(animated->animation.curAnim, nullptr);
    render::Vertex q[4];
    FlxCamera cam(0, 0, 200, 100, 1);
    EXPECT_FALSE(plain->buildQuad(cam, q));
}
