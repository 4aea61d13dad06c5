/*
 * Checks BitmapData as a store of pixels, as the source of a texture and as a picture loaded from
 * a file, with small checks of the display objects that show one. A bitmap from a file holds its
 * pixels until texture() has uploaded them, lets them go, and decodes the file again when they are
 * read; changing it cuts that tie, and the pixels then stay. The count of live pixel bytes, the
 * log recorder and the switch for letting go are shared by the whole program, so tests compare
 * with a starting value or put the setting back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "backend/headless/HeadlessRenderer.h"
#include "core/Log.h"
#include "engine/TempFolder.h"
#include "flixel/graphics/FlxGraphic.h"
#include "openfl/Lib.h"
#include "openfl/display/Bitmap.h"
#include "openfl/display/BitmapData.h"
#include "openfl/display/FPS.h"
#include "openfl/display/PixelAllocator.h"
#include "openfl/display/Sprite.h"
#include "support/HeadlessScope.h"
#include "support/TestGame.h"

using openfl::BitmapData;

TEST(BitmapData, FillAndSetPixelsAreClippedAndBgrxIsOpaque) {
    BitmapData bmp(4, 4, true, 0);
    // The rectangle reaches to 12, but only the 2×2 pixels inside the 4×4 bitmap are filled.
    bmp.fillRect({2, 2, 10, 10}, 0xFF112233);
    EXPECT_EQ(bmp.getPixel32(3, 3), 0xFF112233u);
    EXPECT_EQ(bmp.getPixel32(1, 1), 0u);
    EXPECT_EQ(bmp.getPixel32(9, 9), 0u); // outside reads as 0

    const uint8_t bgrx[] = {0x33, 0x22, 0x11, 0x00, 0x66, 0x55, 0x44, 0x00};
    // Two pixels are written from column 3 of a 4 wide bitmap, so the second falls outside and is
    // dropped. The first has 0 as its fourth byte and still reads as opaque, because BGRX carries
    // no alpha.
    bmp.setPixels({3, 0, 2, 1}, bgrx, openfl::PixelFormat::BGRX);
    EXPECT_EQ(bmp.getPixel32(3, 0), 0xFF112233u);
    const uint8_t rgba[] = {0x11, 0x22, 0x33, 0x80};
    bmp.setPixels({0, 0, 1, 1}, rgba, openfl::PixelFormat::RGBA);
    EXPECT_EQ(bmp.getPixel32(0, 0), 0x80112233u);

    // The colour given has alpha 0, but a bitmap made without transparency stores 0xFF.
    BitmapData opaque(2, 2, false, 0x00FF0000);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFFFF0000u);
}

TEST(BitmapData, DrawAddsUpWithoutClearingAndClipsAtTheEdge) {
    BitmapData target(10, 10, true, 0);
    openfl::Sprite graph;
    graph.graphics.beginFill(0xFFFFFF, 0.5);
    graph.graphics.drawRect(0, 0, 4, 4);
    // Shifted by 8, the square of 4 covers columns 8 to 11 and is cut at the edge after column 9;
    // column 7 must stay empty.
    for (int i = 0; i < 3; ++i)
        target.draw(graph, openfl::Matrix(1, 0, 0, 1, 8, 0));
    // Three half-alpha fills add up: 1 − 0.5³ = 0.875.
    EXPECT_NEAR(static_cast<int>(target.getPixel32(8, 1) >> 24), 223, 2);
    EXPECT_EQ(target.getPixel32(7, 1), 0u);
    EXPECT_EQ(graph.width(), 4);

    BitmapData src(2, 2, true, 0xFF00FF00);
    target.draw(src, openfl::Matrix(2, 0, 0, 2, -1, -1)); // 4×4 from (-1,-1): clipped
    EXPECT_EQ(target.getPixel32(0, 0), 0xFF00FF00u);
    // Scaled by 2 and moved by -1, the picture spans -1 to 3, so column and row 2 are the last
    // ones covered.
    EXPECT_EQ(target.getPixel32(2, 2), 0xFF00FF00u);
    EXPECT_EQ(target.getPixel32(3, 3), 0u);
}

TEST(BitmapData, LinesCoverTheirPixelsOnce) {
    BitmapData target(10, 10, true, 0);
    openfl::Shape shape;
    shape.graphics.lineStyle(1, 0xFF0000, 0.5);
    shape.graphics.moveTo(0, 5.5);
    shape.graphics.lineTo(10, 5.5);
    target.draw(shape);
    // A line of width 1 centred on y = 5.5 fills exactly row 5. A pixel painted twice at half
    // alpha would come out near 0xC0 instead of 0x80.
    EXPECT_EQ(target.getPixel32(4, 5), 0x80FF0000u);
    EXPECT_EQ(target.getPixel32(4, 4), 0u);
    shape.graphics.clear();
    EXPECT_TRUE(shape.graphics.empty());
}

TEST(BitmapData, DisposeFreesPixelsAndTheTexture) {
    TestGame game(FlxGame::factoryOf<FlxState>());
    auto& r = game.backend().headlessVideo().headlessRenderer();
    auto bmp = std::make_shared<BitmapData>(8, 8);
    // Counted after the game is up, so textures it may have made for itself do not enter the
    // comparison.
    const size_t before = r.liveTextures();
    bmp->texture();
    EXPECT_EQ(r.liveTextures(), before + 1);
    const int uploads = r.uploads;
    bmp->texture();
    EXPECT_EQ(r.uploads, uploads); // unchanged pixels are not sent again
    // One changed pixel is enough to make the next call to texture() send the picture again.
    bmp->setPixel32(0, 0, 0xFF000000);
    bmp->texture();
    EXPECT_EQ(r.uploads, uploads + 1);
    bmp->dispose();
    EXPECT_EQ(r.liveTextures(), before);
    EXPECT_TRUE(bmp->pixels().empty());
    EXPECT_EQ(bmp->getPixel32(0, 0), 0u);
}

// The memory figures of the benchmarks read this count: it must follow every way pixels come and go.
TEST(BitmapData, ThePixelCountFollowsMakingResizingCloningAndDisposing) {
    const size_t base = openfl::livePixelBytes();
    {
        // The inner block ends the life of the bitmap before the last check, so the destructor is
        // tested as one of the ways pixels go.
        BitmapData bmp(10, 20);
        EXPECT_EQ(openfl::livePixelBytes() - base, 10u * 20 * 4);
        bmp.resize(30, 30);
        // Only the new buffer may count: 30 * 30 * 4 = 3600 bytes, without the 800 of the old
        // 10×20 one.
        EXPECT_EQ(openfl::livePixelBytes() - base, 30u * 30 * 4);
        auto copy = bmp.clone();
        EXPECT_EQ(openfl::livePixelBytes() - base, 2 * 30u * 30 * 4);
        copy->dispose();
        EXPECT_EQ(openfl::livePixelBytes() - base, 30u * 30 * 4);
    }
    EXPECT_EQ(openfl::livePixelBytes(), base);
}

// A picture of megabytes (a character atlas) gets memory of its own: it still starts filled as asked,
// counts, grows, copies and goes like a small one.
TEST(BitmapData, ALargePictureIsFilledCountedResizedClonedAndFreedLikeASmallOne) {
    const size_t base = openfl::livePixelBytes();
    {
        BitmapData bmp(1500, 1000, true, 0xFF336699);
        EXPECT_EQ(openfl::livePixelBytes() - base, 1500u * 1000 * 4);
        EXPECT_EQ(bmp.getPixel32(0, 0), 0xFF336699u);
        EXPECT_EQ(bmp.getPixel32(1499, 999), 0xFF336699u);
        // Marks the last pixel, so the clone is shown to carry the current contents and not just
        // the fill colour.
        bmp.setPixel32(1499, 999, 0xFF000000);
        auto copy = bmp.clone();
        EXPECT_EQ(copy->getPixel32(1499, 999), 0xFF000000u);
        EXPECT_EQ(copy->getPixel32(700, 500), 0xFF336699u);
        bmp.resize(2000, 1200);
        // The clone keeps its own 6,000,000 bytes while the resized bitmap has 9,600,000, so the
        // two are counted together.
        EXPECT_EQ(openfl::livePixelBytes() - base, 2000u * 1200 * 4 + 1500u * 1000 * 4);
        copy->dispose();
        EXPECT_EQ(openfl::livePixelBytes() - base, 2000u * 1200 * 4);
    }
    EXPECT_EQ(openfl::livePixelBytes(), base);
}

TEST(FpsCounter, CountsFramesOfTheLastSecondEvenWhenHidden) {
    TestGame game(FlxGame::factoryOf<FlxState>());
    auto fps = std::make_shared<openfl::FPS>(10, 3, 0xFFFFFF);
    fps->visible = false;
    openfl::Lib::current()->addChild(fps);
    // Two seconds make 120 frames, yet the counter must read 60, since only the last second
    // counts.
    game.stepFor(2, 60);
    EXPECT_EQ(fps->currentFPS, 60);
    EXPECT_EQ(fps->text(), "FPS: 60");
    EXPECT_EQ(fps->textColor(), 0xFFFFFFu);
    fps->setTextColor(0xAA123456);
    // The alpha byte of the colour set is dropped and only the RGB part is kept.
    EXPECT_EQ(fps->textColor(), 0x123456u);
}

TEST(BitmapDisplay, ShowsItsBitmapAtItsSize) {
    TestGame game(FlxGame::factoryOf<FlxState>());
    auto bitmap = std::make_shared<openfl::Bitmap>(std::make_shared<BitmapData>(20, 10));
    bitmap->x = 5;
    bitmap->setWidth(40);
    openfl::Lib::current()->addChild(bitmap);
    game.step();
    const auto& window = game.backend().headlessVideo().headlessRenderer().lastWindowList;
    ASSERT_GE(window.vertices.size(), 4u);
    // The bitmap is the last child added, so its four corners end the vertex list, and the third
    // of them is the bottom right. Its x is 5 + 40 = 45, and y stays 10 because only the width was
    // set.
    const auto& last = window.vertices[window.vertices.size() - 4 + 2];
    EXPECT_FLOAT_EQ(last.x, 45);
    EXPECT_FLOAT_EQ(last.y, 10);
}

TEST(BitmapData, ImagesLargerThanTheRendererTakesAreRefusedWithALogLine) {
    logging::startRecording();
    logging::clearRecorded();
    // A PNG whose header claims 30000×30000: refused before anything is decoded.
    EXPECT_EQ(BitmapData::fromFile("tests/fixtures/graphics/huge-header.png"), nullptr);
    EXPECT_TRUE(logging::recordedContains("30000x30000"));
    // The same refusal seen from above: fromFile returns null, while the graphic made from the key
    // is a placeholder that can still be used.
    auto g = FlxGraphic::fromAssetKey("tests/fixtures/graphics/huge-header.png");
    EXPECT_TRUE(g->isPlaceholder);

    HeadlessScope be;
    struct Case {
        int limit;
        bool loads;
    };
    // The two rows stand on either side of the boundary: a picture exactly as large as the limit
    // loads, and one pixel more is refused.
    for (const Case c : {Case{64, true}, Case{63, false}}) { // the fixture is 64×64
        be->headlessVideo().headlessRenderer().setLimit(c.limit);
        logging::clearRecorded();
        auto bmp = BitmapData::fromFile("tests/fixtures/graphics/atlas.png");
        EXPECT_EQ(bmp != nullptr, c.loads) << c.limit;
        EXPECT_EQ(logging::recordedContains("larger than the renderer takes"), !c.loads) << c.limit;
    }
    logging::stopRecording();
}

namespace {

// A renderer that keeps the pixels it was last sent for each texture.
struct KeepingRenderer : backend::HeadlessRenderer {
    std::map<render::TextureId, std::vector<uint32_t>> sent;
    // The base method runs too, so its count of uploads stays right. The pixels are copied because
    // the bitmap may free its own as soon as the upload returns.
    void uploadTexture(render::TextureId texture, int width, int height, const uint32_t* argb) override {
        HeadlessRenderer::uploadTexture(texture, width, height, argb);
        sent[texture].assign(argb, argb + static_cast<size_t>(width) * static_cast<size_t>(height));
    }
};

const char* const kPicture = "tests/fixtures/graphics/atlas.png"; // 64×64, not one colour

// Decodes the file apart from the bitmap under test, to have something independent to compare
// with. A failed decode is reported and gives an empty list instead of a null dereference.
std::vector<uint32_t> filePixels(const std::string& file) {
    std::string problem;
    auto fresh = BitmapData::decodeFile(file, problem);
    EXPECT_NE(fresh, nullptr) << problem;
    return fresh ? std::vector<uint32_t>(fresh->pixels().begin(), fresh->pixels().end())
                 : std::vector<uint32_t>();
}

// Reading through pixels() brings back pixels that were let go, so a test that asks pixelsHeld
// about the state after an upload has to do so before calling this.
std::vector<uint32_t> pixelsOf(const BitmapData& b) { return {b.pixels().begin(), b.pixels().end()}; }

} // namespace

TEST(BitmapDataFromAFile, LetsGoOfItsPixelsOnceUploadedAndReadsTheSameOnesBackWhenAsked) {
    const auto expected = filePixels(kPicture);
    ASSERT_EQ(expected.size(), 64u * 64);
    KeepingRenderer renderer;
    auto bmp = BitmapData::fromFile(kPicture);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->sourceFile(), kPicture);
    // Taken between loading and uploading, while the bitmap still holds its 64 * 64 * 4 = 16384
    // bytes.
    const size_t held = openfl::livePixelBytes();
    const render::TextureId id = bmp->texture();
    EXPECT_EQ(renderer.sent[id], expected);
    EXPECT_FALSE(bmp->pixelsHeld());
    EXPECT_EQ(held - openfl::livePixelBytes(), 64u * 64 * 4) << "only the texture has them now";
    EXPECT_EQ(bmp->width(), 64);
    EXPECT_EQ(bmp->height(), 64);

    // Every way of reading them brings back the file's own.
    EXPECT_EQ(bmp->getPixel32(10, 20), expected[20 * 64 + 10]);
    EXPECT_TRUE(bmp->pixelsHeld());
    EXPECT_EQ(pixelsOf(*bmp), expected);
    const int uploads = renderer.uploads;
    EXPECT_EQ(bmp->texture(), id);
    EXPECT_EQ(renderer.uploads, uploads) << "reading them changed nothing to send";
    EXPECT_TRUE(bmp->pixelsHeld()) << "pixels wanted once are kept";
}

TEST(BitmapDataFromAFile, IsSentWholeAgainToANewRenderer) {
    const auto expected = filePixels(kPicture);
    auto bmp = BitmapData::fromFile(kPicture);
    ASSERT_NE(bmp, nullptr);
    {
        // This renderer lives only within the block. The bitmap leaves it without pixels in
        // memory, so the upload to the second one has to fetch them from the file first.
        KeepingRenderer first;
        bmp->texture();
        ASSERT_FALSE(bmp->pixelsHeld());
    }
    KeepingRenderer second; // a new window: every texture is made again
    const render::TextureId id = bmp->texture();
    EXPECT_EQ(second.uploads, 1);
    EXPECT_EQ(second.sent[id], expected);
    EXPECT_FALSE(bmp->pixelsHeld()) << "let go again once the new texture has them";
}

TEST(BitmapDataFromAFile, ReadersOfALetGoPictureSeeItWhole) {
    const auto expected = filePixels(kPicture);
    KeepingRenderer renderer;
    // Gives a new bitmap without pixels on each call. A shared one would be filled again by its
    // first reader, and the later checks would no longer test reading a picture that was let go.
    auto dropped = [] {
        auto bmp = BitmapData::fromFile(kPicture);
        bmp->texture();
        EXPECT_FALSE(bmp->pixelsHeld());
        return bmp;
    };

    // A copy, and the copy a unique graphic makes.
    EXPECT_EQ(pixelsOf(*dropped()->clone()), expected);
    auto unique = FlxGraphic::fromBitmapData(dropped(), true, "", false);
    EXPECT_EQ(pixelsOf(*unique->bitmap()), expected);

    // Drawn into another bitmap, as the picture of a Bitmap on the display list too.
    BitmapData target(64, 64, true, 0);
    // The target starts fully transparent, so after the draw it must equal the picture itself.
    target.draw(*dropped());
    EXPECT_EQ(pixelsOf(target), expected);
    BitmapData viaDisplay(64, 64, true, 0);
    viaDisplay.draw(openfl::Bitmap(dropped()));
    EXPECT_EQ(pixelsOf(viaDisplay), expected);

    // Copied from by rectangle.
    BitmapData corner(8, 8, true, 0);
    corner.copyPixels(*dropped(), {0, 0, 8, 8}, 0, 0);
    EXPECT_EQ(corner.getPixel32(7, 7), expected[7 * 64 + 7]);
}

TEST(BitmapDataFromAFile, AChangedPictureKeepsItsPixelsForGood) {
    const auto expected = filePixels(kPicture);
    KeepingRenderer renderer;
    // The cases change the same pixel to the same colour in different ways, so one expected
    // picture serves them all. The functions capture nothing, which lets them be plain function
    // pointers.
    struct Case {
        const char* what;
        bool uploadFirst; // changed after its pixels were let go
        void (*change)(BitmapData&);
    };
    const Case cases[] = {
        {"a pixel set", false, [](BitmapData& b) { b.setPixel32(1, 1, 0xFF123456); }},
        {"a pixel set", true, [](BitmapData& b) { b.setPixel32(1, 1, 0xFF123456); }},
        {"a filled rectangle", true,
         [](BitmapData& b) {
             b.fillRect({1, 1, 1, 1}, 0xFF123456);
         }},
        {"rows written", true,
         [](BitmapData& b) {
             // The bytes go blue, green, red, alpha, so these four read as 0xFF123456.
             const uint8_t bgra[] = {0x56, 0x34, 0x12, 0xFF};
             b.setPixels({1, 1, 1, 1}, bgra);
         }},
        {"a direct write", true, [](BitmapData& b) { b.editPixels()[65] = 0xFF123456; }},
        {"a bitmap drawn over it", true,
         [](BitmapData& b) { b.draw(BitmapData(1, 1, true, 0xFF123456), openfl::Matrix(1, 0, 0, 1, 1, 1)); }},
    };
    for (const Case& c : cases) {
        auto bmp = BitmapData::fromFile(kPicture);
        if (c.uploadFirst) bmp->texture();
        c.change(*bmp);
        // After a change the file no longer holds this picture, so it must not be used as the
        // source again, and the upload below must not let the pixels go.
        EXPECT_TRUE(bmp->sourceFile().empty()) << c.what;
        const render::TextureId id = bmp->texture();
        EXPECT_TRUE(bmp->pixelsHeld()) << c.what;
        auto want = expected;
        want[65] = 0xFF123456;
        // Where the pixels had been let go, they must be read back before the change is applied;
        // otherwise everything but the changed pixel would be lost.
        EXPECT_EQ(renderer.sent[id], want) << c.what << ": the rest of the picture is the file's";
        EXPECT_EQ(pixelsOf(*bmp), want) << c.what;
    }
}

TEST(BitmapDataFromAFile, APictureWhoseFileWentAwayReadsTransparentWithALogLine) {
    TempFolder folder;
    const std::string file = folder / "gone.png";
    // Works on a copy, because the file is deleted below and the fixture is needed by other tests.
    std::filesystem::copy_file(kPicture, file);
    KeepingRenderer renderer;
    auto bmp = BitmapData::fromFile(file);
    ASSERT_NE(bmp, nullptr);
    // The upload has to come before the file is removed: only then are the pixels gone from memory
    // and the read below depends on the file.
    bmp->texture();
    std::filesystem::remove(file);
    logging::startRecording();
    logging::clearRecorded();
    EXPECT_EQ(bmp->getPixel32(10, 20), 0u);
    EXPECT_TRUE(logging::recordedContains("gone.png"));
    logging::stopRecording();
    EXPECT_EQ(bmp->pixels().size(), 64u * 64) << "still its size";
    // After the failed read the bitmap gives up its source and goes on as a plain transparent
    // picture of 64×64.
    EXPECT_TRUE(bmp->sourceFile().empty());
}

TEST(BitmapDataFromAFile, KeepsItsPixelsWhenLettingGoIsOff) {
    KeepingRenderer renderer;
    BitmapData::setDropUploadedPixels(false);
    auto bmp = BitmapData::fromFile(kPicture);
    bmp->texture();
    // The switch holds for all bitmaps, so it is turned back on for the tests that follow. What
    // counts is its value during the upload above.
    BitmapData::setDropUploadedPixels(true);
    EXPECT_TRUE(bmp->pixelsHeld());
}
