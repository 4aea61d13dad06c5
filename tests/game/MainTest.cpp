/*
 * Starts the main object on stages of several sizes and checks the zoom and game area it settles
 * on, what it builds as children, and how it answers the application's exit event and the counter
 * settings. Most tests go through start(), which sets the stage size before Main::main() runs; the
 * one that needs its own zoom builds the object by hand. Stage, FlxG and presence client are
 * shared statics.
 */
#include <gtest/gtest.h>

#include "Caching.h"
#include "DiscordClient.h"
#include "Main.h"
#include "MainSlot.h"
#include "engine/TempFolder.h"
#include "flixel/FlxG.h"
#include "lime/app/Application.h"
#include "openfl/Lib.h"
#include "openfl/utils/Assets.h"
#include "support/HeadlessScope.h"

namespace {

using MainStart = MainSlot;

TEST_F(MainStart, TheGameAreaFitsTheStageWithWholeGamePixels) {
    struct Case {
        int stageW, stageH;
        // The zoom is the smaller of width / 1280 and height / 720, and the area is the stage
        // divided by it. For 1000x720 that is 0.78125, and 720 / 0.78125 = 921.6 becomes 922.
        double zoom;
        int gameW, gameH;
    } cases[] = {
        {1280, 720, 1, 1280, 720},
        {1920, 1080, 1.5, 1280, 720},
        {1600, 720, 1, 1600, 720},
        {1000, 720, 0.78125, 1280, 922},
    };
    for (auto& c : cases) {
        Main& m = start(c.stageW, c.stageH);
        EXPECT_DOUBLE_EQ(m.zoom, c.zoom) << c.stageW << "x" << c.stageH;
        EXPECT_EQ(m.gameWidth, c.gameW) << c.stageW << "x" << c.stageH;
        EXPECT_EQ(m.gameHeight, c.gameH) << c.stageW << "x" << c.stageH;
        EXPECT_EQ(FlxG::width, c.gameW);
        EXPECT_EQ(FlxG::height, c.gameH);
        // The fixture resets once per test, so without this the next case would start beside the
        // previous main object.
        openfl::Lib::reset();
    }
}

TEST_F(MainStart, MainIsChildZeroAndTheFirstScreenIsCreatedInsideSetup) {
    Main& m = start(1280, 720);
    EXPECT_EQ(openfl::Lib::current()->getChildAt(0).get(), &m);
    EXPECT_EQ(m.getChildAt(0), m.game);
    EXPECT_NE(std::dynamic_pointer_cast<Caching>(FlxG::state()), nullptr);
    EXPECT_TRUE(FlxG::save.isBound()) << "the first screen bound the slot inside setupGame";
    EXPECT_TRUE(DiscordClient::initialized());
}

TEST_F(MainStart, TheApplicationsExitEventShutsThePresenceClientDown) {
    start(1280, 720);
    ASSERT_TRUE(DiscordClient::initialized());
    lime::Application::current().onExit.dispatch(0);
    EXPECT_FALSE(DiscordClient::initialized());
}

TEST_F(MainStart, AGivenZoomLeavesTheSizeAloneAndTheCapReadsBack) {
    openfl::Lib::stage().stageWidth = 1000;
    auto m = std::make_shared<Main>();
    // Set before addChild, since joining the stage is what starts the object; start() would leave
    // no chance for it.
    m->zoom = 2;
    openfl::Lib::current()->addChild(m);
    EXPECT_EQ(m->gameWidth, 1280);
    EXPECT_EQ(m->gameHeight, 720);
    EXPECT_EQ(m->zoom, 2);
    m->setFPSCap(144);
    EXPECT_EQ(m->getFPSCap(), 144);
    m->setFPSCap(0);
    EXPECT_EQ(m->getFPSCap(), 144) << "a cap of 0 is ignored";
}

} // namespace

namespace {

TEST_F(MainStart, TheCounterSitsAboveTheGameAndFollowsTheFpsSetting) {
    Main& m = start(1280, 720);
    ASSERT_TRUE(m.fpsCounter);
    EXPECT_EQ(m.getChildAt(1), m.fpsCounter) << "added after the game, so drawn above it";
    EXPECT_EQ(m.fpsCounter->x, 10);
    EXPECT_EQ(m.fpsCounter->y, 3);
    EXPECT_EQ(m.fpsCounter->textColor(), 0xFFFFFFu);
    EXPECT_FALSE(m.fpsCounter->visible) << "the setting \"fps\" is off on an empty slot";
    m.toggleFPS(true);
    EXPECT_TRUE(m.fpsCounter->visible);
    // The top byte, FF, is dropped: the text colour reads back as 0x9400D3.
    m.changeFPSColor(0xFF9400D3);
    EXPECT_EQ(m.fpsCounter->textColor(), 0x9400D3u);
}

} // namespace
