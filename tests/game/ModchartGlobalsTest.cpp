/*
 * Plays short generated charts on the real play screen while a Lua script written by the test is
 * attached, and checks what passes between the two. The screen writes globals for the script and
 * reads some of them back, and it calls the script's hooks as the song runs. Each test starts the
 * screen first, then attaches its script, then steps the game frame by frame and reads the
 * script's globals through the host. The host sits in the static PlayState::luaModchart, so it has
 * to be closed and cleared after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "Character.h"
#include "Conductor.h"
#include "HealthIcon.h"
#include "ModchartState.h"
#include "PlayScreenSlot.h"
#include "Settings.h"
#include "Song.h"
#include "WiggleEffect.h"
#include "engine/TempFolder.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/input/FlxKey.h"
#include "flixel/text/FlxText.h"
#include "flixel/ui/FlxBar.h"
#include "support/Chart.h"

namespace {

using test::chart;
using test::section;

// The real play screen with a script of the test's own in place of the song's.
class ModchartGlobals : public PlayScreenSlot {
protected:
    // The host is closed and released before the base class takes the screen down. The pointer is
    // static, so without the reset it would carry this test's script into the next one.
    void TearDown() override {
        ModchartState::die();
        PlayState::luaModchart = nullptr;
        PlayScreenSlot::TearDown();
    }
    // The stream is a temporary, closed at the end of its statement, so the whole script is on
    // disk before the path is returned. The file name is fixed, and a second call in one test
    // replaces the first script.
    std::string write(const std::string& script) {
        const std::string path = folder / "modchart.lua";
        std::ofstream(path, std::ios::binary) << script;
        return path;
    }
    // The script runs from the song's start, as the song's own would from the music on.
    void attach(PlayState& ps, const std::string& script) {
        // Building the host runs the script's top level at once, so whatever the script should see
        // must be set on the screen before this call.
        PlayState::luaModchart = std::make_shared<ModchartState>(write(script));
        ps.executeModchart = true;
    }
    // Gives up after 600 frames, ten seconds of game time, so a song that never starts fails
    // instead of hanging. The ASSERT leaves only this helper; the calling test goes on after it.
    void playToStart(PlayState& ps) {
        for (int i = 0; i < 600 && !ps.songStarted; ++i)
            game->step(1.0 / 60);
        ASSERT_TRUE(ps.songStarted);
    }
    ModchartState& host() { return *PlayState::luaModchart; }
    // A missing global, or one that is no number, reads as -12345, which none of the expected
    // values equals, so it shows up as a failed comparison rather than as a plausible 0.
    double number(const std::string& name) { return host().getVar(name, "").number().value_or(-12345); }
    std::string text(const std::string& name) {
        auto v = host().getVar(name, "");
        return v.string() ? *v.string() : "<none>";
    }

    TempFolder folder;
};

// The settings and the difficulty are set before the screen starts, the HUD angle after it but
// before the script is attached. The probe hook then collects the names that did not arrive as
// numbers; the strum defaults must be whole numbers as well.
TEST_F(ModchartGlobals, TheStartGlobalsAreNumbersWithTheScreensValuesAndTheTopLevelSeesNone) {
    FlxG::save.set("scrollSpeed", 2.5);
    FlxG::save.set("downscroll", true);
    PlayState::storyDifficulty = 2;
    auto ps = startWith(chart({section(false)}));
    ASSERT_TRUE(ps);
    ps->camHUD->angle = 3;
    attach(*ps, R"(
        topLevelBpm = bpm == nil and 1 or 0
        function probe()
            local names = {"difficulty", "bpm", "scrollspeed", "fpsCap", "downscroll", "flashing",
                           "distractions", "curStep", "curBeat", "crochet", "safeZoneOffset", "hudZoom",
                           "cameraZoom", "cameraAngle", "camHudAngle", "followXOffset", "followYOffset",
                           "showOnlyStrums", "strumLine1Visible", "strumLine2Visible", "screenWidth",
                           "screenHeight", "windowWidth", "windowHeight", "hudWidth", "hudHeight", "mustHit",
                           "strumLineY"}
            local notNumbers = {}
            for _, n in ipairs(names) do
                if type(_G[n]) ~= "number" then notNumbers[#notNumbers + 1] = n end
            end
            for i = 0, 7 do
                for _, s in ipairs({"X", "Y", "Angle"}) do
                    local n = "defaultStrum" .. i .. s
                    if type(_G[n]) ~= "number" or _G[n] ~= math.floor(_G[n]) then notNumbers[#notNumbers + 1] = n end
                end
            end
            odd = table.concat(notNumbers, ",")
        end
    )");
    ModchartState& h = host();
    ASSERT_FALSE(h.closed());
    // The probe runs as a hook because the globals do not exist yet while the top level runs; it
    // could not look at them from there.
    h.executeState("probe", {});
    EXPECT_EQ(text("odd"), "");
    EXPECT_EQ(number("topLevelBpm"), 1.0) << "the script's top level runs before any global exists";
    EXPECT_EQ(number("difficulty"), 2.0);
    EXPECT_EQ(number("bpm"), Conductor::bpm);
    EXPECT_EQ(number("scrollspeed"), 2.5);
    // Switches go out as numbers too: true arrives as 1 and false as 0.
    EXPECT_EQ(number("downscroll"), 1.0);
    EXPECT_EQ(number("showOnlyStrums"), 0.0);
    EXPECT_EQ(number("strumLine2Visible"), 1.0);
    EXPECT_EQ(number("crochet"), Conductor::crochet);
    EXPECT_EQ(number("camHudAngle"), 3.0);
    EXPECT_EQ(number("hudZoom"), ps->camHUD->zoom);
    EXPECT_EQ(number("windowWidth"), number("screenWidth"));
    EXPECT_EQ(number("screenHeight"), static_cast<double>(FlxG::height));
    EXPECT_EQ(number("hudWidth"), static_cast<double>(ps->camHUD->width));
    EXPECT_EQ(number("strumLineY"), ps->strumLine->y);
    // Index 7 is the last of the strums numbered 0 to 7. Its defaults are compared with the
    // floored position, so an arrow at 735.6 would have to give 735.
    const auto& arrow = PlayState::strumLineNotes->members[7];
    EXPECT_EQ(number("defaultStrum7X"), std::floor(arrow->x));
    EXPECT_EQ(number("defaultStrum7Y"), std::floor(arrow->y));
    EXPECT_TRUE(game->logged("Adding strum7"));
    EXPECT_TRUE(game->alerts().empty());
}

// The script counts its own update calls and acts on the first and third, so the values read back
// can be tied to exact frames. Frame 1 hides things and turns the cameras, frame 3 reverses part
// of that with values of other types.
TEST_F(ModchartGlobals, TheScreenWritesItsValuesEachFrameAndTakesTheScriptsBack) {
    auto ps = startWith(chart({section(false), section(true)}));
    attach(*ps, R"(
        frames = 0
        function update(elapsed)
            frames = frames + 1
            seenBeat, seenPos = curBeat, songPos
            if frames == 1 then
                showOnlyStrums = true
                strumLine1Visible = 0
                camHudAngle = 15
                cameraAngle = {45}
                setHudAngle(99)
            elseif frames == 3 then
                showOnlyStrums = 0
                strumLine1Visible = 0.5
                strumLine2Visible = "yes"
                camHudAngle = "7.5"
                cameraAngle = 10
            end
        end
    )");
    auto wiggle = std::make_shared<WiggleEffect>();
    // The wiggle is put straight into the host's map, without the script creating it, to show that
    // the screen advances whatever is stored there.
    host().luaWiggles["w"] = wiggle;
    playToStart(*ps);
    // The first update call comes with this step; the count of 1 shows that none was made up to
    // the moment the song started.
    game->step(1.0 / 60);
    EXPECT_EQ(number("frames"), 1.0);
    EXPECT_EQ(ps->camHUD->angle, 15) << "the global wins over an angle a callback gave";
    EXPECT_EQ(ps->camNotes->angle, 15);
    EXPECT_EQ(ps->camSustains->angle, 15);
    EXPECT_EQ(FlxG::camera->angle, 0) << "a table reads as none";
    for (FlxBasic* piece :
         {static_cast<FlxBasic*>(ps->healthBarBG.get()), static_cast<FlxBasic*>(ps->healthBar.get()),
          static_cast<FlxBasic*>(ps->iconP1.get()), static_cast<FlxBasic*>(ps->iconP2.get()),
          static_cast<FlxBasic*>(ps->brylEngineWatermark.get()), static_cast<FlxBasic*>(ps->scoreTxt.get())})
        EXPECT_FALSE(piece->visible);
    // strumLine1Visible = 0 hides the first four entries of strumLineNotes, while the player's
    // four stay visible because strumLine2Visible has not been touched yet.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE((*PlayState::strumLineNotes)[i]->visible);
        EXPECT_TRUE((*PlayState::playerStrums)[i]->visible);
    }
    EXPECT_GT(static_cast<double>(wiggle->shader.uTime), 0.0);
    EXPECT_TRUE(game->logged("wiggle le gaming"));
    // Frame 2 changes nothing in the script; frame 3 sets the second group of values.
    game->step(1.0 / 60);
    game->step(1.0 / 60);
    EXPECT_EQ(number("frames"), 3.0);
    // showOnlyStrums was set with a boolean and is cleared here with the number 0; both kinds are
    // understood.
    EXPECT_TRUE(ps->scoreTxt->visible);
    EXPECT_TRUE(ps->healthBar->visible);
    EXPECT_FALSE((*PlayState::strumLineNotes)[0]->visible) << "0.5 has a whole part of 0";
    EXPECT_FALSE((*PlayState::playerStrums)[0]->visible) << "only the text \"true\" is set";
    // The script gave the text "7.5", which is turned into a number on the way back.
    EXPECT_EQ(ps->camHUD->angle, 7.5);
    EXPECT_EQ(FlxG::camera->angle, 10);
    const double beat = number("seenBeat");
    EXPECT_NE(beat, std::floor(beat)) << "curBeat is fractional from the first frame";
    // No frame has run since the script stored songPos, so both sides must be the same value
    // exactly.
    EXPECT_EQ(number("seenPos"), Conductor::songPosition);
}

// The hooks write their names into one trace text, and the order is then read from the positions
// in it. Hooks that run each frame are recorded once through first(), since otherwise they would
// flood the trace.
TEST_F(ModchartGlobals, TheHooksComeInTheirFixedOrderOverAPlayedChart) {
    FlxG::save.set("ghost", true);
    // At 100 beats a minute: a section is 2400 ms. The opponent sings at 600 ms; the player's chord at 3000
    // is pressed, the note at 4200 goes by.
    auto ps = startWith(
        chart({section(false, {{600, 2, 0}}), section(true, {{3000, 0, 0}, {3000, 3, 0}, {4200, 1, 0}})}));
    attach(*ps, R"(
        trace = ""
        local once = {}
        local function add(s) trace = trace .. s .. "," end
        local function first(s) if not once[s] then once[s] = true add(s) end end
        function update(e) first("update") end
        function beatHit(b) add("beat" .. b) end
        function stepHit(s) if s % 4 == 0 then add("step" .. s) end; stepSeen = curStep end
        function playerTwoTurn() first("turn2") end
        function playerOneTurn() first("turn1"); mustHitSeen = mustHit end
        function playerTwoSing(lane, pos) add("sing2:" .. lane) end
        function playerOneSing(lane, pos) add("sing1:" .. lane) end
        function playerOneMiss(lane, pos) add("miss1:" .. lane) end
        function keyPressed(d) add("press:" .. d) end
        function keyReleased(d) add("release:" .. d) end
    )");
    playToStart(*ps);
    // Stops at the last frame before 3000 ms, so the next step is the one that crosses the chord's
    // time.
    while (Conductor::songPosition + 1000.0 / 60 < 3000)
        game->step(1.0 / 60);
    // Turns a song position into the clock time of the key event: with the song at 2990 and the
    // last frame at clock 5000, the keys go down at 5010, exactly on the chord.
    const double at = ps->lastFrameClock + (3000 - Conductor::songPosition);
    game->keyDown(FlxKey::LEFT, at);
    game->keyDown(FlxKey::RIGHT, at);
    game->step(1.0 / 60);
    // The keys are released only after a full step, so one input pass sees them held before the
    // next sees them let go.
    game->keyUp(FlxKey::LEFT, game->nowMs());
    game->keyUp(FlxKey::RIGHT, game->nowMs());
    game->step(1.0 / 60);
    // Runs half a second past the note at 4200, which leaves time for it to be counted as missed.
    while (Conductor::songPosition < 4700)
        game->step(1.0 / 60);
    const std::string t = text("trace");
    // The comma closes the name, so a search for "beat1" does not stop at "beat10". An absent
    // entry gives npos, the largest value, and therefore fails on the left of EXPECT_LT.
    auto at_ = [&t](const std::string& s) { return t.find(s + ","); };
    ASSERT_NE(at_("update"), std::string::npos) << t;
    // A beat lasts 600 ms at this tempo and a step 150 ms, so beat 1 and step 4 fall on the same
    // moment and only the call order separates them.
    EXPECT_NE(t.find("beat1,step4,"), std::string::npos) << "beatHit comes before the step's stepHit: " << t;
    // A press is judged as its key event comes in; the frame's input pass then names the lanes.
    EXPECT_NE(t.find("sing1:0,sing1:3,"), std::string::npos) << t;
    EXPECT_NE(t.find("press:left,press:right,"), std::string::npos) << t;
    EXPECT_NE(t.find("release:left,release:right,"), std::string::npos) << t;
    EXPECT_LT(at_("turn2"), at_("sing2:2")) << t;
    EXPECT_LT(at_("sing2:2"), at_("turn1")) << t;
    EXPECT_LT(at_("turn1"), at_("sing1:0")) << t;
    EXPECT_LT(at_("sing1:3"), at_("press:left")) << t;
    EXPECT_LT(at_("release:right"), at_("miss1:1")) << t;
    EXPECT_EQ(number("mustHitSeen"), 1.0);
    EXPECT_EQ(number("stepSeen"), static_cast<double>(ps->curStep));
    EXPECT_TRUE(game->alerts().empty());
}

// The functions on _G raise an error for each key that does not exist yet. update is defined
// before they are installed, as its own definition would be refused afterwards.
TEST_F(ModchartGlobals, AStrictGlobalsScriptRefusingEveryWriteAndReadNeverEndsTheGame) {
    auto ps = startWith(chart({section(false), section(true)}));
    attach(*ps, R"(
        function update() end
        setmetatable(_G, {__newindex = function(_, k) error("no new global " .. k) end,
                          __index = function(_, k) error("no global " .. k) end})
    )");
    // Checked before any frame has run: the start globals were already refused by then, and the
    // host stayed open.
    EXPECT_FALSE(host().closed());
    EXPECT_TRUE(game->logged("Writing the script global difficulty failed"));
    playToStart(*ps);
    game->stepFor(0.5);
    EXPECT_FALSE(host().closed());
    EXPECT_TRUE(game->logged("Reading the script global cameraAngle failed"));
    // A failed read counts as no value, so the camera keeps its angle and the health bar stays
    // visible.
    EXPECT_EQ(ps->camHUD->angle, 0.0);
    EXPECT_TRUE(ps->healthBar->visible);
    EXPECT_TRUE(game->alerts().empty());
}

// Both sections belong to the opponent, so playerTwoTurn is the hook that is called all the way
// through.
TEST_F(ModchartGlobals, TheFollowOffsetsMoveTheCameraTargetAndRunTheTurnHookEachFrame) {
    auto ps = startWith(chart({section(false), section(false)}));
    attach(*ps, R"(
        turns = 0
        -- The start globals come after the top level, so the offset is set from the first hook.
        function start() followXOffset = 40 end
        function playerTwoTurn() turns = turns + 1 end
    )");
    // The hook is called by hand, after the start globals were written, so the offset of 40 is not
    // overwritten by them.
    host().executeState("start", {});
    playToStart(*ps);
    const double before = number("turns");
    game->stepFor(0.25);
    // A quarter of a second is 15 frames at 60 a second; asking for 14 allows one frame of
    // rounding.
    EXPECT_GE(number("turns") - before, 14.0) << "the target never equals the offset one";
    // The target is the opponent's middle plus the usual 150, with the script's 40 added on top.
    EXPECT_EQ(ps->camFollow->x, PlayState::dad->getMidpoint().x + 150 + 40);
}

} // namespace
