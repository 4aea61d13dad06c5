// What a script's initBackgroundVideo costs the frame it is called in, on the real play screen (headless
// backend, libVLC's player when it starts here): one first call, and one replacing a video that plays. The
// reference is the same work done the old way in the same run, all on the main thread: the player made
// and the placeholder and song video opened there, and the earlier player stopped and dropped there. The
// new figures also give the frame that takes the opened player in. Wall-clock time, median of the runs.
//
//   build/bench/bench-videoswitch > /dev/null
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "GlobalVideo.h"
#include "TimingBench.h"
#include "VideoOpener.h"
#include "WebmHandler.h"
#include "vlc/VlcWebmPlayer.h"

namespace {

constexpr int RUNS = 15;
constexpr double GOAL_MS = 1.0;
const std::string SONG_VIDEO = "assets/videos/modchartBg.webm";

template <typename F>
double timeMs(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The old call: everything on the main thread.
std::shared_ptr<WebmHandler> oldSetup() {
    auto h = std::make_shared<WebmHandler>();
    h->source("assets/videos/daWeirdVid/dontDelete.webm");
    h->makePlayer();
    h->source(SONG_VIDEO);
    h->clearPause();
    h->updatePlayer();
    h->show();
    h->restart();
    return h;
}

} // namespace

int main() {
    char saveDir[] = "/tmp/videoswitch-bench-XXXXXX";
    if (!timingbench::useFreshSaveFolder(saveDir)) return 1;
    timingbench::firstStartSettingsHeadless();
    timingbench::HeadlessPlay play(timingbench::chart({0, 1, 2, 3}, 2000, 500, 40, false));
    play.playToStart(1.0 / 60);
    const bool vlc = !!std::dynamic_pointer_cast<VlcWebmPlayer>(WebmHandler::makeWebmPlayer());

    std::vector<double> oldFirst, oldReplace, newFirst, newReplace, newTake;
    for (int run = 0; run < RUNS; ++run) {
        // Old: the first set-up, then (with it playing) a replacement: stop, drop, set up again.
        std::shared_ptr<WebmHandler> h;
        oldFirst.push_back(timeMs([&] { h = oldSetup(); }));
        for (int i = 0; i < 20; ++i)
            play.step(1.0 / 60);
        oldReplace.push_back(timeMs([&] {
            h->stop();
            h = oldSetup();
        }));
        for (int i = 0; i < 5; ++i)
            play.step(1.0 / 60);
        h.reset();

        // New: the play screen's own call, then the frame that takes the player in, then a replacement.
        newFirst.push_back(timeMs([&] { play.screen->backgroundVideo(SONG_VIDEO); }));
        VideoOpener::wait();
        newTake.push_back(timeMs([] { VideoOpener::deliver(); }));
        for (int i = 0; i < 20; ++i)
            play.step(1.0 / 60);
        newReplace.push_back(timeMs([&] { play.screen->backgroundVideo(SONG_VIDEO); }));
        VideoOpener::wait();
        VideoOpener::deliver();
        for (int i = 0; i < 5; ++i)
            play.step(1.0 / 60);
        VideoOpener::wait();
    }

    std::fprintf(stderr, "background video, main-thread cost of one call (%s player, median of %d)\n",
                 vlc ? "libVLC" : "stand-in", RUNS);
    std::fprintf(stderr, "  first video:  %7.3f ms (goal <= %.1f; all on the main thread: %7.3f ms)\n",
                 median(newFirst), GOAL_MS, median(oldFirst));
    std::fprintf(stderr, "  replacement:  %7.3f ms (goal <= %.1f; all on the main thread: %7.3f ms)\n",
                 median(newReplace), GOAL_MS, median(oldReplace));
    std::fprintf(stderr, "  the frame taking the opened player in: %7.3f ms\n", median(newTake));
    VideoOpener::shutdown();
    return 0;
}
