/*
 * Plays cut-scenes through MP4Handler on real libVLC and checks that the next screen opens once,
 * whether the film ends, is skipped or cannot play. The handler keeps its bitmap, its finish
 * callback and its nextState hook in static members; the fixture replaces the hook to count
 * hand-overs and resets the three after a test. Tests start a film with playMP4, step frames with
 * runUntil until NextScreen is the current state, then often run on a little to catch a second
 * hand-over. Path checking is tested apart, without a player.
 */
#include "MP4Handler.h"
#include "VideoTestSupport.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/input/FlxKey.h"
#include "openfl/Lib.h"
#include "sys/FileSystem.h"
#include "vlc/VlcBitmap.h"

namespace {

// A type of its own, so that onNextScreen() can recognise the target by a cast.
class NextScreen : public FlxState {};

TEST(MP4HandlerPaths, OnlyLocalFilesUnderTheVideoFolderAreOpened) {
    const std::string cwd = sys::FileSystem::cwdPath();
    // An accepted name comes back as an absolute path, whether it was given relative or absolute;
    // nullopt means refused. Starting with the folder's name is not enough:
    // assets/videos/../../secret.mp4 climbs out of it, and assets/videosX/a.mp4 is a different
    // folder.
    struct Case {
        std::string fileName;
        std::optional<std::string> expected;
    } cases[] = {
        {"assets/videos/quenlorIntro.mp4", cwd + "assets/videos/quenlorIntro.mp4"},
        {cwd + "assets/videos/quenlorIntro.mp4", cwd + "assets/videos/quenlorIntro.mp4"},
        {"assets/videos/daWeirdVid/dontDelete.webm", cwd + "assets/videos/daWeirdVid/dontDelete.webm"},
        {"http://example.com/assets/videos/a.mp4", std::nullopt},
        {"https://example.com/clip.mp4", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"file://" + cwd + "assets/videos/quenlorIntro.mp4", std::nullopt},
        {"assets/videos/../../secret.mp4", std::nullopt},
        {"assets/videosX/a.mp4", std::nullopt},
        {"/tmp/a.mp4", std::nullopt},
        {"D:/clips/a.mp4", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MP4Handler::checkFile(c.fileName), c.expected) << c.fileName;
}

class MP4HandlerTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        // GTEST_SKIP in the base class leaves only the base SetUp, so this one has to look for
        // itself before going on.
        if (IsSkipped()) return;
        // The hook captures this fixture, so TearDown must replace it before the fixture is gone.
        MP4Handler::nextState = [this](std::shared_ptr<FlxState> target, bool stopMusic) {
            ++handOvers;
            EXPECT_FALSE(stopMusic);
            return target;
        };
    }
    void TearDown() override {
        MP4Handler::nextState = [](std::shared_ptr<FlxState> target, bool) { return target; };
        // The static members are let go before the base TearDown destroys the game.
        MP4Handler::vlcBitmap = nullptr;
        MP4Handler::finishCallback = nullptr;
        VideoTest::TearDown();
    }
    bool onNextScreen() const { return std::dynamic_pointer_cast<NextScreen>(FlxG::state()) != nullptr; }
    bool bitmapOnStage(const std::shared_ptr<VlcBitmap>& b) const {
        return openfl::Lib::current()->contains(b.get());
    }
    int handOvers = 0;
};

TEST_F(MP4HandlerTest, TheEndOfTheVideoHandsOverOnceAndTakesTheBitmapAway) {
    auto handler = std::make_shared<MP4Handler>();
    EXPECT_FALSE(FlxG::autoPause);
    handler->playMP4("assets/videos/quenlorIntro.mp4", std::make_shared<NextScreen>());
    auto bitmap = MP4Handler::vlcBitmap;
    ASSERT_TRUE(bitmap);
    EXPECT_TRUE(bitmapOnStage(bitmap));
    EXPECT_DOUBLE_EQ(bitmap->height(), 720);
    EXPECT_DOUBLE_EQ(bitmap->width(), 1280);
    // Playback has to go on without the caller's pointer; the static vlcBitmap still refers to the
    // picture.
    handler.reset(); // the story menu need not keep it
    ASSERT_TRUE(runUntil([&] { return bitmap->isPlaying; })) << "the cut-scene never started";
    ASSERT_TRUE(runUntil([&] { return onNextScreen(); }, 8)) << "no hand-over after the end";
    // The condition is never true, so this simply runs half a second more, time in which a second
    // hand-over would be counted.
    runUntil([] { return false; }, 0.5);
    EXPECT_EQ(handOvers, 1);
    EXPECT_TRUE(bitmap->isDisposed);
    EXPECT_FALSE(bitmapOnStage(bitmap));
    EXPECT_FALSE(MP4Handler::vlcBitmap);
    EXPECT_FALSE(MP4Handler::finishCallback) << "the next screen is not held once it is shown";
    EXPECT_TRUE(game->logged("Big, Big Chungus, Big Chungus!"));
}

