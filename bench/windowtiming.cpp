// Presses judged in a real window: the play screen on the SDL backend under an X display (run it under a
// virtual one: xvfb-run -a build/bench/bench-windowtiming), its frame loop capped at 60 and then 120 fps,
// while a second thread presses every note through the X test extension at strum + d (d within +-100 ms,
// fixed seed) of the song as heard, noting the game-clock time just before each key goes out. Sound goes
// to no device (SDL_AUDIODRIVER unset or "none": the mixer runs on the game clock, as a null sink that
// plays in real time would), or to the SDL driver named in SDL_AUDIODRIVER. Each recorded timing minus
// its d differs by a constant (where 0 is heard, read once from the music); what the spread of the
// residuals shows is what the clock and the key stamps add. Also printed: the largest change of the
// residual from one press to the next (a step at a resync would show there), and, per press, how long
// the X server took to take the key (from sending to the round trip after it coming back): the server
// stamps a key when it takes it, so a stamp can only be as close to the sending as the server was quick.
// A stamp outside that window (by more than the server's 1 ms tick) would be the game's own fault.
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "Conductor.h"
#include "PlayState.h"
#include "TimingBench.h"
#include "XTest.h"
#include "backend/Backend.h"
#include "backend/sdl/SdlBackend.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/sound/FlxSound.h"
#include "lime/app/Application.h"
#include "openfl/Lib.h"
#include "openfl/events/Event.h"

