#include "backend/headless/HeadlessBackend.h"

#include <algorithm>
#include <cmath>

#include "core/Numbers.h"

namespace backend {

bool HeadlessAudio::open(int sampleRate, int bufferFrames, AudioPull p) {
    rate = sampleRate;
    pull = std::move(p);
    framesPulled = 0;
    openedAtMs = nowMs;
    scratch.assign(static_cast<size_t>(std::max(bufferFrames, 1024)) * 2, 0.0f);
    return true;
}

void HeadlessAudio::close() { pull = nullptr; }

void HeadlessAudio::advanceTo(double ms) {
    nowMs = ms;
    if (!pull) return;
    const long long target = toInt64Safe(std::floor((ms - openedAtMs) * rate / 1000.0 + 1e-6));
    while (framesPulled < target) {
        const int chunk = static_cast<int>(std::min<long long>(target - framesPulled, scratch.size() / 2));
        pull(scratch.data(), chunk);
        framesPulled += chunk;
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
    width = std::clamp(w, 1, std::max(1, display.width));
    height = std::clamp(h, 1, std::max(1, display.height));
    videoDevice.width = width, videoDevice.height = height;
}

void HeadlessBackend::pollEvents(std::vector<Event>& out) {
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

void HeadlessBackend::inject(Event event) { pending.push_back(std::move(event)); }

void HeadlessBackend::injectNow(Event event) {
    event.timestamp = clockMs;
    pending.push_back(std::move(event));
}

} // namespace backend
