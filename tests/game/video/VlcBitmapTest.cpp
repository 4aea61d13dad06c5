/*
 * Runs VlcBitmap against real libVLC on short clips and checks its callbacks, its picture and its
 * silence. The bitmap is put on the stage, play() is called, and runUntil steps the game while
 * real time passes, since decoding needs the one and the bitmap's updates the other. Callback
 * counts show that ready, complete and error come once and not more. Start options and the
 * audio-device check are static in VlcPlayerContext, so a test that changes them does so before
 * making its bitmap, and they are reset afterwards.
 */
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "VideoTestSupport.h"
#include "core/Log.h"
#include "engine/TempFolder.h"
#include "openfl/Lib.h"
#include "vlc/VlcBitmap.h"
#include "vlc/VlcPlayerContext.h"

namespace {

struct Counts {
    int ready = 0, complete = 0, error = 0, play = 0;
};

// The callbacks hold a reference to the counts, so c has to exist for as long as the bitmap may
// call them.
std::shared_ptr<VlcBitmap> watched(Counts& c) {
    auto b = std::make_shared<VlcBitmap>();
    b->onVideoReady = [&c] { ++c.ready; };
    b->onComplete = [&c] { ++c.complete; };
    b->onError = [&c] { ++c.error; };
    b->onPlay = [&c] { ++c.play; };
    return b;
}

using VlcBitmapTest = VideoTest;

TEST_F(VlcBitmapTest, FramesOfAVideoReachThePictureOpaqueAndInTheirColours) {
    PixelKeepingRenderer renderer;
    Counts c;
    auto b = watched(c);
    openfl::Lib::current()->addChild(b);
    b->play(fixture("solid.mp4"));
    // Checked without stepping a frame: onPlay is called inside play() itself.
    EXPECT_EQ(c.play, 1);
    ASSERT_TRUE(runUntil([&] { return b->framesUploaded() > 0; })) << "no frame arrived";
    EXPECT_EQ(c.ready, 1);
    EXPECT_EQ(b->videoWidth, 64);
    EXPECT_EQ(b->videoHeight, 36);
    EXPECT_EQ(b->width(), 64) << "no size was asked for, so it takes the video's";
    ASSERT_TRUE(b->bitmapData);
    const auto& picture = renderer.pictures[b->bitmapData->texture()];
    ASSERT_EQ(picture.width, 64);
    // The colour of the clip, fully opaque whatever libVLC leaves in the unused byte.
    EXPECT_TRUE(near(picture.at(32, 18), 0xFF3366CC, 10)) << std::hex << picture.at(32, 18);
    EXPECT_EQ(picture.at(0, 0) >> 24, 0xFFu);
    // And the display list draws that texture.
    const auto& batches = renderer.windowList().batches;
    EXPECT_TRUE(std::any_of(batches.begin(), batches.end(), [&](const render::Batch& batch) {
        return batch.state.texture == b->bitmapData->texture();
    })) << "the picture is never drawn";

    ASSERT_TRUE(runUntil([&] { return c.complete > 0; })) << "the end never came";
    EXPECT_FALSE(b->isPlaying);
    // Six more frames after the end, so that a repeated complete or a late error would be counted.
    runUntil([] { return false; }, 0.2);
    EXPECT_EQ(c.complete, 1);
    EXPECT_EQ(c.error, 0);
    EXPECT_EQ(c.ready, 1) << "the picture is built once";
}

TEST_F(VlcBitmapTest, UploadsAreAtLeast29MsApart) {
    Counts c;
    auto b = watched(c);
    openfl::Lib::current()->addChild(b);
    b->play(fixture("solid.mp4"));
    ASSERT_TRUE(runUntil([&] { return b->framesUploaded() > 0; }));
    // Frames every 10 ms of game time over 0.3 s: the 25 fps clip offers a new frame about every 40 ms, but
    // the picture is sent no more often than every 29 ms of game time.
    const uint64_t before = b->framesUploaded();
    for (int i = 0; i < 30; ++i) {
        // Real time passes alongside game time, so the decoder can deliver frames while the loop
        // steps the game by the same 10 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        game->step(0.01);
    }
    // 300 ms hold ten full gaps of 29 ms (290 ms), and one more upload can fall at the start,
    // which makes 11.
    EXPECT_LE(b->framesUploaded() - before, 11u);
}

TEST_F(VlcBitmapTest, AMissingFileReportsOneErrorAndShowsNothing) {
    Counts c;
    auto b = watched(c);
    openfl::Lib::current()->addChild(b);
    b->play(fixture("no-such-clip.mp4"));
    ASSERT_TRUE(runUntil([&] { return c.error > 0; }));
    runUntil([] { return false; }, 0.2);
    EXPECT_EQ(c.error, 1);
    EXPECT_EQ(c.ready, 0);
    EXPECT_FALSE(b->bitmapData);
    EXPECT_TRUE(game->logged("settin' path: "));
    EXPECT_TRUE(game->logged("VLC ERROR - File not found?"));
}

TEST_F(VlcBitmapTest, WithoutAWorkingLibVlcTheOwnerHearsOneError) {
    // Set after SetUp has started its own instance and before the bitmap is made. TearDown clears
    // the list again.
    VlcPlayerContext::instanceOptions() = {"--an-option-libvlc-refuses"};
    Counts c;
    auto b = watched(c);
    openfl::Lib::current()->addChild(b);
    b->play(fixture("solid.mp4"));
    runUntil([] { return false; }, 0.2);
    EXPECT_EQ(c.error, 1);
    EXPECT_EQ(c.ready, 0);
}

TEST_F(VlcBitmapTest, APictureSizeChangeMidStreamRebuildsThePictureAtTheNewSize) {
    PixelKeepingRenderer renderer;
    Counts c;
    auto b = watched(c);
    openfl::Lib::current()->addChild(b);
    // A size asked for before play() has to survive both the first picture and the rebuilt one,
    // unlike the clip that takes the video's own size.
    b->setWidth(320);
    b->setHeight(180);
    b->play(fixture("resize.ts"));
    ASSERT_TRUE(runUntil([&] { return b->videoWidth == 96; })) << "still " << b->videoWidth << " wide";
    // Counting starts once the new size is seen, so the upload waited for next belongs to the
    // rebuilt picture.
    const uint64_t rebuiltAt = b->framesUploaded();
    ASSERT_TRUE(runUntil([&] { return b->framesUploaded() > rebuiltAt; })) << "no frame after the change";
    EXPECT_EQ(b->bitmapData->width(), 96);
    EXPECT_EQ(b->bitmapData->height(), b->videoHeight);
    EXPECT_GT(b->videoHeight, 36);
    EXPECT_EQ(b->width(), 320) << "the asked-for size stays";
    // Looked up only now, by the texture the bitmap has after the change, because a rebuild may
    // bring a different texture.
    const auto& picture = renderer.pictures[b->bitmapData->texture()];
    EXPECT_TRUE(near(picture.at(48, b->videoHeight / 2), 0xFF33CC33, 12))
        << std::hex << picture.at(48, b->videoHeight / 2);
}

TEST_F(VlcBitmapTest, DisposeStopsPollingAndCallsNothingMore) {
    Counts c;
    auto b = watched(c);
    openfl::Lib::current()->addChild(b);
    b->play(fixture("solid.mp4"));
    ASSERT_TRUE(runUntil([&] { return c.ready > 0; }));
    b->dispose();
    EXPECT_TRUE(b->isDisposed);
    // dispose() also empties the callbacks, so the owner hears nothing about the end of a clip
    // that was stopped early.
    EXPECT_FALSE(b->onComplete);
    runUntil([] { return false; }, 1.2);
    EXPECT_EQ(c.complete, 0);
    // Asking for the time stays allowed after dispose() and gives 0.
    EXPECT_EQ(b->getTime(), 0);
}

} // namespace

