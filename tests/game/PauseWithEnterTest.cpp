/*
 * Runs the real play screen on a chart without notes and presses ENTER twice, first to open the
 * pause overlay and then to resume from it. The first press is held for a quarter of a second and
 * then released, so a press that was read a second time would show as an overlay that closed by
 * itself. The second press has to close the overlay and leave the song running.
 */
#include "PauseSubState.h"
#include "PlayScreenSlot.h"
#include "PlayState.h"
#include "flixel/FlxG.h"
#include "flixel/input/FlxKey.h"

namespace {

json::Value quietChart() {
    json::Value section = json::Value::object({{"lengthInSteps", 16},
                                               {"mustHitSection", false},
                                               {"sectionNotes", json::Value::array()},
                                               {"bpm", 100}});
    return json::Value::object({{"song", "Tutorial"},
                                {"notes", json::Value::array({section})},
                                {"bpm", 100},
                                {"speed", 1},
                                {"needsVoices", false},
                                {"player1", "bf"},
                                {"player2", "dad"},
                                {"stage", "stage"},
                                {"validScore", false}});
}

using PauseWithEnter = PlayScreenSlot;

// ENTER is both the pause and the overlay's accept: the press that pauses must not also pick "Resume".
TEST_F(PauseWithEnter, TheOverlayStaysOpenUntilTheNextEnterResumes) {
    auto ps = startWith(quietChart());
    FlxG::random.setSeed(7); // a plain pause, not the rare joke screen
    game->keyDown(FlxKey::ENTER, game->nowMs());
    game->step(1.0 / 60);
    auto pause = std::dynamic_pointer_cast<PauseSubState>(ps->subState);
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(ps->paused);
    game->stepFor(0.25); // held
    game->keyUp(FlxKey::ENTER, game->nowMs());
    game->stepFor(0.25);
    // Compares the pointer, so an overlay that closed and was replaced by a new one fails as well.
    EXPECT_EQ(ps->subState, pause);
    EXPECT_TRUE(ps->paused);
    // The next press accepts whatever is selected, so the rest of the test means nothing unless
    // that is "Resume".
    ASSERT_EQ(pause->menuItems.at(static_cast<size_t>(pause->curSelected)), "Resume");

    game->keyDown(FlxKey::ENTER, game->nowMs());
    game->step(1.0 / 60);
    game->keyUp(FlxKey::ENTER, game->nowMs());
    game->step(1.0 / 60);
    EXPECT_EQ(ps->subState, nullptr);
    EXPECT_FALSE(ps->paused);
    game->stepFor(0.25);
    EXPECT_EQ(ps->subState, nullptr) << "the press that resumed does not pause again";
    EXPECT_FALSE(ps->paused);
}

} // namespace
