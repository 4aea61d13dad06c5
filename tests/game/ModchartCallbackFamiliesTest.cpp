/*
 * Runs a script beside a song that has already started and checks the callbacks for notes, the
 * window, tweens, wiggle effects and background video. play() starts the chart, steps frames until
 * the song runs and loads the script; call() then runs one of its functions, and the globals it
 * set are compared with the objects on the screen. The host is held by the fixture and not given
 * to the screen, except in the wiggle test, so hooks otherwise run just when the test calls them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "Boyfriend.h"
#include "Character.h"
#include "Conductor.h"
#include "GlobalVideo.h"
#include "ModchartState.h"
#include "Note.h"
#include "NoteGroup.h"
#include "PlayScreenSlot.h"
#include "PlayStateChangeables.h"
#include "WebmHandler.h"
#include "WiggleEffect.h"
#include "engine/TempFolder.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/tweens/FlxTween.h"
#include "lime/app/Application.h"
#include "openfl/filters/ShaderFilter.h"
#include "support/Chart.h"

namespace {

using test::chart;
using test::section;

// A script run beside a real song screen on the headless backend: the test calls its functions as hooks.
class ModchartFamilies : public PlayScreenSlot {
protected:
    // The static is cleared only if it holds this fixture's host, as the wiggle test arranges. The
    // host is shut down before the base takes away the screen its callbacks work on.
    void TearDown() override {
        if (PlayState::luaModchart == host) PlayState::luaModchart = nullptr;
        if (host) host->die();
        host.reset();
        PlayScreenSlot::TearDown();
    }

    // The script is loaded after the song has started, so its hooks see a song in progress. The
    // host goes into the fixture's member, and call() and the readers may be used only after this.
    std::shared_ptr<PlayState> play(json::Value song, const std::string& script) {
        auto ps = startWith(std::move(song));
        // Bounded at 600 frames of 1/60 s, ten seconds of game time, so a song that never starts
        // fails the check below instead of hanging the run.
        for (int i = 0; i < 600 && !ps->songStarted; ++i)
            game->step(1.0 / 60);
        EXPECT_TRUE(ps->songStarted);
        const std::string path = folder / "modchart.lua";
        // The temporary stream closes at the end of this statement, so the host reads a complete
        // file.
        std::ofstream(path, std::ios::binary) << script;
        host = std::make_shared<ModchartState>(path);
        EXPECT_FALSE(host->closed());
        return ps;
    }
    void call(const std::string& hook) { host->executeState(hook, {}); }
    // A missing or non-number global becomes NaN, which equals nothing, so an equality check on it
    // fails.
    double number(const std::string& name) { return host->getVar(name, "").number().value_or(NAN); }
    std::string text(const std::string& name) {
        auto v = host->getVar(name, "");
        return v.string() ? *v.string() : "<none>";
    }
    bool isNil(const std::string& name) { return host->getVar(name, "").isNone(); }

    TempFolder folder;
    std::shared_ptr<ModchartState> host;
};

// A chart whose notes lie far ahead of the start: all dormant when the song starts.
json::Value farChart() {
    // The sustain at 4000 gives the chart note pieces besides its five heads, and the last note at
    // 9000 is the one the tests pick out as far away.
    return chart({section(true, {{500, 0, 0}, {900, 2, 0}}), section(false, {{1200, 2, 0}}),
                  section(true, {{4000, 1, 300}}), section(true, {{9000, 3, 0}})});
}

// Indexes given to a script cover the dormant notes too. The script looks for the latest head by
// its time and does not assume that it has the highest index.
TEST_F(ModchartFamilies, EveryNoteIsARenderedNoteAndAFarOneReadsWhereThePassWouldPutIt) {
    auto ps = play(farChart(), R"(
        function probe()
            count = getRenderedNotes()
            any = anyNotes()
            local last, latest = -1, -1
            for i = 0, count - 1 do
                if not isSustain(i) and getRenderedNoteStrumtime(i) > latest then
                    last, latest = i, getRenderedNoteStrumtime(i)
                end
            end
            lastIndex, lastX, lastY = last, getRenderedNoteX(last), getRenderedNoteY(last)
            outside = getRenderedNoteY(count)
            negative = getRenderedNoteX(-1)
        end
    )");
    call("probe");
    ASSERT_EQ(number("count"), static_cast<double>(ps->notes->members.size()));
    // The chart has five heads, so a count of at least 6 needs one sustain piece or more.
    EXPECT_GE(number("count"), 6.0) << "the sustain's pieces are notes too";
    EXPECT_EQ(host->getVar("any", "").boolean(), true);
    const int last = static_cast<int>(number("lastIndex"));
    Note* note = ps->scriptNote(last);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->strumTime, 9000.0);
    // Indexes below firstAwake() are the dormant notes, so the script has read one that the note
    // pass has not reached.
    EXPECT_LT(static_cast<size_t>(last), ps->notes->firstAwake()) << "still dormant";
    const FlxSprite& strum = *PlayState::playerStrums->members[3];
    const double speed = PlayState::scrollSpeedInUse();
    // A note is 0.45 pixels per millisecond, times the scroll speed, away from its strum. With the
    // song at 0 and a speed of 1, the note at 9000 would read 0.45 * 9000 = 4050 pixels below it,
    // plus its own offset.
    EXPECT_DOUBLE_EQ(number("lastY"),
                     strum.y - 0.45 * (Conductor::songPosition - note->strumTime) * speed + note->noteYOff);
    EXPECT_DOUBLE_EQ(number("lastX"), strum.x);
    EXPECT_FALSE(note->visible) << "reading leaves a far note hidden";
    // The index equal to the count is one past the last note. Like -1 it gives nil and not an
    // error.
    EXPECT_TRUE(isNil("outside"));
    EXPECT_TRUE(isNil("negative"));
    EXPECT_TRUE(game->alerts().empty());
}

// Once a script sets a note's position, the note belongs to the script: it is shown even when its
// time is far off, and the scrolling no longer moves it.
TEST_F(ModchartFamilies, ANoteAScriptMovesIsShownWhereverItIsAndThePassLeavesIt) {
    auto ps = play(farChart(), R"(
        function take()
            for i = 0, getRenderedNotes() - 1 do
                if getRenderedNoteStrumtime(i) == 9000 then far = i end
            end
            setRenderedNotePos(300, 200, far)
            setRenderedNoteAngle(30, far)
            setRenderedNoteScale(60, 30, far)
        end
        function read() farY = getRenderedNoteY(far) end
        function missing()
            ok, message = pcall(setRenderedNotePos, 1, 2, 4000)
            setRenderedNoteAlpha(0.5, 4000)
            setRenderedNoteAngle(3, -1)
        end
    )");
    call("take");
    const int far = static_cast<int>(number("far"));
    Note* note = ps->scriptNote(far);
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->modifiedByLua);
    // Half a second of frames gives the note pass and the note's own update the chance to
    // overwrite the script's values before they are checked.
    game->stepFor(0.5);
    ASSERT_EQ(ps->scriptNote(far), note);
    EXPECT_EQ(note->x, 300.0);
    EXPECT_EQ(note->y, 200.0);
    EXPECT_EQ(note->angle, 30.0) << "the note's own update keeps a script's angle";
    // The scale callback takes the drawn size in pixels, so the check multiplies the frame size by
    // the scale and does not read the scale alone.
    EXPECT_DOUBLE_EQ(note->frameWidth * note->scale.x, 60.0) << "drawn 60 by 30, whatever its proportions";
    EXPECT_DOUBLE_EQ(note->frameHeight * note->scale.y, 30.0);
    EXPECT_TRUE(note->visible);
    EXPECT_TRUE(note->active);
    // The boundary has moved down to this note or below it, although its time of 9000 has not come
    // near.
    EXPECT_LE(ps->notes->firstAwake(), static_cast<size_t>(far)) << "walked, so updated and drawn";
    call("read");
    EXPECT_EQ(number("farY"), 200.0);

    // Here 4000 is an index far past the end, not a time. Setting the position raises an error
    // that the script catches, and its text names the index.
    call("missing");
    EXPECT_EQ(host->getVar("ok", "").boolean(), false);
    EXPECT_EQ(text("message"),
              "error! you cannot set a rendered notes position when it doesnt exist! ID: 4000");
    EXPECT_FALSE(host->closed());
    EXPECT_TRUE(game->alerts().empty());
}

// The note times 400, 500 and 600 are all different, so the script can recognise its notes by
// time, whatever index they have.
TEST_F(ModchartFamilies, NoteGettersReadTheirSideLaneAndTrail) {
    auto ps = play(chart({section(true, {{400, 2, 0}, {600, 1, 300}}), section(false, {{500, 2, 0}})}), R"(
        function probe()
            for i = 0, getRenderedNotes() - 1 do
                local t = getRenderedNoteStrumtime(i)
                if t == 400 then playerCalc, playerHit, playerType = getRenderedNoteCalcX(i), getRenderedNoteHit(i), getRenderedNoteType(i) end
                if t == 500 then opponentCalc, opponentHit = getRenderedNoteCalcX(i), getRenderedNoteHit(i) end
                if t == 600 then headIsParent = isParentSustain(i) end
                if isSustain(i) and not isParentSustain(i) then
                    firstPiece = i
                    parentY = getRenderedNoteParentY(i)
                end
            end
            scaleX, width = getRenderedNoteScaleX(0), getRenderedNoteWidth(0)
            setStrumlineY(123.5)
        end
    )");
    call("probe");
    // The two notes share lane 2 but belong to different sides: the player's is measured against
    // the player's strums, the other against index 2 of the full strum line, which is an
    // opponent's arrow.
    EXPECT_EQ(number("playerCalc"), PlayState::playerStrums->members[2]->x);
    EXPECT_EQ(number("opponentCalc"), PlayState::strumLineNotes->members[2]->x);
    EXPECT_EQ(host->getVar("playerHit", "").boolean(), true);
    EXPECT_EQ(host->getVar("opponentHit", "").boolean(), false);
    // The type is the lane: the note at 400 was charted in lane 2.
    EXPECT_EQ(number("playerType"), 2.0);
    EXPECT_EQ(host->getVar("headIsParent", "").boolean(), false) << "a plain note is its own previous note";
    Note* piece = ps->scriptNote(static_cast<int>(number("firstPiece")));
    ASSERT_TRUE(piece);
    // A sustain piece whose previous note is no sustain must directly follow the head, which is
    // how the script found it. Later pieces have another piece before them.
    EXPECT_EQ(piece->prevNote->strumTime, 600.0) << "the first piece's previous note is the head";
    EXPECT_EQ(number("parentY"), piece->prevNote->y);
    EXPECT_EQ(number("scaleX"), ps->scriptNote(0)->scale.x);
    EXPECT_EQ(number("width"), ps->scriptNote(0)->width);
    // This callback keeps the fraction, unlike setActorY, which cuts the position to a whole
    // number.
    EXPECT_EQ(ps->strumLine->y, 123.5);
}

// With no notes the count is 0 and anyNotes() is false; neither may be nil, which would read
// differently here.
TEST_F(ModchartFamilies, AnEmptyChartHasNoRenderedNotes) {
    play(chart({section(false, {})}), "function probe() any = anyNotes() count = getRenderedNotes() end");
    call("probe");
    EXPECT_EQ(host->getVar("any", "").boolean(), false);
    EXPECT_EQ(number("count"), 0.0);
}

// The limits depend on the window's size, so the order of calls matters: small() sets 640 by 360
// before away() pushes the window off the display.
TEST_F(ModchartFamilies, TheWindowMovesAndResizesButStaysOnItsDisplay) {
    play(chart({section(false, {})}), R"(
        function corner() setWindowPos(0, 0) x, y = getWindowX(), getWindowY() end
        function away() setWindowPos(-100000, 100000) x, y = getWindowX(), getWindowY() end
        function small() resizeWindow(640, 360) w, h, sw, sh = getWindowWidth(), getWindowHeight(), getScreenWidth(), getScreenHeight() end
        function silly() resizeWindow(0, 1e12) w, h = getWindowWidth(), getWindowHeight() end
    )");
    // The expected values come from the actual display, as its size differs between machines.
    const lime::DisplayMode display = lime::Application::current().window.displayMode();
    ASSERT_GT(display.width, 0);
    call("corner");
    EXPECT_EQ(number("x"), 0.0);
    EXPECT_EQ(number("y"), 0.0);
    call("small");
    EXPECT_EQ(number("w"), 640.0);
    EXPECT_EQ(number("h"), 360.0);
    EXPECT_EQ(number("sw"), display.width);
    EXPECT_EQ(number("sh"), display.height);
    call("away");
    // With a width of 640 the furthest left is 1 - 640 = -639, which leaves one column of pixels
    // on the display. Downwards the limit is the display's last row.
    EXPECT_EQ(number("x"), 1.0 - 640) << "a strip of the window stays on the display";
    EXPECT_EQ(number("y"), display.height - 1.0);
    call("silly");
    // A size of 0 is raised to 1, and 1e12 is cut to the height of the display.
    EXPECT_EQ(number("w"), 1.0);
    EXPECT_EQ(number("h"), static_cast<double>(display.height));
}

// Starts all the tweens in one hook with the same length, so one look at the midpoint tells the
// easing curves apart and one look past the end checks final values and callbacks.
TEST_F(ModchartFamilies, TweensMoveTheirTargetsByTheirEaseAndCallTheScriptBack) {
    auto ps = play(chart({section(false, {})}), R"(
        calls = ""
        function done(who) calls = calls .. who .. ";" end
        function go()
            tweenCameraZoom(1.2, 0.5, "")
            tweenHudAngleOut(30, 0.5, "done")
            tweenPos("dad", 100.9, 200, 0.5, "done")
            tweenCameraAngle(45.7, 0.5, "")
            tweenAngle("boyfriend", 45.7, 0.5, "")
            tweenFadeIn("girlfriend", 0, 0.5, "done")
            tweenPos("nobody", 1, 2, 0.5, "done")
        end
    )");
    const double zoom0 = FlxG::camera->zoom;
    call("go");
    // Half way: linear is half way, cubic ease-out past it, circular ease-in well short of it.
    game->stepFor(0.25);
    EXPECT_NEAR(FlxG::camera->zoom, zoom0 + (1.2 - zoom0) * 0.5, 0.03);
    // Cubic ease-out at half time is 1 - 0.5^3 = 0.875, so the angle is near 26 of 30 and well
    // above the 21 asked for.
    EXPECT_GT(ps->camHUD->angle, 30 * 0.7);
    // Circular ease-in at half time has covered 1 - sqrt(0.75), about 0.13, so a fade from 1 to 0
    // still stands near 0.87.
    EXPECT_GT(static_cast<double>(PlayState::gf->alpha), 0.7);
    EXPECT_EQ(text("calls"), "");
    // Brings the total to 0.55 s, past the 0.5 s length, so the tweens have ended and their
    // callbacks have run.
    game->stepFor(0.3);
    EXPECT_DOUBLE_EQ(FlxG::camera->zoom, 1.2);
    EXPECT_EQ(PlayState::dad->x, 100.0);
    EXPECT_EQ(PlayState::dad->y, 200.0);
    // The camera's angle keeps its fraction, while the same 45.7 on an actor below becomes 45.
    EXPECT_DOUBLE_EQ(FlxG::camera->angle, 45.7);
    EXPECT_EQ(PlayState::boyfriend->angle, 45.0);
    EXPECT_EQ(static_cast<double>(PlayState::gf->alpha), 0.0);
    // The callback receives the name of what was moved, in the order the tweens were started. The
    // empty callback names add nothing, and neither does the tween on the unknown actor "nobody".
    EXPECT_EQ(text("calls"), "camera;dad;girlfriend;");
    EXPECT_TRUE(game->alerts().empty());
}

// A tween is left running while its host is shut down and replaced. The new script has a function
// of the same name, so finding the callback by name alone would wrongly set "called" in it.
TEST_F(ModchartFamilies, ATweenThatOutlivesItsStateCallsNothing) {
    play(chart({section(false, {})}), R"(
        function go() tweenCameraZoom(1.1, 0.2, "done") end
        function done() called = 1 end
    )");
    call("go");
    host->die();
    // A later state with the same function is not the one that asked.
    const std::string path = folder / "next.lua";
    std::ofstream(path) << "function done() called = 1 end";
    host = std::make_shared<ModchartState>(path);
    // Runs past the tween's 0.2 s, so its end does fall within the new host's life.
    game->stepFor(0.3);
    EXPECT_TRUE(host->getVar("called", "").isNone());
    EXPECT_TRUE(game->alerts().empty());
}

// Effects are addressed by string ids counted from "1". The script puts effect 1 and then effect 2
// on the notes, and also uses the id "99", which was never handed out.
TEST_F(ModchartFamilies, WigglesGetIdsInOrderShareTheirShaderAndRunWithTheSong) {
    auto ps = play(chart({section(false, {})}), R"(
        function make()
            a, b, c = createWiggle(1, 0.01, 2), createWiggle(2, 0.02, 3), createWiggle(3, 0.03, 4)
            setNoteWiggle("1")
            setNoteWiggle("2")
            setSustainWiggle("3")
            setWiggleTime("2", 5)
            setWiggleAmplitude("2", 0.5)
            setWiggleTime("99", 1)
            setNoteWiggle("99")
        end
    )");
    call("make");
    EXPECT_EQ(text("a") + text("b") + text("c"), "123");
    // The second setNoteWiggle replaces the first, so there is one filter and not two, and the
    // unknown id leaves it in place.
    ASSERT_EQ(ps->camNotes->filters.size(), 1u);
    auto* filter = dynamic_cast<openfl::filters::ShaderFilter*>(ps->camNotes->filters[0].get());
    ASSERT_TRUE(filter);
    WiggleEffect& second = *host->luaWiggles.at("2");
    // The filter holds the effect's own program, so changes a script makes to the effect later
    // show on the camera without setting the filter again.
    EXPECT_EQ(filter->shader, second.program) << "only effect 2 on the notes";
    EXPECT_EQ(second.waveAmplitude(), 0.5);
    EXPECT_EQ(static_cast<double>(second.shader.uTime), 5.0);
    ASSERT_EQ(ps->camSustains->filters.size(), 1u);

    // The song screen advances each effect every frame once a script runs.
    ps->executeModchart = true;
    // Here the screen gets the host as well, because advancing the effects is the screen's work.
    // TearDown clears this static again.
    PlayState::luaModchart = host;
    game->stepFor(0.5);
    // The clock goes on from the 5 the script set: 5 + 0.5 = 5.5. The tolerance of 0.02 leaves
    // room for one frame of 1/60 s.
    EXPECT_NEAR(static_cast<double>(second.shader.uTime), 5.5, 0.02);
    EXPECT_TRUE(game->logged("wiggle le gaming"));
    EXPECT_TRUE(game->alerts().empty());
}

// Tries paths that lead out of the folder, then starts the same video twice, and then pauses,
// resumes, places and scales the one that is running.
TEST_F(ModchartFamilies, ABackgroundVideoComesFromTheVideosFolderOnlyAndOneAtATime) {
    auto ps = play(chart({section(false, {})}), R"(
        function escape() initBackgroundVideo("../../etc/passwd") initBackgroundVideo("/tmp/x") initBackgroundVideo("a\\b") end
        function begin() initBackgroundVideo("modchartBg") end
        function pause() pauseVideo() pauseVideo() end
        function controls()
            resumeVideo()
            setVideoSpritePos(10.7, -20.2)
            x, y = getVideoSpriteX(), getVideoSpriteY()
        end
        function scale() setVideoSpriteScale(0.5) end
    )");
    // A parent path, an absolute path and a backslash are each turned down, leaving neither a
    // sprite nor a player behind.
    call("escape");
    EXPECT_FALSE(ps->videoSprite);
    EXPECT_FALSE(GlobalVideo::get());

    call("begin");
    ASSERT_TRUE(ps->videoSprite);
    auto first = GlobalVideo::get();
    ASSERT_TRUE(first);
    EXPECT_TRUE(game->logged("playing assets/videos/modchartBg.webm"));
    call("begin");
    // A second start makes a new player and does not reuse the running one.
    EXPECT_NE(GlobalVideo::get(), first);
    size_t sprites = 0;
    for (const auto& m : ps->members)
        if (m == ps->videoSprite) ++sprites;
    EXPECT_EQ(sprites, 1u);

    // The script pauses twice in a row: the second call must leave the video paused and not switch
    // it back on.
    call("pause");
    EXPECT_TRUE(GlobalVideo::get()->paused);
    call("controls");
    EXPECT_FALSE(GlobalVideo::get()->paused);
    EXPECT_EQ(number("x"), 10.0);
    // Positions are cut toward zero, so -20.2 becomes -20 and not -21.
    EXPECT_EQ(number("y"), -20.0);
    const double width = ps->videoSprite->width;
    call("scale");
    const double once = ps->videoSprite->scale.x;
    call("scale");
    EXPECT_EQ(ps->videoSprite->scale.x, once)
        << "the hit box keeps its width, so the same scale twice is one";
    EXPECT_EQ(ps->videoSprite->width, width);
    EXPECT_TRUE(game->alerts().empty());
}

} // namespace
