/*
 * Checks how mouse events from the backend become screen positions, world positions, button
 * states, wheel counts and hit tests in FlxG::mouse. Events are injected into the backend and take
 * effect on the following game->step(), so each check comes after a step. The main camera is
 * global, and its scroll and zoom shape the world positions and the hit tests.
 */
#include <gtest/gtest.h>

#include "engine/input/InputTestSupport.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxObject.h"
#include "support/TestGame.h"

namespace {

using namespace inputtest;
using backend::EventType;

struct Blank : FlxState {};

struct Mouse : ::testing::Test {
    std::unique_ptr<TestGame> game = std::make_unique<TestGame>(FlxGame::factoryOf<Blank>());
    void at(int wx, int wy) {
        game->backend().injectNow(mouse(EventType::MouseMove, wx, wy));
        game->step();
    }
};

TEST_F(Mouse, WindowPixelsMapThroughTheLetterboxAndTheMainCamera) {
    struct Case {
        const char* name;
        int windowW, windowH;
        double zoom, scrollX, scrollY;
        int mouseX, mouseY;
        int screenX, screenY, worldX, worldY;
    };
    // The game area is 1280x720, fitted and centred in the window. At 1920x720 the scale stays 1
    // and each side bar is 320 wide, so 420 becomes 100. Zoom works about the centre: (700 - 640)
    // / 2 + 640 + 10 = 680. Flooring differs from truncation below zero: 100 - 1000.5 = -900.5
    // gives -901.
    const Case cases[] = {
        {"same size", 1280, 720, 1, 0, 0, 100, 50, 100, 50, 100, 50},
        {"scaled up 1.5", 1920, 1080, 1, 0, 0, 150, 75, 100, 50, 100, 50},
        {"pillarboxed", 1920, 720, 1, 0, 0, 420, 50, 100, 50, 100, 50},
        {"scrolled", 1280, 720, 1, 30, -20, 100, 50, 100, 50, 130, 30},
        {"zoomed about the centre", 1280, 720, 2, 10, 20, 700, 400, 700, 400, 680, 400},
        {"fractions floor", 1280, 720, 2, 0, 0, 701, 401, 701, 401, 670, 380},
        {"left of the camera centre floors down", 1280, 720, 2, 0, 0, 639, 359, 639, 359, 639, 359},
        {"negative world positions floor too", 1280, 720, 1, -1000.5, 0, 100, 50, 100, 50, -901, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game->backend().resize(c.windowW, c.windowH);
        FlxG::camera->zoom = c.zoom;
        FlxG::camera->scroll = {c.scrollX, c.scrollY};
        at(c.mouseX, c.mouseY);
        EXPECT_EQ(FlxG::mouse.screenX, c.screenX);
        EXPECT_EQ(FlxG::mouse.screenY, c.screenY);
        EXPECT_EQ(FlxG::mouse.x, c.worldX);
        EXPECT_EQ(FlxG::mouse.y, c.worldY);
    }
}

TEST_F(Mouse, ButtonsChangeOncePerFrameAndTheWheelCountsThisFrameOnly) {
    auto& be = game->backend();
    be.injectNow(mouse(EventType::MouseButtonDown, 10, 10, FlxMouse::LEFT));
    be.injectNow(wheel(1));
    be.injectNow(wheel(2));
    // Both wheel events land in one frame and add up, 1 + 2 = 3.
    game->step();
    EXPECT_TRUE(FlxG::mouse.justPressed());
    EXPECT_TRUE(FlxG::mouse.pressed());
    EXPECT_FALSE(FlxG::mouse.pressedRight());
    EXPECT_EQ(FlxG::mouse.wheel, 3);
    game->step();
    EXPECT_FALSE(FlxG::mouse.justPressed());
    EXPECT_TRUE(FlxG::mouse.pressed());
    EXPECT_EQ(FlxG::mouse.wheel, 0);
    be.injectNow(mouse(EventType::MouseButtonUp, 10, 10, FlxMouse::LEFT));
    be.injectNow(wheel(-1));
    game->step();
    EXPECT_TRUE(FlxG::mouse.justReleased());
    EXPECT_EQ(FlxG::mouse.wheel, -1);
}

TEST_F(Mouse, OverlapsUsesEachCameraAndTheScrollFactor) {
    // With scroll 500 a mouse at 50 stands at world x 550, which hits far exactly on its left
    // edge. A scroll factor of 0 keeps hud in place on the screen.
    FlxG::camera->scroll = {500, 0};
    FlxObject hud(0, 0, 100, 100);
    hud.scrollFactor = {0, 0};
    FlxObject world(0, 0, 100, 100);
    FlxObject far(550, 0, 100, 100);
    at(50, 50);
    EXPECT_TRUE(FlxG::mouse.overlaps(hud)) << "a HUD sprite is hit where it is drawn";
    EXPECT_FALSE(FlxG::mouse.overlaps(world)) << "scrolled away";
    EXPECT_TRUE(FlxG::mouse.overlaps(far));

    auto hudCam = std::make_shared<FlxCamera>(0, 0, 1280, 720, 2); // unscrolled, zoomed 2x about its centre
    FlxObject centre(600, 340, 80, 40);
    centre.cameras = {hudCam};
    // Through hudCam this is (645 - 640) / 2 + 640 = 642.5 and, likewise, 362.5, inside centre.
    // Through the main camera x is 645 + 500 = 1145, outside it.
    at(645, 365);
    EXPECT_TRUE(FlxG::mouse.overlaps(centre));
    EXPECT_FALSE(FlxG::mouse.overlaps(centre, FlxG::camera.get()));
}

} // namespace
