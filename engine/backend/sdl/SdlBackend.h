#pragma once
#include <SDL.h>
#include <algorithm>
#include <limits>

#include "backend/Backend.h"
#include "backend/sdl/SdlPads.h"
#include "backend/sdl/SdlVideo.h"

namespace backend {

class SdlAudio : public Audio {
public:
    ~SdlAudio() override { close(); }
    bool open(int sampleRate, int bufferFrames, AudioPull pull) override;
    void close() override;
    bool isOpen() const override { return device != 0; }
    int sampleRate() const override { return rate; }
    SDL_AudioDeviceID id() const { return device; }
    // Frames per device buffer that SDL granted.
    int bufferFrames() const { return granted; }
    // The output latency we know of and take off: SDL asks for a buffer while the one before it plays,
    // so a buffer is heard one granted buffer after it is filled. Whatever the system's sound server
    // and the card hold beyond that is not reported by SDL and stays uncompensated.
    double latencyMs() const { return granted * 1000.0 / std::max(1, rate); }
    // When the buffer filled at callbackMs will be heard. Callbacks come late by the audio thread's
    // wake-up jitter, and a sound server may ask for several at once; what is heard runs steadily at the
    // card's rate. So the stamps follow a line of one buffer per (measured) buffer length, eased towards
    // the callbacks by a second-order loop of about 1 Hz, and start again from the callback after a
    // gap of more than a fifth of a second (an underrun, a stalled or restarted device).
    double stampFor(double callbackMs, int frames);
    void lock() override;
    void unlock() override;

    // Buffers are stamped on the clock that counts from this performance-counter value.
    void setClockOrigin(Uint64 counter) { origin = counter; }
    // An audio device went away: if it is ours, it is closed and reads as closed from now on.
    void deviceRemoved(SDL_AudioDeviceID id);

private:
    static void callback(void* self, Uint8* stream, int len);
    SDL_AudioDeviceID device = 0;
    AudioPull pull;
    int rate = 44100;
    int granted = 0;
    Uint64 origin = SDL_GetPerformanceCounter();
    // The loop's state: the filtered time of the last callback, the one expected next, and the period.
    double lastCallback = 0, nextCallback = 0, period = 0;
    bool locked = false;
    double counterToMs = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
};

// SDL2 window with an OpenGL 3.3 core context, event pump and clock.
class SdlBackend : public Backend {
public:
    SdlBackend();
    ~SdlBackend() override;

    double nowMs() override;
    int64_t epochMs() override;
    void sleepUntil(double ms) override;

    bool openWindow(const WindowAttributes& attributes) override;
    void closeWindow() override;
    void setTitle(const std::string& title) override;
    std::string title() const override;
    void setPosition(int x, int y) override;
    int windowX() const override;
    int windowY() const override;
    void resize(int width, int height) override;
    int windowWidth() const override;
    int windowHeight() const override;
    void setFullscreen(bool on) override;
    bool fullscreen() const override;
    DisplayMode displayMode() const override;

    void pollEvents(std::vector<Event>& out) override;
    void showCursor(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }
    std::string clipboardText() override;
    void setClipboardText(const std::string& text) override;
    void alert(const std::string& message, const std::string& title) override;

    Video& video() override { return videoDevice; }
    Audio& audio() override { return audioDevice; }

    // Takes SDL's pending events now and stamps them with the current game-clock time; they wait in
    // arrival order for the next pollEvents.
    void pumpEvents();

private:
    Uint64 startCounter = 0;
    double counterToMs = 0;
    SdlPads pads;
    std::vector<Event> pending;

    // The clock time the window system says the next key event happened (NaN: it says nothing), and
    // how far its clock is behind ours. It dates only the key SDL makes of that same window-system
    // event: one of the same kind (press or release) that SDL queued in the same ms.
    double keyHappenedAt = std::numeric_limits<double>::quiet_NaN();
    Uint32 keyNotedTicks = 0;
    bool keyNotedPress = false;
    double serverClockOffset = std::numeric_limits<double>::quiet_NaN();

    bool translate(const SDL_Event& e, Event& out);
    void take(const SDL_Event& e, double at);
    void noteWindowSystemKey(const SDL_Event& e, double at);
    SdlVideo videoDevice;
    SdlAudio audioDevice;
};

// SDL key code to the backend's key code (backend/KeyCodes.h); -1 for keys without one.
int flxKeyFromSdl(SDL_Keycode key);

} // namespace backend
