// How close a key press's stamp is to the moment the key was sent, on the SDL backend under an X display
// (run it under a virtual one: xvfb-run -a build/bench/bench-EventStampBench). A second thread sends key
// presses through the X test extension at random moments (fixed seed) and notes the game-clock time
// just before each; the frame loop stamps what arrives. Two loops: one that waits for its frame cap
// (the usual case, events are taken while it waits) and one whose frames are busy for the whole
// interval (no wait: events are taken only when the next frame polls). Beside the stamps, the main
// thread's CPU time spent inside the cap's wait, per frame: waiting must not burn the core it waits on.
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "XTest.h"
#include "backend/sdl/SdlBackend.h"

namespace {

struct Figures {
    double mean = 0, p95 = 0, worst = 0;
    int seen = 0, sent = 0;
    double waitCpuMs = 0; // the main thread's CPU time inside the wait, per frame
};

Figures run(backend::SdlBackend& be, X11& x, Display* display, double fps, bool busy, int presses) {
    const double interval = 1000.0 / fps;
    std::mutex mutex;
    std::deque<double> sentAt;
    std::atomic<bool> finished{false};
    std::thread sender([&] {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> gap(15, 60);
        const KeyCode left = x.keysymToKeycode(display, XK_Left);
        for (int i = 0; i < presses; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(gap(random)));
            {
                std::lock_guard lock(mutex);
                sentAt.push_back(be.nowMs());
            }
            x.fakeKey(display, left, True, 0);
            x.flush(display);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            x.fakeKey(display, left, False, 0);
            x.flush(display);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        finished = true;
    });

    Figures f;
    std::vector<double> errors;
    std::vector<backend::Event> events;
    double next = be.nowMs();
    double waitCpu = 0;
    long frames = 0;
    while (!finished) {
        const double cpuBefore = threadCpuMs();
        be.sleepUntil(next);
        waitCpu += threadCpuMs() - cpuBefore;
        ++frames;
        events.clear();
        be.pollEvents(events);
        for (const auto& e : events) {
            if (e.type != backend::EventType::KeyDown) continue;
            std::lock_guard lock(mutex);
            if (sentAt.empty()) continue;
            errors.push_back(e.timestamp - sentAt.front());
            sentAt.pop_front();
        }
        next += interval;
        // A busy frame works until the next one is due, so the loop never waits.
        if (busy)
            while (be.nowMs() < next) {
            }
        if (next < be.nowMs() - interval) next = be.nowMs();
    }
    sender.join();
    f.sent = presses;
    f.seen = static_cast<int>(errors.size());
    f.waitCpuMs = frames > 0 ? waitCpu / static_cast<double>(frames) : 0;
    if (!errors.empty()) {
        std::sort(errors.begin(), errors.end());
        for (double e : errors)
            f.mean += e / static_cast<double>(errors.size());
        f.p95 = errors[std::min(errors.size() - 1, errors.size() * 95 / 100)];
        f.worst = errors.back();
    }
    return f;
}

} // namespace

int main() {
    X11 x;
    Display* display = openTestDisplay(x);
    if (!display) return 1;
    backend::SdlBackend be;
    backend::WindowAttributes window;
    window.title = "stamps";
    window.width = 640;
    window.height = 360;
    if (!be.openWindow(window)) {
        std::fprintf(stderr, "could not open a window\n");
        return 1;
    }
    pointAt(x, display, be.windowX() + 320, be.windowY() + 180);
    std::vector<backend::Event> settle;
    for (int i = 0; i < 50; ++i) {
        be.sleepUntil(be.nowMs() + 10);
        be.pollEvents(settle);
    }

    std::printf("stamp error = stamp - time the key was sent (ms); goal while waiting: within 1 ms\n");
    std::printf(
        "wait CPU = the main thread's CPU time inside the cap's wait per frame (ms); goal: at most 0.2\n");
    std::printf("%-34s %8s %8s %8s %6s %9s\n", "loop", "mean", "p95", "worst", "seen", "wait CPU");
    for (double fps : {20.0, 120.0}) {
        for (bool busy : {false, true}) {
            const Figures f = run(be, x, display, fps, busy, 60);
            char name[64];
            std::snprintf(name, sizeof name, "%3.0f fps, %s", fps,
                          busy ? "busy frames (no wait)" : "waiting for the cap");
            std::printf("%-34s %8.3f %8.3f %8.3f %3d/%d %9.3f\n", name, f.mean, f.p95, f.worst, f.seen,
                        f.sent, f.waitCpuMs);
        }
    }
    be.closeWindow();
    x.closeDisplay(display);
    return 0;
}