TEST_F(MP4HandlerTest, ASkipWhileTheEndIsPendingHandsOverOnce) {
    auto handler = std::make_shared<MP4Handler>();
    handler->playMP4("assets/videos/quenlorIntro.mp4", std::make_shared<NextScreen>());
    auto bitmap = MP4Handler::vlcBitmap;
    game->tap(FlxKey::ENTER);
    // Two very short frames let the key press be handled while the video is still not playing.
    game->step(0.001);
    game->step(0.001);
    EXPECT_FALSE(handler->finishing()) << "Enter before the picture is ready does nothing";
    ASSERT_TRUE(runUntil([&] { return bitmap->isPlaying; }));
    game->tap(FlxKey::SPACE);
    // 0.1 s is three frames of 30 ms, so the skip has to take effect almost at once.
    ASSERT_TRUE(runUntil([&] { return handler->finishing(); }, 0.1));
    EXPECT_FALSE(bitmap->isPlaying);
    EXPECT_DOUBLE_EQ(FlxG::camera->fadeAlpha(), 1) << "black at once";
    // The end event that was already on its way, and another skip during the wait.
    handler->onVLCComplete();
    game->tap(FlxKey::ENTER);
    ASSERT_TRUE(runUntil([&] { return onNextScreen(); }, 2));
    runUntil([] { return false; }, 0.5);
    EXPECT_EQ(handOvers, 1);
    EXPECT_TRUE(bitmap->isDisposed);
}

TEST_F(MP4HandlerTest, AVideoThatCannotPlayOpensTheNextScreenAtOnce) {
    // One path lies in the video folder but has no file, the other is refused by the path check.
    // Both must lead to the next screen.
    for (const std::string path : {"assets/videos/noSuchIntro.mp4", "http://example.com/intro.mp4"}) {
        handOvers = 0;
        auto handler = std::make_shared<MP4Handler>();
        handler->playMP4(path, std::make_shared<NextScreen>());
        auto bitmap = MP4Handler::vlcBitmap;
        ASSERT_TRUE(runUntil([&] { return onNextScreen(); }, 3)) << path;
        EXPECT_EQ(handOvers, 1) << path;
        EXPECT_DOUBLE_EQ(FlxG::camera->fadeAlpha(), 0) << "no fade on an error: " << path;
        EXPECT_FALSE(MP4Handler::vlcBitmap) << path;
        // Leaves NextScreen again; otherwise onNextScreen() would already be true when the next
        // round starts waiting.
        FlxG::switchState(std::make_shared<EmptyState>());
        game->step(0.03);
    }
}

TEST_F(MP4HandlerTest, AnOutputSpriteGetsThePictureWhileItLivesAndAGoneOneIsLeftAlone) {
    for (bool spriteKept : {true, false}) {
        handOvers = 0;
        auto sprite = std::make_shared<FlxSprite>();
        // A weak pointer does not keep the sprite alive, so it shows whether the handler does.
        std::weak_ptr<FlxSprite> watch = sprite;
        auto handler = std::make_shared<MP4Handler>();
        handler->playMP4("assets/videos/quenlorIntro.mp4", std::make_shared<NextScreen>(), sprite);
        auto bitmap = MP4Handler::vlcBitmap;
        EXPECT_DOUBLE_EQ(bitmap->alpha, 0) << "nothing of the video shows on the stage";
        if (!spriteKept) sprite.reset(); // its screen went away
        ASSERT_TRUE(runUntil([&] { return bitmap->initComplete; })) << spriteKept;
        if (spriteKept) {
            ASSERT_TRUE(sprite->graphic);
            // The sprite shows the very same bitmap object as the player, not a copy, so later
            // frames reach it too.
            EXPECT_EQ(sprite->graphic->bitmap(), bitmap->bitmapData);
        } else {
            EXPECT_TRUE(watch.expired()) << "the handler does not keep a gone screen's sprite";
        }
        // Ends the film by hand, which saves waiting for its real end.
        handler->onVLCComplete();
        ASSERT_TRUE(runUntil([&] { return onNextScreen(); }, 2));
        EXPECT_EQ(handOvers, 1);
        FlxG::switchState(std::make_shared<EmptyState>());
        game->step(0.03);
    }
}

} // namespace
