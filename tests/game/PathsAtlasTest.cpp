/*
 * Checks which image and which description file the atlas builders combine, for plain atlases and
 * for characters. The two can come from different libraries, so the tests read the image's origin
 * from the parent graphic's key and recognise the description by its frame count. Library root,
 * current level, graphic caches and the cacheImages setting are shared state, which the fixture
 * resets after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Caching.h"
#include "Paths.h"
#include "core/Log.h"
#include "engine/TempFolder.h"
#include "flixel/FlxG.h"
#include "flixel/graphics/frames/FlxAtlasFrames.h"

namespace {

// The fixture tree under tests/fixtures/notes has NOTE_assets in the default library and a character
// whose image is in the default library but whose descriptions are only in "shared".
struct AtlasBuilders : ::testing::Test {
    void SetUp() override {
        openfl::Assets::setRoot("tests/fixtures/notes");
        Paths::currentLevel.reset();
    }
    // Graphics and preloaded images are held in static caches, so leaving them would let a later
    // test find an image without loading it. The null value takes cacheImages back to unset.
    void TearDown() override {
        FlxG::bitmap.clearCache();
        Caching::bitmapData.clear();
        FlxG::save.set("cacheImages", json::Value());
        Paths::currentLevel.reset();
        openfl::Assets::setRoot("");
    }
};

TEST_F(AtlasBuilders, APlainAtlasTakesImageAndDescriptionFromImages) {
    auto atlas = Paths::getSparrowAtlas("NOTE_assets");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->numFrames(), 12);
    EXPECT_EQ(atlas->parent->key(), "assets/images/NOTE_assets.png");
    EXPECT_NE(atlas->getByName("red tail0000"), nullptr);
}

// The library argument steers only the description: "shared" is passed, yet the image key stays in
// the default library. Frame counts tell the sources apart: 2 from the sparrow description, 3 from
// the packer one and 1 for the placeholder.
TEST_F(AtlasBuilders, ACharacterImageIsLookedUpWhileItsDescriptionUsesTheGivenLibrary) {
    auto sparrow = Paths::getSparrowAtlas("Dummy", "shared", true);
    ASSERT_TRUE(sparrow);
    EXPECT_EQ(sparrow->parent->key(), "assets/images/characters/Dummy.png");
    EXPECT_EQ(sparrow->numFrames(), 2) << "description from shared:assets/shared/images/characters/Dummy.xml";

    auto packer = Paths::getPackerAtlas("Dummy", "shared", true);
    ASSERT_TRUE(packer);
    EXPECT_EQ(packer->parent->key(), "assets/images/characters/Dummy.png");
    EXPECT_EQ(packer->numFrames(), 3);

    // Without the library the description is looked for in the default library, where there is none.
    EXPECT_EQ(Paths::getSparrowAtlas("Dummy", std::nullopt, true)->numFrames(), 1) << "the placeholder";
}

TEST_F(AtlasBuilders, WithCacheImagesOnACharacterUsesThePreloadedImageOrLoadsItWhenMissing) {
    FlxG::save.set("cacheImages", true);
    logging::clearRecorded();
    logging::startRecording();
    auto missing = Paths::getSparrowAtlas("Dummy", "shared", true);
    EXPECT_EQ(missing->parent->key(), "assets/images/characters/Dummy.png")
        << "not preloaded: loaded normally";
    EXPECT_TRUE(logging::recordedContains("finding Dummy - not cached"));

    // The separate cache key makes this a different graphic from the one loaded above, so
    // comparing pointers shows which of them the atlas uses.
    auto preloaded = FlxGraphic::fromAssetKey("assets/images/characters/Dummy.png", true, "preloaded-dummy");
    preloaded->persist = true;
    Caching::bitmapData["Dummy"] = preloaded;
    EXPECT_EQ(Paths::getSparrowAtlas("Dummy", "shared", true)->parent, preloaded);
    EXPECT_TRUE(logging::recordedContains("finding Dummy - BitmapData("));
    logging::stopRecording();
}

TEST_F(AtlasBuilders, ACharacterAtlasIsFoundThroughTheCurrentLibrary) {
    // The character's image only in week6, its descriptions only in shared.
    TempFolder tree;
    namespace fs = std::filesystem;
    const fs::path from = "tests/fixtures/notes/assets";
    fs::create_directories(tree.path() / "assets/week6/images/characters");
    fs::create_directories(tree.path() / "assets/shared/images/characters");
    fs::copy_file(from / "images/characters/Dummy.png",
                  tree.path() / "assets/week6/images/characters/Dummy.png");
    // The sparrow builder reads the .xml description and the packer builder the .txt one, so both
    // are needed.
    for (const char* description : {"Dummy.xml", "Dummy.txt"})
        fs::copy_file(from / "shared/images/characters" / description,
                      tree.path() / "assets/shared/images/characters" / description);
    openfl::Assets::setRoot(tree.str());
    Paths::setCurrentLevel("week6");

    auto sparrow = Paths::getSparrowAtlas("Dummy", std::nullopt, true);
    ASSERT_TRUE(sparrow);
    EXPECT_EQ(sparrow->parent->key(), "week6:assets/week6/images/characters/Dummy.png");
    EXPECT_EQ(sparrow->numFrames(), 2) << "description found in shared by the lookup";
    // Even with "shared" given, the image comes from week6, the current library.
    auto packer = Paths::getPackerAtlas("Dummy", "shared", true);
    ASSERT_TRUE(packer);
    EXPECT_EQ(packer->parent->key(), "week6:assets/week6/images/characters/Dummy.png");
    EXPECT_EQ(packer->numFrames(), 3);
    // The temporary tree goes out of scope before TearDown runs, so graphics loaded from it are
    // dropped here first.
    FlxG::bitmap.clearCache();
}

} // namespace
