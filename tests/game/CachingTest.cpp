#include "Caching.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "PlayerSettings.h"
#include "SettingsSlot.h"
#include "TitleState.h"
#include "audio/Mixer.h"
#include "audio/OggDecoder.h"
#include "audio/SoundCache.h"
#include "flixel/FlxG.h"
#include "flixel/graphics/FlxGraphic.h"
#include "flixel/text/FlxText.h"
#include "support/TestGame.h"
#include "support/WorkingFolder.h"

namespace {

namespace fs = std::filesystem;

// Runs in a copy of the fixture tree, which the screen reads relative to the working directory.
class CachingTest : public SettingsSlot {
protected:
    void SetUp() override {
        SettingsSlot::SetUp();
        folder.emplace("tests/fixtures/settings/caching");
        PlayerSettings::reset();
        audio::SoundCache::instance().clear();
        Caching::bitmapData.clear();
    }
    void TearDown() override {
        game.reset();
        Caching::bitmapData.clear();
        audio::SoundCache::instance().clear();
        PlayerSettings::reset();
        folder.reset();
        SettingsSlot::TearDown();
    }

    // The stored settings the screen will find when it binds the slot.
    void storeSetting(const std::string& key, json::Value value) {
        save().set(key, std::move(value));
        ASSERT_TRUE(save().flush());
    }
    void start() {
        game = TestGame::start<Caching>();
        screen = game->stateAs<Caching>();
        ASSERT_TRUE(screen);
    }
    // Frames until the screen has handed over to the next one (a few seconds at most).
    bool runToSwitch() {
        for (int i = 0; i < 600 && game->stateAs<Caching>(); ++i) {
            game->step();
            if (game->stateAs<Caching>()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return game->stateAs<TitleState>() != nullptr;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& line : logging::recorded())
            out.push_back(line.text);
        return out;
    }

    std::optional<WorkingFolder> folder;
    std::unique_ptr<TestGame> game;
    std::shared_ptr<Caching> screen;
};

TEST_F(CachingTest, PreloadsImagesAndSongsThenSwitches) {
    storeSetting("cacheImages", true);
    start();
    EXPECT_EQ(screen->images, (std::vector<std::string>{"BOYFRIEND.png", "a.png.png"}));
    EXPECT_EQ(screen->music, (std::vector<std::string>{"fresh", "readme.txt", "tutorial"}));
    EXPECT_EQ(screen->toBeDone, 5);
    EXPECT_TRUE(FlxGraphic::defaultPersist);
    ASSERT_TRUE(runToSwitch());
    EXPECT_EQ(screen->done.load(), 5);
    EXPECT_TRUE(screen->loaded.load());

    std::set<std::string> keys;
    for (const auto& [key, graphic] : Caching::bitmapData) {
        keys.insert(key);
        SCOPED_TRACE(key);
        EXPECT_TRUE(graphic->persist);
        EXPECT_FALSE(graphic->destroyOnNoUse);
        // In the framework's cache, and still there after the switch dropped unused graphics.
        EXPECT_EQ(FlxG::bitmap.get(graphic->key()), graphic);
    }
    EXPECT_EQ(keys, (std::set<std::string>{"BOYFRIEND", "a"}));
    EXPECT_EQ(Caching::bitmapData["BOYFRIEND"]->width(), 8);

    auto& sounds = audio::SoundCache::instance();
    EXPECT_TRUE(sounds.contains("songs:assets/songs/tutorial/Inst.ogg"));
    EXPECT_TRUE(sounds.contains("songs:assets/songs/tutorial/Voices.ogg"));
    EXPECT_TRUE(sounds.contains("songs:assets/songs/fresh/Inst.ogg"));
    EXPECT_FALSE(sounds.contains("songs:assets/songs/fresh/Voices.ogg"));
}

TEST_F(CachingTest, LoadersMakeNoTexturesAndTheFrameLoopUploadsThem) {
    storeSetting("cacheImages", true);
    start();
    auto& renderer = game->backend().headlessVideo().headlessRenderer();
    const size_t before = renderer.liveTextures();
    // Let the loaders finish without running a frame: nothing may reach the renderer meanwhile.
    for (int i = 0; i < 2000 && !screen->loaded.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(screen->loaded.load());
    EXPECT_EQ(screen->done.load(), 5);
    EXPECT_EQ(renderer.liveTextures(), before);
    EXPECT_TRUE(Caching::bitmapData.empty());

    game->step();
    EXPECT_EQ(Caching::bitmapData.size(), 2u);
    EXPECT_GE(renderer.liveTextures(), before + 2);
    // The switch was asked for in that frame and happens at the next one.
    EXPECT_TRUE(game->stateAs<Caching>());
    game->step();
    EXPECT_TRUE(game->stateAs<TitleState>());
}

TEST_F(CachingTest, LogsTheStepsInOrder) {
    storeSetting("cacheImages", true);
    Caching::loaderThreads = 1;
    start();
    ASSERT_TRUE(runToSwitch());
    Caching::loaderThreads = 0;
    const std::vector<std::string> expected = {
        "caching images...",
        "caching music...",
        "starting caching..",
        "LOADING: 5 OBJECTS.",
        "id BOYFRIEND file - assets/shared/images/characters/BOYFRIEND.png 8",
        "id a file - assets/shared/images/characters/a.png.png 4",
        "cached fresh",
        "cached readme.txt",
        "cached tutorial",
        "Finished caching...",
        "false"};
    auto all = texts();
    size_t at = 0;
    for (const std::string& line : all)
        if (at < expected.size() && line == expected[at]) ++at;
    EXPECT_EQ(at, expected.size()) << "missing from the log, in order: "
                                   << expected[std::min(at, expected.size() - 1)];
}

// A song long enough that one loader thread is still decoding it over the first frames.
void addLongSong(const std::string& name) {
    fs::create_directories("assets/songs/" + name);
    fs::copy_file(fs::path(MIREFANG_SOURCE_DIR) / "assets/songs/midlife-tantrum/Inst.ogg",
                  "assets/songs/" + name + "/Inst.ogg");
}

TEST_F(CachingTest, ProgressTextCountsUpButNeverShowsTheTotal) {
    addLongSong("long");
    Caching::loaderThreads = 1;
    start();
    ASSERT_EQ(screen->toBeDone, 4);
    EXPECT_EQ(screen->text->text(), "Loading...");
    std::vector<std::string> shown;
    while (game->stateAs<Caching>()) {
        game->step();
        if (shown.empty() || shown.back() != screen->text->text()) shown.push_back(screen->text->text());
    }
    Caching::loaderThreads = 0;
    // Counts from "(0/4)" up to "(3/4)", in order, never the total; the text before the first frame stays
    // only if nothing was counted yet.
    int last = -1;
    int counts = 0;
    for (const std::string& t : shown) {
        if (t == "Loading...") {
            EXPECT_EQ(last, -1) << "the plain text came back after a count";
            continue;
        }
        ASSERT_EQ(t.rfind("Loading... (", 0), 0u) << t;
        ASSERT_EQ(t.substr(t.size() - 3), "/4)") << t;
        const int n = std::stoi(t.substr(12));
        EXPECT_GE(n, 0) << t;
        EXPECT_LT(n, 4) << t;
        EXPECT_GT(n, last) << t;
        last = n;
        ++counts;
    }
    EXPECT_GE(counts, 1) << "no count was ever shown";
}

// Several loader threads share a long song's decoding: what the cache keeps is the song as one read gives
// it, and every song is counted and logged once.
TEST_F(CachingTest, ALongSongSharedByTheLoadersIsTheSameAsDecodedAlone) {
    addLongSong("long");
    Caching::loaderThreads = 4;
    start();
    Caching::loaderThreads = 0;
    ASSERT_TRUE(runToSwitch());
    EXPECT_EQ(screen->done.load(), 4);
    const auto lines = texts();
    for (const char* song : {"fresh", "long", "readme.txt", "tutorial"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("cached ") + song), 1) << song;
    auto kept = audio::SoundCache::instance().get("songs:assets/songs/long/Inst.ogg");
    auto alone = audio::OggDecoder::decodeFile("assets/songs/long/Inst.ogg", audio::Mixer::kSampleRate);
    ASSERT_TRUE(kept && alone);
    EXPECT_EQ(kept->frames(), alone->frames());
    EXPECT_TRUE(kept->samples == alone->samples);
}

TEST_F(CachingTest, LeavingEarlyStopsAndJoinsLoadersThatShareLongSongs) {
    // Enough for two threads to be still busy when the screen's set-up returns, as one is with two.
    for (const char* name : {"long", "longer", "longest", "longer still"})
        addLongSong(name);
    Caching::loaderThreads = 2;
    start();
    Caching::loaderThreads = 0;
    ASSERT_EQ(screen->toBeDone, 7);
    ASSERT_FALSE(screen->loaded.load()) << "the loaders must still be busy for this test to mean anything";
    game.reset(); // threads waiting for pieces are woken, the others stop after their piece
    EXPECT_TRUE(screen->loaded.load());
    EXPECT_LT(screen->done.load(), 7) << "the loaders went on to the end instead of stopping";
    const int done = screen->done.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(screen->done.load(), done) << "something still counts after the shutdown";
}

TEST_F(CachingTest, MissingFoldersPreloadNothingAndGoOnAtOnce) {
    storeSetting("cacheImages", true);
    fs::remove_all("assets");
    start();
    EXPECT_TRUE(screen->images.empty());
    EXPECT_TRUE(screen->music.empty());
    EXPECT_EQ(screen->toBeDone, 0);
    EXPECT_TRUE(game->logged("no folder assets/songs"));
    EXPECT_TRUE(game->logged("no folder assets/shared/images/characters"));
    EXPECT_TRUE(game->logged("LOADING: 0 OBJECTS."));
    ASSERT_TRUE(runToSwitch());
    EXPECT_EQ(screen->text->text(), "Loading...");
}

TEST_F(CachingTest, WithoutImageCachingOnlySongsCount) {
    start();
    EXPECT_FALSE(FlxGraphic::defaultPersist);
    EXPECT_TRUE(screen->images.empty());
    EXPECT_EQ(screen->toBeDone, 3);
    ASSERT_TRUE(runToSwitch());
    EXPECT_TRUE(Caching::bitmapData.empty());
}

TEST_F(CachingTest, SettingsStartUpRunsBeforeLoading) {
    start();
    // The slot is bound and filled in when the first screen's set-up returns.
    EXPECT_TRUE(save().isBound());
    EXPECT_TRUE(save().has("fpsCap"));
    EXPECT_TRUE(save().has("upBind"));
    ASSERT_TRUE(PlayerSettings::player1);
}

TEST_F(CachingTest, LeavingEarlyStopsAndJoinsTheLoaders) {
    addLongSong("long");
    addLongSong("longer");
    Caching::loaderThreads = 1;
    start();
    Caching::loaderThreads = 0;
    ASSERT_EQ(screen->toBeDone, 5);
    ASSERT_FALSE(screen->loaded.load()) << "the loader must still be busy for this test to mean anything";
    game.reset(); // shutdown while the loader runs: it is told to stop and joined before this returns

    // The last loader thread out marks the end, so the flag says every thread has left.
    EXPECT_TRUE(screen->loaded.load());
    EXPECT_LT(screen->done.load(), 5) << "the loader went on to the end instead of stopping";
    const int done = screen->done.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(screen->done.load(), done) << "something still counts after the shutdown";
}

} // namespace
