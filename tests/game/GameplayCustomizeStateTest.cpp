/*
 * Drives the gameplay customiser in a test game through injected keys and mouse events, then
 * compares the sprites and cameras with what reached the save slot. Input is seen when a frame is
 * stepped, so the helpers inject first and step afterwards. A state switch likewise shows up after
 * a later step, which is why tests step again before asking for the new state. The last tests
 * enter from the options menu and follow the offset run back to it.
 */
#include "GameplayCustomizeState.h"

#include "Note.h"
#include "Options.h"
#include "OptionsMenu.h"
#include "PlayScreenSlot.h"
#include "PlayState.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/input/FlxKey.h"
#include "flixel/input/mouse/FlxMouse.h"
#include "openfl/utils/Assets.h"

namespace {

using json::Value;

// The customiser over the game's own assets, with first-start settings.
class CustomizerTest : public PlayScreenSlot {
protected:
    void SetUp() override {
        PlayScreenSlot::SetUp();
        openfl::Assets::setRoot(MIREFANG_SOURCE_DIR);
    }
    // offsetTesting is static and a failed offset run could leave it set, so it is cleared here
    // for the tests that follow.
    void TearDown() override {
        PlayScreenSlot::TearDown();
        PlayState::offsetTesting = false;
        openfl::Assets::setRoot("");
    }
    // The step after the start lets the screen run a first frame before a test looks at it.
    std::shared_ptr<GameplayCustomizeState> open() {
        game = TestGame::start<GameplayCustomizeState>();
        game->step();
        return game->stateAs<GameplayCustomizeState>();
    }
    void press(int key) {
        game->tap(key);
        game->step();
    }
    // Positions are cut to whole pixels, so a test that needs the exact pointer position reads
    // FlxG::mouse afterwards and not the numbers it passed in.
    void mouse(backend::EventType type, double x, double y) {
        backend::Event e;
        e.type = type;
        e.button = FlxMouse::LEFT;
        e.x = static_cast<int>(x);
        e.y = static_cast<int>(y);
        e.timestamp = game->nowMs();
        game->backend().inject(e);
        game->step();
    }
    const Value& stored(const char* key) { return save().get(key); }
};

TEST_F(CustomizerTest, AFirstVisitStoresTheDefaultPlaceAndShowsTheRatingThere) {
    auto screen = open();
    // In numbers, the default place is 704 - 135 = 569 across and 360 - 50 = 310 down.
    EXPECT_EQ(screen->defaultX, 1280 * 0.55 - 135);
    EXPECT_EQ(screen->defaultY, 720 * 0.5 - 50);
    EXPECT_TRUE(json::sameValue(stored("changedHitX"), screen->defaultX));
    EXPECT_TRUE(json::sameValue(stored("changedHitY"), screen->defaultY));
    EXPECT_EQ(screen->sick->x, screen->defaultX);
    EXPECT_EQ(screen->sick->y, screen->defaultY);
    EXPECT_TRUE(FlxG::mouse.visible);
}

TEST_F(CustomizerTest, DraggingMovesTheRatingAndOnlyAReleaseOverItStoresThePlace) {
    auto screen = open();
    auto& sick = *screen->sick;
    mouse(backend::EventType::MouseButtonDown, sick.x + sick.width / 2, sick.y + sick.height / 2);
    // A dragged sprite hangs above the pointer: its bottom edge ends 60 pixels higher than the
    // cursor. After a drag the pointer is therefore no longer over the sprite.
    const double draggedX = FlxG::mouse.x - sick.width * 0.5 - 60;
    const double draggedY = FlxG::mouse.y - sick.height - 60;
    EXPECT_EQ(sick.x, draggedX);
    EXPECT_EQ(sick.y, draggedY);

    // Let go with the pointer off the sprite: nothing is stored.
    mouse(backend::EventType::MouseButtonUp, 5, 5);
    EXPECT_FALSE(save().getBool("changedHit"));
    // The first visit already stored the default place, so an unfinished drag must leave that
    // value alone and not an empty one.
    EXPECT_TRUE(json::sameValue(stored("changedHitX"), screen->defaultX));

    // Press and release over it where it now is.
    const double overX = sick.x + sick.width / 2, overY = sick.y + sick.height / 2;
    mouse(backend::EventType::MouseButtonDown, overX, overY);
    // The press has just moved the sprite again, so the release point is worked out from its new
    // position. Releasing at overX, overY would land 60 pixels below it and store nothing.
    mouse(backend::EventType::MouseButtonUp, sick.x + sick.width / 2, sick.y + sick.height / 2);
    EXPECT_TRUE(json::sameValue(stored("changedHit"), true));
    EXPECT_TRUE(json::sameValue(stored("changedHitX"), sick.x));
    EXPECT_TRUE(json::sameValue(stored("changedHitY"), sick.y));

    // A later visit keeps the stored place.
    FlxG::switchState(std::make_shared<GameplayCustomizeState>());
    // The switch is carried out by the step; before it the game still holds the old screen.
    game->step();
    auto again = game->stateAs<GameplayCustomizeState>();
    EXPECT_EQ(again->sick->x, stored("changedHitX").get<double>());
}

TEST_F(CustomizerTest, QAndEStepTheZoomWhichStopsAtItsBoundsOnTheNextFrame) {
    auto screen = open();
    // More presses than the range from 1 to 1.2 has room for. The bound is applied on the frame
    // after a press, so the extra step below is needed before the stored value is exactly 1.2.
    for (int i = 0; i < 15; ++i)
        press(FlxKey::Q);
    game->step();
    EXPECT_TRUE(json::sameValue(stored("zoom"), 1.2));
    press(FlxKey::E);
    EXPECT_NEAR(stored("zoom").get<double>(), 1.18, 1e-9);
    // At 0.02 a press, 25 presses from 1.18 would end at 0.68, so the lower bound of 0.8 has to
    // cut in.
    for (int i = 0; i < 25; ++i)
        press(FlxKey::E);
    game->step();
    EXPECT_TRUE(json::sameValue(stored("zoom"), 0.8));
    game->stepFor(3);
    EXPECT_NEAR(screen->camHUD->zoom, 0.8, 1e-3) << "the HUD camera eases to the stored zoom";
}

TEST_F(CustomizerTest, RPutsEverythingBackAndGivesThePlacementToGameplay) {
    auto screen = open();
    // The flag, the position and the zoom are all moved off their defaults first, otherwise a
    // reset that does nothing would pass.
    save().set("changedHit", true);
    screen->sick->setPosition(10, 20);
    press(FlxKey::Q);
    press(FlxKey::R);
    EXPECT_TRUE(json::sameValue(stored("zoom"), 1));
    // The reset sets the camera at once, without the easing that follows Q and E, so an exact
    // comparison holds.
    EXPECT_EQ(screen->camHUD->zoom, 1);
    EXPECT_EQ(screen->sick->x, screen->defaultX);
    EXPECT_EQ(screen->sick->y, screen->defaultY);
    EXPECT_TRUE(json::sameValue(stored("changedHitX"), screen->defaultX));
    EXPECT_TRUE(json::sameValue(stored("changedHitY"), screen->defaultY));
    EXPECT_TRUE(json::sameValue(stored("changedHit"), false));
}

TEST_F(CustomizerTest, BothReceptorRowsStandStillAtTheStrumLineWhateverTheOptimizeSetting) {
    for (bool downscroll : {false, true}) {
        SCOPED_TRACE(downscroll);
        save().set("downscroll", downscroll);
        save().set("optimize", true);
        auto screen = open();
        // With downscroll the row sits at 720 - 165 = 555, otherwise at the top edge.
        const double rowY = downscroll ? FlxG::height - 165 : 0;
        EXPECT_EQ(screen->strumLine->y, rowY);
        ASSERT_EQ(screen->strumLineNotes->length(), 8);
        EXPECT_EQ(screen->playerStrums->length(), 4);
        // One more frame would show any movement or fade that an entrance had started.
        game->step();
        for (int i = 0; i < 8; ++i) {
            const auto& arrow = screen->strumLineNotes->members[static_cast<size_t>(i)];
            EXPECT_EQ(arrow->y, rowY);
            // Arrows 0 to 3 form the left row and 4 to 7 the right one. Arrow 5, for example, is
            // the second of its row and stands at 50 + swagWidth + 640.
            EXPECT_EQ(arrow->x, 50 + Note::swagWidth * (i % 4) + 640 * (i / 4)) << i;
            EXPECT_EQ(arrow->ID, i % 4);
            EXPECT_EQ(arrow->alpha, 1) << "no entrance";
            EXPECT_EQ(arrow->animation.name(), "static");
        }
        // Both groups hold the same arrow objects: the player's first arrow is the fifth of the
        // full list, not a copy.
        EXPECT_EQ(screen->playerStrums->members[0], screen->strumLineNotes->members[4]);
        // The running game is torn down before the next round opens another with the other scroll
        // direction.
        game.reset();
    }
}

TEST_F(CustomizerTest, EveryBeatPulsesBothCamerasWhichEaseBack) {
    auto screen = open();
    // Both cameras settle first. beatHit is then called directly with no frame in between, so the
    // pulse is read before any easing takes part of it away.
    game->stepFor(2);
    const double mainZoom = FlxG::camera->zoom, hudZoom = screen->camHUD->zoom;
    screen->beatHit();
    EXPECT_NEAR(FlxG::camera->zoom, mainZoom + 0.015, 1e-9);
    EXPECT_NEAR(screen->camHUD->zoom, hudZoom + 0.01, 1e-9);
    EXPECT_TRUE(game->logged("beat"));
    game->stepFor(2);
    EXPECT_NEAR(FlxG::camera->zoom, 0.9, 1e-4);
    EXPECT_NEAR(screen->camHUD->zoom, 1, 1e-4);
}

TEST_F(CustomizerTest, BackHidesTheCursorAndReturnsToANewOptionsScreen) {
    open();
    press(FlxKey::ESCAPE);
    // The cursor is hidden in the same frame as the key press, while the options screen appears a
    // step later.
    EXPECT_FALSE(FlxG::mouse.visible);
    game->step();
    EXPECT_TRUE(game->stateAs<OptionsMenu>());
}

TEST_F(CustomizerTest, TheOffsetRunPlaysTutorialAndBringsItsMeanBackToTheOptions) {
    game = TestGame::start<OptionsMenu>();
    game->step();
    auto run = makeOption<OffsetMenu>("");
    EXPECT_EQ(run->getDisplay(), "Time your offset");
    // press() returns false here even though it asked for a state switch.
    EXPECT_FALSE(run->press());
    game->step();
    auto ps = game->stateAs<PlayState>();
    // The pointer is dereferenced further down, so a wrong state has to stop the test here.
    ASSERT_TRUE(ps);
    EXPECT_EQ(json::getString(PlayState::SONG, "song"), "Tutorial");
    EXPECT_TRUE(PlayState::offsetTesting);
    EXPECT_FALSE(PlayState::isStoryMode);
    EXPECT_EQ(PlayState::storyDifficulty, 0);
    EXPECT_TRUE(game->logged("CUR WEEK0"));

    // The mean is planted and the song ended by hand, which spares playing the chart. endSong must
    // store the mean as the offset and drop the testing flag before it leaves.
    ps->offsetTest = -12.25;
    ps->endSong();
    EXPECT_FALSE(PlayState::offsetTesting);
    EXPECT_TRUE(json::sameValue(stored("offset"), -12.25));
    game->step();
    game->step();
    EXPECT_TRUE(game->stateAs<OptionsMenu>());
}

TEST_F(CustomizerTest, CustomizeGameplayOpensTheCustomiser) {
    game = TestGame::start<OptionsMenu>();
    game->step();
    auto entry = makeOption<CustomizeGameplay>("");
    EXPECT_EQ(entry->getDisplay(), "Customize Gameplay");
    EXPECT_FALSE(entry->press());
    game->step();
    EXPECT_TRUE(game->stateAs<GameplayCustomizeState>());
}

} // namespace
