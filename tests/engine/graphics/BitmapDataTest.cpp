#include <gtest/gtest.h>

#include "core/Log.h"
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
    bmp.fillRect({2, 2, 10, 10}, 0xFF112233);
    EXPECT_EQ(bmp.getPixel32(3, 3), 0xFF112233u);
    EXPECT_EQ(bmp.getPixel32(1, 1), 0u);
    EXPECT_EQ(bmp.getPixel32(9, 9), 0u); // outside reads as 0

    const uint8_t bgrx[] = {0x33, 0x22, 0x11, 0x00, 0x66, 0x55, 0x44, 0x00};
    bmp.setPixels({3, 0, 2, 1}, bgrx, openfl::PixelFormat::BGRX);
    EXPECT_EQ(bmp.getPixel32(3, 0), 0xFF112233u);
    const uint8_t rgba[] = {0x11, 0x22, 0x33, 0x80};
    bmp.setPixels({0, 0, 1, 1}, rgba, openfl::PixelFormat::RGBA);
    EXPECT_EQ(bmp.getPixel32(0, 0), 0x80112233u);

    BitmapData opaque(2, 2, false, 0x00FF0000);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFFFF0000u);
}

TEST(BitmapData, DrawAddsUpWithoutClearingAndClipsAtTheEdge) {
    BitmapData target(10, 10, true, 0);
    openfl::Sprite graph;
    graph.graphics.beginFill(0xFFFFFF, 0.5);
    graph.graphics.drawRect(0, 0, 4, 4);
    for (int i = 0; i < 3; ++i)
        target.draw(graph, openfl::Matrix(1, 0, 0, 1, 8, 0));
    // Three half-alpha fills add up: 1 − 0.5³ = 0.875.
    EXPECT_NEAR(static_cast<int>(target.getPixel32(8, 1) >> 24), 223, 2);
    EXPECT_EQ(target.getPixel32(7, 1), 0u);
    EXPECT_EQ(graph.width(), 4);

    BitmapData src(2, 2, true, 0xFF00FF00);
    target.draw(src, openfl::Matrix(2, 0, 0, 2, -1, -1)); // 4×4 from (-1,-1): clipped
    EXPECT_EQ(target.getPixel32(0, 0), 0xFF00FF00u);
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
    EXPECT_EQ(target.getPixel32(4, 5), 0x80FF0000u);
    EXPECT_EQ(target.getPixel32(4, 4), 0u);
    shape.graphics.clear();
    EXPECT_TRUE(shape.graphics.empty());
}

TEST(BitmapData, DisposeFreesPixelsAndTheTexture) {
    TestGame game(FlxGame::factoryOf<FlxState>());
    auto& r = game.backend().headlessVideo().headlessRenderer();
    auto bmp = std::make_shared<BitmapData>(8, 8);
    const size_t before = r.liveTextures();
    bmp->texture();
    EXPECT_EQ(r.liveTextures(), before + 1);
    const int uploads = r.uploads;
    bmp->texture();
    EXPECT_EQ(r.uploads, uploads); // unchanged pixels are not sent again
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
        BitmapData bmp(10, 20);
        EXPECT_EQ(openfl::livePixelBytes() - base, 10u * 20 * 4);
        bmp.resize(30, 30);
        EXPECT_EQ(openfl::livePixelBytes() - base, 30u * 30 * 4);
        auto copy = bmp.clone();
        EXPECT_EQ(openfl::livePixelBytes() - base, 2 * 30u * 30 * 4);
        copy->dispose();
        EXPECT_EQ(openfl::livePixelBytes() - base, 30u * 30 * 4);
    }
    EXPECT_EQ(openfl::livePixelBytes(), base);
}

TEST(FpsCounter, CountsFramesOfTheLastSecondEvenWhenHidden) {
    TestGame game(FlxGame::factoryOf<FlxState>());
    auto fps = std::make_shared<openfl::FPS>(10, 3, 0xFFFFFF);
    fps->visible = false;
    openfl::Lib::current()->addChild(fps);
    game.stepFor(2, 60);
    EXPECT_EQ(fps->currentFPS, 60);
    EXPECT_EQ(fps->text(), "FPS: 60");
    EXPECT_EQ(fps->textColor(), 0xFFFFFFu);
    fps->setTextColor(0xAA123456);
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
    auto g = FlxGraphic::fromAssetKey("tests/fixtures/graphics/huge-header.png");
    EXPECT_TRUE(g->isPlaceholder);

    HeadlessScope be;
    struct Case {
        int limit;
        bool loads;
    };
    for (const Case c : {Case{64, true}, Case{63, false}}) { // the fixture is 64×64
        be->headlessVideo().headlessRenderer().setLimit(c.limit);
        logging::clearRecorded();
        auto bmp = BitmapData::fromFile("tests/fixtures/graphics/atlas.png");
        EXPECT_EQ(bmp != nullptr, c.loads) << c.limit;
        EXPECT_EQ(logging::recordedContains("larger than the renderer takes"), !c.loads) << c.limit;
    }
    logging::stopRecording();
}
