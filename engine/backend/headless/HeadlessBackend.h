#pragma once
#include <algorithm>
#include <vector>

#include "backend/Backend.h"
#include "backend/headless/HeadlessRenderer.h"

namespace backend {

class HeadlessVideo : public Video {
public:
    void beginFrame() override {
        ++frames;
        gfx.beginFrame(width, height);
    }
    void endFrame() override { gfx.endFrame(); }
    render::Renderer* renderer() override { return &gfx; }
    HeadlessRenderer& headlessRenderer() { return gfx; }
    int frames = 0;
    int width = 1280, height = 720;

private:
    HeadlessRenderer gfx;
};

// Pulls the mixer by stepped time instead of a sound card. By default it pulls exactly the frames that
// fall between the old and the new clock time, so sound positions follow the clock to the frame. A test
// can give it a device buffer size instead: then it takes whole buffers, each at the clock time its
// first frame starts to play, as a sound card does, and the mixed position moves in buffer steps.
class HeadlessAudio : public Audio {
public:
    bool open(int sampleRate, int bufferFrames, AudioPull pull) override;
    void close() override;
    int sampleRate() const override { return rate; }
    void lock() override {}
    void unlock() override {}
    // Pulls what the device would have taken by the given clock time.
    void advanceTo(double ms);
    bool isOpen() const override { return static_cast<bool>(pull); }

    // 0: exact frames per step (the default); otherwise frames per device buffer.
    void setBufferFrames(int frames);
    // With whole buffers: how many the device holds queued ahead of the one it plays, as SDL's does
    // (it asks for the next buffer while the last plays). Each is still stamped with the time it will be
    // heard; the mixed position then runs that many buffers further ahead. 0 by default.
    void setQueuedBuffers(int buffers) { queued = std::max(0, buffers); }
    // The device takes nothing for the next ms of clock time (a stalled card): afterwards the song runs
    // that much behind the clock.
    void stall(double ms);
    // The device goes away as an unplugged one does: it stops pulling and reads as closed.
    void unplug();
    int buffersTaken() const { return taken; }

private:
    AudioPull pull;
    int rate = 44100;
    int buffer = 0;
    int queued = 0;
    long long framesPulled = 0;
    double originMs = 0; // clock time of frame 0, moved on by stalls
    double nowMs = 0;
    int taken = 0;
    std::vector<float> scratch;
};

struct Alert {
    std::string message;
    std::string title;
};

// No window, no sound card, a clock that only moves when a test steps a frame.
class HeadlessBackend : public Backend {
public:
    double nowMs() override { return clockMs; }
    int64_t epochMs() override;
    void sleepUntil(double) override {}

    bool openWindow(const WindowAttributes& attributes) override;
    void closeWindow() override { windowOpen = false; }
    void setTitle(const std::string& t) override { windowTitle = t; }
    std::string title() const override { return windowTitle; }
    void setPosition(int x, int y) override { posX = x, posY = y; }
    int windowX() const override { return posX; }
    int windowY() const override { return posY; }
    void resize(int width, int height) override;
    int windowWidth() const override { return width; }
    int windowHeight() const override { return height; }
    void setFullscreen(bool on) override { isFullscreen = on; }
    bool fullscreen() const override { return isFullscreen; }
    DisplayMode displayMode() const override { return display; }

    void pollEvents(std::vector<Event>& out) override;
    void showCursor(bool visible) override { cursorShown = visible; }
    bool cursorVisible() const { return cursorShown; }
    void alert(const std::string& message, const std::string& title) override;
    bool showsDialogs() const override { return false; }

    Video& video() override { return videoDevice; }
    Audio& audio() override { return audioDevice; }
    HeadlessVideo& headlessVideo() { return videoDevice; }
    HeadlessAudio& headlessAudio() { return audioDevice; }

    // Test controls.
    void advance(double seconds);
    // Queues an event; it is delivered at the first poll once the clock has reached its timestamp.
    void inject(Event event);
    // Queues an event stamped with the current clock time.
    void injectNow(Event event);
    const std::vector<Alert>& alerts() const { return recordedAlerts; }
    // A termination signal (SIGTERM) becomes a Quit event, as the window's close does; set for the
    // real executable, which a session manager or a script may stop that way.
    void quitOnTerminate();
    void clearAlerts() { recordedAlerts.clear(); }
    bool isWindowOpen() const { return windowOpen; }

    DisplayMode display{1920, 1080, 60};
    int64_t fakeEpochStartMs = 1767225600000; // 2026-01-01T00:00:00Z

private:
    double clockMs = 0;
    std::string windowTitle;
    int posX = 0, posY = 0;
    int width = 1280, height = 720;
    bool isFullscreen = false;
    bool windowOpen = false;
    bool cursorShown = true;
    std::vector<Event> pending;
    std::vector<Alert> recordedAlerts;
    HeadlessVideo videoDevice;
    HeadlessAudio audioDevice;
};

} // namespace backend