namespace {

TEST(VlcStartOptions, QuietAlwaysAndTheNullAudioOutputWithoutADevice) {
    VlcPlayerContext::instanceOptions() = {"--no-video-title-show"};
    struct Case {
        bool device;
        std::vector<std::string> options;
    };
    // The order counts, as the lists are compared item by item: the fixed options, then the null
    // audio output if there is no device, then whatever instanceOptions() adds.
    for (const Case& c : {Case{true, {"--no-lua", "--quiet", "--no-video-title-show"}},
                          Case{false, {"--no-lua", "--quiet", "--aout=adummy", "--no-video-title-show"}}})
        EXPECT_EQ(VlcPlayerContext::startOptions(c.device), c.options) << c.device;
    // This test has no fixture to clear the shared list for it.
    VlcPlayerContext::instanceOptions().clear();
}

// Everything written to standard error while `run` runs.
std::string stderrOf(const std::function<void()>& run) {
    // Text already waiting in the buffer belongs to the time before run(), so it is written out
    // before the switch.
    std::fflush(stderr);
    TempFolder folder;
    const std::string file = folder.str() + "/stderr.txt";
    // Keeps a second descriptor for the real standard error, needed to switch back. Working on
    // descriptor 2 also catches what C libraries such as libVLC print, which replacing a C++
    // stream buffer would miss.
    const int saved = ::dup(2);
    const int into = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(into, 2);
    ::close(into);
    run();
    // Flushed while descriptor 2 still points at the file; later, the rest would go to the real
    // console and be missing from the result.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(VlcBitmapTest, TheStoryFilmPlaysWithoutAWordOnTheConsoleWhenTheGameHasNoSoundCard) {
    // The game's own start: nothing the tests add.
    VlcPlayerContext::instanceOptions().clear();
    const auto keep = VlcPlayerContext::gameHasAudioDevice;
    VlcPlayerContext::gameHasAudioDevice = [] { return false; };
    Counts c;
    const std::string noise = stderrOf([&] {
        // The bitmap is made, disposed of and taken off the stage inside the captured call, so
        // messages from starting and stopping count as noise too.
        auto b = watched(c);
        openfl::Lib::current()->addChild(b);
        b->play(std::string(MIREFANG_SOURCE_DIR) + "/assets/videos/quenlorIntro.mp4");
        runUntil([&] { return c.complete > 0; }, 8);
        b->dispose();
        openfl::Lib::current()->removeChild(b);
    });
    // The check is static, so the saved one goes back for the tests that follow.
    VlcPlayerContext::gameHasAudioDevice = keep;
    // Without this, a film that never started would also pass as silent.
    EXPECT_GT(c.ready, 0);
    EXPECT_EQ(c.error, 0);
    EXPECT_EQ(noise, "");
}

} // namespace
