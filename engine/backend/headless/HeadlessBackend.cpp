/*
 * Simulates the machine on a clock that moves only when advance is called. Each advance also
 * brings the audio device up to the new time, running the pull callback on the calling thread,
 * while injected events wait in pending until pollEvents finds their timestamp reached. Window
 * calls only update recorded state.
 */
#include "backend/headless/HeadlessBackend.h"

#include <algorithm>
#include <cmath>
#include <csignal>

#include "core/Numbers.h"

namespace backend {
namespace {
// A signal handler may do little more than set a flag of this type, so pollEvents builds the Quit
// event later.
volatile std::sig_atomic_t terminateRequested = 0;
extern "C" void onTerminate(int) { terminateRequested = 1; }
} // namespace

bool HeadlessAudio::open(int sampleRate, int bufferFrames, AudioPull p) {
    rate = sampleRate;
    pull = std::move(p);
    framesPulled = 0;
    // Frame 0 is due at the moment of opening; later due times count from here.
    originMs = nowMs;
    scratch.assign(static_cast<size_t>(std::max({bufferFrames, buffer, 1024})) * 2, 0.0f);
    return true;
}

void HeadlessAudio::close() { pull = nullptr; }

void HeadlessAudio::unplug() { close(); }

void HeadlessAudio::setBufferFrames(int frames) {
    buffer = std::max(0, frames);
    if (scratch.size() < static_cast<size_t>(buffer) * 2)
        scratch.assign(static_cast<size_t>(buffer) * 2, 0.0f);
}

void HeadlessAudio::stall(double ms) {
    // Every frame not yet taken is due that much later.
    if (ms > 0 && std::isfinite(ms)) originMs += ms;
}

// Must run with a positive rate once open, since frame times are divided by it.
void HeadlessAudio::advanceTo(double ms) {
    nowMs = ms;
    if (!pull) return;
    const double frameMs = 1000.0 / rate;
    if (buffer == 0) {
        // The small slack keeps rounding from losing a frame: 799.9999999 still counts as 800.
        // After a stall the target can lie below framesPulled, and nothing is pulled until the
        // clock catches up.
        const long long target = toInt64Safe(std::floor((ms - originMs) * rate / 1000.0 + 1e-6));
        while (framesPulled < target) {
            const int chunk = static_cast<int>(
                std::min<long long>(target - framesPulled, static_cast<long long>(scratch.size() / 2)));
            pull(scratch.data(), chunk, originMs + static_cast<double>(framesPulled) * frameMs);
            framesPulled += chunk;
            ++taken;
        }
        return;
    }
    // A buffer is taken when its first frame is due to play, or as many buffers sooner as are queued.
    const double ahead = static_cast<double>(queued) * buffer * frameMs;
    // At 48000 Hz with 480-frame buffers (10 ms) and two queued, ahead is 20 ms: at time 0 the
    // buffers due at 0, 10 and 20 are taken, and the one due at 30 waits until 10 ms.
    for (;;) {
        const double due = originMs + static_cast<double>(framesPulled) * frameMs;
        if (due - ahead > ms + 1e-9) return;
        pull(scratch.data(), buffer, due);
        framesPulled += buffer;
        ++taken;
    }
}

int64_t HeadlessBackend::epochMs() { return fakeEpochStartMs + static_cast<int64_t>(clockMs); }

bool HeadlessBackend::openWindow(const WindowAttributes& attributes) {
    windowTitle = attributes.title;
    width = attributes.width;
    height = attributes.height;
    isFullscreen = attributes.fullscreen;
    windowOpen = true;
    videoDevice.width = width, videoDevice.height = height;
    return true;
}

void HeadlessBackend::resize(int w, int h) {
    // The inner max keeps the upper bound at 1 or more, as std::clamp requires bounds in order.
    width = std::clamp(w, 1, std::max(1, display.width));
    height = std::clamp(h, 1, std::max(1, display.height));
    videoDevice.width = width, videoDevice.height = height;
}

void HeadlessBackend::quitOnTerminate() {
    terminateRequested = 0;
    std::signal(SIGTERM, onTerminate);
}

void HeadlessBackend::pollEvents(std::vector<Event>& out) {
    if (terminateRequested) {
        // Cleared as it is consumed, so several signals between two polls give one Quit.
        terminateRequested = 0;
        Event quit;
        quit.type = EventType::Quit;
        quit.timestamp = clockMs;
        pending.push_back(quit);
    }
    // The search below relies on this order, and a stable sort keeps events with equal stamps as
    // injected. At clock 100, stamps 120, 90, 100 deliver 90 and 100 and keep 120.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Event& a, const Event& b) { return a.timestamp < b.timestamp; });
    auto due = std::find_if(pending.begin(), pending.end(),
                            [this](const Event& e) { return e.timestamp > clockMs; });
    for (auto it = pending.begin(); it != due; ++it) {
        if (it->type == EventType::Resized) width = it->x, height = it->y;
        out.push_back(*it);
    }
    pending.erase(pending.begin(), due);
}

void HeadlessBackend::alert(const std::string& message, const std::string& title) {
    recordedAlerts.push_back({message, title});
}

void HeadlessBackend::advance(double seconds) {
    clockMs += seconds * 1000.0;
    audioDevice.advanceTo(clockMs);
}

// Keeps the event's own timestamp, so a future one stays pending until the clock gets there.
void HeadlessBackend::inject(Event event) { pending.push_back(std::move(event)); }

void HeadlessBackend::injectNow(Event event) {
    event.timestamp = clockMs;
    pending.push_back(std::move(event));
}

} // namespace backend