namespace {

constexpr double FIRST = 2000, SPACING = 300;
constexpr int NOTES = 100;
const KeySym laneKeys[4] = {XK_Left, XK_Down, XK_Up, XK_Right};
using timingbench::Spread;

struct Figures {
    int sent = 0, judged = 0;
    Spread judgedTiming; // recorded - d
    double largestStep = 0;
    Spread stampDelay;  // key event stamp - time sent
    Spread serverDelay; // the server's acknowledgement of the key - time sent
    int outsideWindow = 0;
    double largestOutside = -1e9; // how far a stamp lies outside [sent, acknowledged] (< 0: inside)
    Spread frameClock;            // each frame's song position - (frame clock - where 0 is heard)
};

Figures run(backend::SdlBackend& be, X11& x, Display* display, double fps, const std::vector<int>& lanes,
            const std::vector<double>& offsets) {
    openfl::Lib::reset();
    openfl::Lib::stage().stageWidth = 1280;
    openfl::Lib::stage().stageHeight = 720;
    PlayState::SONG = timingbench::chart(lanes, FIRST, SPACING, 14, true);
    auto game = std::make_shared<FlxGame>(1280, 720, FlxGame::factoryOf<PlayState>(), 1, 60, 60, true);
    openfl::Lib::current()->addChild(game);
    auto* ps = PlayState::instance;

    std::atomic<double> zeroAt{std::nan("")};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::vector<double> sentAt(NOTES, std::nan("")), ackedAt(NOTES, std::nan(""));
    std::thread sender([&] {
        while (!stop && std::isnan(zeroAt.load()))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        for (int i = 0; i < NOTES && !stop; ++i) {
            const double target = zeroAt + FIRST + SPACING * i + offsets[static_cast<size_t>(i)];
            while (!stop && be.nowMs() < target - 2)
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            while (!stop && be.nowMs() < target) {
            }
            const KeyCode key = x.keysymToKeycode(display, laneKeys[lanes[static_cast<size_t>(i)]]);
            {
                std::lock_guard lock(mutex);
                sentAt[static_cast<size_t>(i)] = be.nowMs();
            }
            x.fakeKey(display, key, True, 0);
            x.sync(display, False);
            {
                std::lock_guard lock(mutex);
                ackedAt[static_cast<size_t>(i)] = be.nowMs();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            x.fakeKey(display, key, False, 0);
            x.flush(display);
        }
    });

    std::vector<double> stamps;
    auto keyListener = openfl::Lib::stage().addEventListener(
        openfl::KeyboardEvent::KEY_DOWN, [&](const openfl::Event& e) { stamps.push_back(e.timestamp); });
    std::vector<double> framePositions;
    const double interval = 1000.0 / fps;
    double next = be.nowMs();
    std::vector<std::array<double, 2>> judged; // strum time, recorded timing
    size_t seen = 0;
    const double endAt = FIRST + SPACING * NOTES + 800;
    while (true) {
        be.sleepUntil(next);
        lime::Application::current().frame();
        next += interval;
        if (next < be.nowMs() - interval) next = be.nowMs();
        if (!ps || PlayState::instance != ps) break;
        for (; seen < ps->saveNotes.size(); ++seen)
            judged.push_back({ps->saveNotes[seen][0], ps->saveNotes[seen][3]});
        if (ps->songStarted && std::isnan(zeroAt.load()) && Conductor::songPosition > 500)
            zeroAt = be.nowMs() - FlxG::sound.music->time();
        if (!std::isnan(zeroAt.load()))
            framePositions.push_back(Conductor::songPosition - (ps->songClock.frameClockMs() - zeroAt));
        if (ps->songStarted && Conductor::songPosition > endAt) break;
    }
    stop = true;
    sender.join();
    openfl::Lib::stage().removeEventListener(keyListener);

    Figures f;
    {
        // A press's stamp is the first one from 5 ms before it was sent on (presses are 100 ms apart
        // or more).
        std::vector<double> delays, serverDelays;
        size_t k = 0;
        for (size_t i = 0; i < sentAt.size(); ++i) {
            if (std::isnan(sentAt[i])) continue;
            while (k < stamps.size() && stamps[k] < sentAt[i] - 5)
                ++k;
            if (k == stamps.size() || stamps[k] > sentAt[i] + 95) continue;
            const double s = stamps[k++];
            delays.push_back(s - sentAt[i]);
            serverDelays.push_back(ackedAt[i] - sentAt[i]);
            const double outside = std::max(sentAt[i] - s, s - ackedAt[i]);
            if (outside > 1) ++f.outsideWindow;
            f.largestOutside = std::max(f.largestOutside, outside);
        }
        f.stampDelay = Spread::of(delays);
        f.serverDelay = Spread::of(serverDelays);
    }
    f.frameClock = Spread::of(framePositions);
    std::vector<double> residuals;
    for (const auto& j : judged) {
        const int i = static_cast<int>(std::lround((j[0] - FIRST) / SPACING));
        if (i < 0 || i >= NOTES || std::isnan(sentAt[static_cast<size_t>(i)])) continue;
        const double d = sentAt[static_cast<size_t>(i)] - zeroAt - j[0];
        residuals.push_back(j[1] - d);
    }
    f.sent = NOTES;
    f.judged = static_cast<int>(residuals.size());
    f.judgedTiming = Spread::of(residuals);
    for (size_t k = 1; k < residuals.size(); ++k)
        f.largestStep = std::max(f.largestStep, std::abs(residuals[k] - residuals[k - 1]));
    openfl::Lib::reset();
    game.reset();
    return f;
}

} // namespace

int main() {
    X11 x;
    Display* display = openTestDisplay(x);
    if (!display) return 1;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (!driver) setenv("SDL_AUDIODRIVER", "none", 1);
    char saveDir[] = "/tmp/windowtiming-bench-XXXXXX";
    if (!timingbench::useFreshSaveFolder(saveDir)) return 1;

    auto owned = std::make_unique<backend::SdlBackend>();
    auto* be = owned.get();
    backend::install(std::move(owned));
    backend::WindowAttributes window;
    window.title = "window timing";
    // A small window keeps the software renderer of a virtual display from filling the frames.
    window.width = 320;
    window.height = 180;
    if (!be->openWindow(window)) {
        std::fprintf(stderr, "could not open a window\n");
        return 1;
    }
    timingbench::firstStartSettings();
    pointAt(x, display, be->windowX() + 160, be->windowY() + 90);

    std::mt19937 rng(2026);
    std::uniform_real_distribution<double> spread(-100, 100);
    std::vector<int> lanes;
    std::vector<double> offsets;
    for (int i = 0; i < NOTES; ++i) {
        lanes.push_back(static_cast<int>(rng() % 4));
        offsets.push_back(spread(rng));
    }
    std::printf("sound: %s; %d presses per run at strum + d, d within +-100 ms\n",
                driver ? driver : "no device (the mixer on the game clock)", NOTES);
    std::printf("goal: residual sd at most 1 ms after the constant, no step between presses\n");
    for (double fps : {60.0, 120.0}) {
        const Figures f = run(*be, x, display, fps, lanes, offsets);
        std::printf("%3.0f fps: judged %3d of %3d; recorded - d: constant %+.3f ms, residual sd %.3f ms, "
                    "largest %.3f "
                    "ms, largest change from one press to the next %.3f ms\n",
                    fps, f.judged, f.sent, f.judgedTiming.mean, f.judgedTiming.sd, f.judgedTiming.worst,
                    f.largestStep);
        std::printf("         of which the key stamps: stamp - sent mean %.3f ms, sd %.3f ms, largest off "
                    "the mean %.3f ms\n",
                    f.stampDelay.mean, f.stampDelay.sd, f.stampDelay.worst);
        std::printf(
            "         the X server took the key within (sent to acknowledged) mean %.3f ms, sd %.3f ms, "
            "largest off the mean %.3f ms; stamps over 1 ms outside that window: %d (farthest out %+.3f "
            "ms)\n",
            f.serverDelay.mean, f.serverDelay.sd, f.serverDelay.worst, f.outsideWindow, f.largestOutside);
        std::printf(
            "         and the song clock: frame position - heard time, sd %.3f ms, largest off the mean %.3f "
            "ms\n",
            f.frameClock.sd, f.frameClock.worst);
    }
    be->closeWindow();
    x.closeDisplay(display);
    backend::uninstall();
    return 0;
}
