/*
 * Tests background videos from the file head up to real playback. Sizes and lengths are first read
 * straight from WebM bytes, then a WebmHandler is driven through the shared GlobalVideo slot with
 * a NullWebmPlayer behind it, and last VlcWebmPlayer runs on libVLC. The player factory, the
 * current handler, the stage size and the renderer's limit are state that outlives a test, so
 * tests that change them put them back. WebM heads with chosen sizes are built in memory and
 * written to a temporary folder, and both players are held to the same table of expected picture
 * sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "GlobalVideo.h"
#include "VideoTestSupport.h"
#include "WebmHandler.h"
#include "engine/TempFolder.h"
#include "openfl/Lib.h"
#include "render/Renderer.h"
#include "services/NullWebmPlayer.h"
#include "services/WebmInfo.h"
#include "vlc/VlcWebmPlayer.h"

namespace {

const std::string PLACEHOLDER = "assets/videos/daWeirdVid/dontDelete.webm";
const std::string SONG_VIDEO = "assets/videos/modchartBg.webm";

// Makes handlers build null players for as long as it lives. The factory and the GlobalVideo
// fields are static, so without the destructor a handler set in one test would still be current in
// the next, and the check that nothing is current at the start would fail.
struct NullPlayerScope {
    NullPlayerScope() {
        WebmHandler::makeWebmPlayer = [] { return std::make_shared<services::NullWebmPlayer>(); };
    }
    ~NullPlayerScope() {
        WebmHandler::makeWebmPlayer = [] { return std::make_shared<services::NullWebmPlayer>(); };
        GlobalVideo::webm = nullptr;
        GlobalVideo::isWebm = false;
    }
};

TEST(GlobalVideoTest, NothingIsCurrentUntilAHandlerIsSetAndTheLetterboxFitsTheStage) {
    NullPlayerScope scope;
    EXPECT_EQ(GlobalVideo::get(), nullptr);
    auto handler = std::make_shared<WebmHandler>();
    GlobalVideo::setWebm(handler);
    EXPECT_TRUE(GlobalVideo::isWebm);
    EXPECT_EQ(GlobalVideo::get(), handler);

    openfl::Lib::reset();
    // A window size and the rectangle expected from calc(0) to calc(3): x, y, width, height. The
    // picture keeps 16:9 and is centred. At 2560x1080 the height decides: 1080 * 16 / 9 = 1920
    // wide, leaving (2560 - 1920) / 2 = 320 on the left. At 1280x1080 the width decides: 720 high,
    // leaving (1080 - 720) / 2 = 180 above.
    struct Case {
        int w, h;
        double x, y, width, height;
    } cases[] = {
        {1920, 1080, 0, 0, 1920, 1080},
        {2560, 1080, 320, 0, 1920, 1080},
        {1280, 1080, 0, 180, 1280, 720},
        {1280, 720, 0, 0, 1280, 720},
    };
    for (const auto& c : cases) {
        openfl::Lib::stage().stageWidth = c.w;
        openfl::Lib::stage().stageHeight = c.h;
        EXPECT_DOUBLE_EQ(GlobalVideo::calc(0), c.x) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(GlobalVideo::calc(1), c.y) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(GlobalVideo::calc(2), c.width) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(GlobalVideo::calc(3), c.height) << c.w << "x" << c.h;
        // An index past the four values gives 0.
        EXPECT_DOUBLE_EQ(GlobalVideo::calc(4), 0);
    }
    openfl::Lib::reset();
}

TEST(WebmInfoTest, TheLengthAndSizeComeFromTheFileHeadAndBrokenFilesGiveNothingUsable) {
    struct Case {
        std::string path;
        double ms;
        int w, h;
    } files[] = {{PLACEHOLDER, 1000, 320, 180}, {SONG_VIDEO, 3000, 640, 360}};
    for (const auto& f : files) {
        auto info = services::WebmInfo::read(f.path);
        ASSERT_TRUE(info) << f.path;
        // The length may be off by 60 ms either way, so 2940 to 3060 passes for the 3000 ms clip,
        // while the picture size must match exactly.
        EXPECT_NEAR(info->durationMs, f.ms, 60) << f.path;
        EXPECT_EQ(info->width, f.w) << f.path;
        EXPECT_EQ(info->height, f.h) << f.path;
    }
    // A file of another format and a path with no file both give an empty result, which a caller
    // tells apart from a head that parsed but held no size.
    EXPECT_FALSE(services::WebmInfo::read("assets/videos/quenlorIntro.mp4")) << "not WebM";
    EXPECT_FALSE(services::WebmInfo::read("assets/videos/none.webm"));
    // A truncated head and a head of endless nested segments are read without running off the end.
    std::string head(4096, '\0');
    {
        std::ifstream in(PLACEHOLDER, std::ios::binary);
        in.read(head.data(), 40);
    }
    // Passes exactly the 40 bytes read, without the zeros that fill the rest of the buffer, so the
    // input really ends in the middle of the head.
    auto cut = services::WebmInfo::parse(head.substr(0, 40));
    // A cut head still gives a result, with width 0 for what was not reached. Having a result is
    // therefore not enough; callers must look at the values too.
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->width, 0);
    std::string nested = "\x1A\x45\xDF\xA3\x80";
    // Adds 2000 segment starts of 12 bytes, each with the size bytes that mean "unknown", so each
    // one lies inside the one before. Parsing must come back from this depth with no duration
    // found.
    for (int i = 0; i < 2000; ++i)
        nested += "\x18\x53\x80\x67\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF";
    auto deep = services::WebmInfo::parse(nested);
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->durationMs, 0);
}

// A WebM head claiming a picture of the given size: the EBML header, then a segment of unknown size
// holding one video track.
std::string webmClaiming(int width, int height) {
    // Big-endian, high byte first: 640 becomes 02 80. Building the string from a list of chars
    // keeps zero bytes, which matters for 1024 (04 00); a C string would stop there.
    auto two = [](int v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; };
    // Width and height elements, where 0x82 announces two bytes of data. Each takes 4 bytes, so
    // the block is 8 long.
    const std::string video = std::string("\xB0\x82") + two(width) + "\xBA\x82" + two(height);
    // The parts are built from the inside out because each length byte needs the finished size of
    // its content. The top bit marks a one-byte length: 8 bytes of video give 0x88, the 10-byte
    // entry gives 0x8A and the 12 bytes of tracks give 0x8C. This form holds only while a part
    // stays under 127 bytes.
    const std::string entry = std::string("\xE0") + static_cast<char>(0x80 | video.size()) + video;
    const std::string tracks = std::string("\xAE") + static_cast<char>(0x80 | entry.size()) + entry;
    return std::string("\x1A\x45\xDF\xA3\x80") + "\x18\x53\x80\x67\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF" +
           "\x16\x54\xAE\x6B" + static_cast<char>(0x80 | tracks.size()) + tracks;
}

struct ClaimedPicture {
    int width, height;
    // The size expected after shrinking to the limit with the shape kept and fractions dropped.
    // For 65535x1000 the height is 1000 * 1024 / 65535 = 15.6, so 15; for 300x4000 the width is
    // 300 * 1024 / 4000 = 76.8, so 76. Sizes within the limit stay as they are.
    int shownWidth, shownHeight;
};
// With the renderer taking 1024 pixels a side.
const ClaimedPicture claimedPictures[] = {
    {65535, 65535, 1024, 1024}, {65535, 1000, 1024, 15}, {300, 4000, 76, 1024},
    {1024, 1024, 1024, 1024},   {640, 360, 640, 360},
};

std::string writeClaim(const TempFolder& folder, const ClaimedPicture& c) {
    const std::string path =
        folder / ("claim-" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".webm");
    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // a reader gets the path.
    std::ofstream(path, std::ios::binary) << webmClaiming(c.width, c.height);
    return path;
}

// Members are destroyed in reverse order, so the game goes first and the scope clears GlobalVideo
// after it. Keep the scope declared above the game.
struct BackgroundVideo : ::testing::Test {
    NullPlayerScope scope;
    std::unique_ptr<TestGame> game = TestGame::start<EmptyState>();
};

TEST_F(BackgroundVideo, ThePlayScreensOrderPlaysTheSongVideoWithItsEvents) {
    auto handler = std::make_shared<WebmHandler>();
    handler->play();
    EXPECT_FALSE(handler->played) << "nothing plays before the player exists";
    handler->source(PLACEHOLDER);
    handler->source("");
    EXPECT_EQ(handler->vidPath, PLACEHOLDER) << "an empty path changes nothing";
    handler->makePlayer();
    ASSERT_TRUE(handler->initialized);
    EXPECT_FALSE(handler->webm->visible);
    GlobalVideo::setWebm(handler);

    auto h = GlobalVideo::get();
    h->source(SONG_VIDEO);
    h->clearPause();
    h->updatePlayer();
    h->show();
    h->restart();
    EXPECT_TRUE(h->restarted);
    ASSERT_TRUE(h->bitmapData());
    EXPECT_EQ(h->bitmapData()->width(), 640) << "the song video's picture";
    EXPECT_EQ(h->bitmapData()->getPixel32(10, 10), 0xFF000000u);
    game->step(0.1);
    EXPECT_TRUE(h->played);

    // The playing position is read from the concrete player, so the cast also proves that the
    // factory set by the scope was used.
    auto* player = dynamic_cast<services::NullWebmPlayer*>(h->webm.get());
    ASSERT_NE(player, nullptr);
    h->pause();
    const double at = player->positionMs();
    game->stepFor(1);
    EXPECT_DOUBLE_EQ(player->positionMs(), at) << "paused";
    h->togglePause();
    h->togglePause();
    EXPECT_TRUE(h->paused) << "two toggles leave it as it was";
    h->resume();
    EXPECT_FALSE(h->ended);
    // With the 0.1 s stepped before the pause this makes 3.3 s of game time, enough for a clip of
    // about 3 s to end.
    game->stepFor(3.2);
    EXPECT_TRUE(h->ended);
    const auto lines = game->logLines();
    // Counts the lines instead of asking whether one was logged, so an end reported twice fails.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& l) { return l.text == "IT ENDED!"; }),
              1);
    h->stop();
    EXPECT_TRUE(h->stopped);
}

TEST_F(BackgroundVideo, AHeaderClaimingAHugePictureGetsOneTheRendererTakes) {
    auto& renderer = game->backend().headlessVideo().headlessRenderer();
    renderer.setLimit(1024);
    TempFolder folder;
    for (const auto& c : claimedPictures) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string path = writeClaim(folder, c);
        const auto info = services::WebmInfo::read(path);
        ASSERT_TRUE(info);
        // The parser reports the claimed size unchanged; the shrinking shows up in the bitmap that
        // load() makes.
        EXPECT_EQ(info->width, c.width);
        auto player = std::make_shared<services::NullWebmPlayer>();
        ASSERT_TRUE(player->load(path, false));
        ASSERT_TRUE(player->bitmapData);
        EXPECT_EQ(player->bitmapData->width(), c.shownWidth);
        EXPECT_EQ(player->bitmapData->height(), c.shownHeight);
        // The message is expected only above the limit, so 1024x1024 must not log it. With the
        // path in the text, a line from an earlier case cannot match.
        EXPECT_EQ(game->logged("the video " + path + " says its picture is"),
                  c.width > 1024 || c.height > 1024);
    }
    renderer.setLimit(render::Renderer::DEFAULT_TEXTURE_LIMIT);
}

TEST_F(BackgroundVideo, AMissingPlaceholderMeansASongWithoutBackgroundVideo) {
    auto handler = std::make_shared<WebmHandler>();
    handler->source("assets/videos/daWeirdVid/gone.webm");
    handler->makePlayer();
    EXPECT_FALSE(handler->initialized);
    EXPECT_FALSE(handler->webm);
    EXPECT_TRUE(game->logged("no background video at assets/videos/daWeirdVid/gone.webm"));
    // From here the handler has no player, and the calls of the play screen must still go through
    // and leave it unplayed, without a bitmap.
    GlobalVideo::setWebm(handler);
    auto h = GlobalVideo::get();
    h->source(SONG_VIDEO);
    h->clearPause();
    h->updatePlayer();
    h->show();
    h->restart();
    h->pause();
    h->resume();
    h->togglePause();
    h->update(0.016);
    game->stepFor(0.5);
    EXPECT_FALSE(h->played);
    EXPECT_EQ(h->bitmapData(), nullptr);

    auto outside = std::make_shared<WebmHandler>();
    outside->source("/etc/hostname");
    outside->makePlayer();
    EXPECT_FALSE(outside->initialized) << "only files under assets/videos/";
}

using VlcBackgroundVideo = VideoTest;

TEST_F(VlcBackgroundVideo, LibVlcPlaysTheWebmIntoItsPictureAndSaysWhenItEnds) {
    PixelKeepingRenderer renderer;
    auto player = std::make_shared<VlcWebmPlayer>();
    ASSERT_TRUE(player->load(PLACEHOLDER, false));
    int plays = 0, completes = 0;
    player->addEventListener(services::WebmPlayer::PLAY, [&](const openfl::Event&) { ++plays; });
    player->addEventListener(services::WebmPlayer::COMPLETE, [&](const openfl::Event&) { ++completes; });
    player->play();
    ASSERT_TRUE(runUntil([&] { return player->framesUploaded() > 2; })) << "no frames";
    EXPECT_EQ(plays, 1);
    // Indexing the map adds an empty picture when nothing was uploaded to this texture, so the
    // width check below is what catches that case.
    const auto& picture = renderer.pictures[player->bitmapData->texture()];
    ASSERT_EQ(picture.width, 320);
    bool coloured = false;
    for (uint32_t p : picture.argb) {
        EXPECT_EQ(p >> 24, 0xFFu);
        // One channel above 64 is enough to count as coloured, which leaves room for dark pixels
        // in the pattern.
        if (((p >> 16) & 0xFF) > 64 || ((p >> 8) & 0xFF) > 64 || (p & 0xFF) > 64) coloured = true;
        if (!coloured && p >> 24 != 0xFF) break;
    }
    EXPECT_TRUE(coloured) << "the test pattern, not black";
    ASSERT_TRUE(runUntil([&] { return completes > 0; }));
    EXPECT_EQ(completes, 1);
}

TEST_F(VlcBackgroundVideo, AHeaderClaimingAHugePictureIsDecodedAtOneTheRendererTakes) {
    auto& renderer = game->backend().headlessVideo().headlessRenderer();
    renderer.setLimit(1024);
    TempFolder folder;
    for (const auto& c : claimedPictures) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto player = std::make_shared<VlcWebmPlayer>();
        // These files hold a head and no frames, so the picture size has to be settled in load(),
        // before anything is decoded.
        ASSERT_TRUE(player->load(writeClaim(folder, c), false));
        EXPECT_EQ(player->bitmapData->width(), c.shownWidth);
        EXPECT_EQ(player->bitmapData->height(), c.shownHeight);
    }
    renderer.setLimit(render::Renderer::DEFAULT_TEXTURE_LIMIT);
}

} // namespace
