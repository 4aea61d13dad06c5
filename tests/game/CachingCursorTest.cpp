/*
 * Starts the preloading state on a headless game and checks that running a frame, not creating the
 * state, hides the cursor.
 */
#include <filesystem>

#include "Caching.h"
#include "PlayerSettings.h"
#include "SettingsSlot.h"
#include "audio/SoundCache.h"
#include "support/TestGame.h"
#include "support/WorkingFolder.h"

namespace {

namespace fs = std::filesystem;

// The preloading screen in a copy of its fixture tree: it hides the system cursor, not just a flag.
class CachingCursor : public SettingsSlot {
protected:
    void SetUp() override {
        SettingsSlot::SetUp();
        folder.emplace("tests/fixtures/settings/caching");
        PlayerSettings::reset();
    }
    void TearDown() override {
        // The game goes first, while the folder and caches it was started with still exist. The
        // cursor flag and the caches are global and would carry over into later tests. The folder
        // is left before the base fixture ends, the reverse of SetUp.
        game.reset();
        FlxG::mouse.visible = true;
        Caching::bitmapData.clear();
        audio::SoundCache::instance().clear();
        PlayerSettings::reset();
        folder.reset();
        SettingsSlot::TearDown();
    }
    std::optional<WorkingFolder> folder;
    std::unique_ptr<TestGame> game;
};

TEST_F(CachingCursor, TheSystemCursorIsHiddenFromTheFirstFrame) {
    game = TestGame::start<Caching>();
    EXPECT_TRUE(game->backend().cursorVisible()) << "shown until a frame runs";
    game->step();
    EXPECT_FALSE(game->backend().cursorVisible());
}

} // namespace
