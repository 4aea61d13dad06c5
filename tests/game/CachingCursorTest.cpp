#include <filesystem>

#include "Caching.h"
#include "PlayerSettings.h"
#include "SettingsSlot.h"
#include "audio/SoundCache.h"
#include "support/TestGame.h"

namespace {

namespace fs = std::filesystem;

// The preloading screen in a copy of its fixture tree: it hides the system cursor, not just a flag.
class CachingCursor : public SettingsSlot {
protected:
    void SetUp() override {
        SettingsSlot::SetUp();
        fs::copy(fs::path(MIREFANG_SOURCE_DIR) / "tests/fixtures/settings/caching", tree.path(),
                 fs::copy_options::recursive);
        previousCwd = fs::current_path();
        fs::current_path(tree.path());
        PlayerSettings::reset();
    }
    void TearDown() override {
        game.reset();
        FlxG::mouse.visible = true;
        Caching::bitmapData.clear();
        audio::SoundCache::instance().clear();
        PlayerSettings::reset();
        fs::current_path(previousCwd);
        SettingsSlot::TearDown();
    }
    TempFolder tree;
    fs::path previousCwd;
    std::unique_ptr<TestGame> game;
};

TEST_F(CachingCursor, TheSystemCursorIsHiddenFromTheFirstFrame) {
    game = TestGame::start<Caching>();
    EXPECT_TRUE(game->backend().cursorVisible()) << "shown until a frame runs";
    game->step();
    EXPECT_FALSE(game->backend().cursorVisible());
}

} // namespace
