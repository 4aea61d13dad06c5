#include "backend/sdl/SdlBackend.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "core/Numbers.h"

namespace backend {

bool SdlAudio::open(int sampleRate, int bufferFrames, AudioPull p) {
    close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    pull = std::move(p);
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(bufferFrames);
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: the mixer runs at the rate it asked for and SDL converts for the card.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        pull = nullptr;
        return false;
    }
    rate = have.freq;
    granted = have.samples;
    locked = false;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

double SdlAudio::stampFor(double callbackMs, int frames) {
    const double bufferMs = std::max(1, frames) * 1000.0 / std::max(1, rate);
    if (!locked || std::abs(callbackMs - nextCallback) > 200) {
        lastCallback = callbackMs;
        period = bufferMs;
        nextCallback = callbackMs + period;
        locked = true;
    } else {
        constexpr double bandwidthHz = 1;
        const double w = 2 * 3.14159265358979323846 * bandwidthHz * bufferMs / 1000;
        const double error = callbackMs - nextCallback;
        lastCallback = nextCallback;
        nextCallback += std::sqrt(2.0) * w * error + period;
        period += w * w * error;
    }
    return lastCallback + latencyMs();
}

void SdlAudio::close() {
    if (device != 0) SDL_CloseAudioDevice(device);
    device = 0;
    pull = nullptr;
}

void SdlAudio::lock() {
    if (device != 0) SDL_LockAudioDevice(device);
}

void SdlAudio::unlock() {
    if (device != 0) SDL_UnlockAudioDevice(device);
}

void SdlAudio::deviceRemoved(SDL_AudioDeviceID id) {
    if (device != 0 && id == device) close();
}

void SdlAudio::callback(void* self, Uint8* stream, int len) {
    auto* audio = static_cast<SdlAudio*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const int frames = len / static_cast<int>(sizeof(float) * 2);
    if (audio->pull) {
        const double at =
            static_cast<double>(SDL_GetPerformanceCounter() - audio->origin) * audio->counterToMs;
        audio->pull(out, frames, audio->stampFor(at, frames));
    } else {
        std::memset(stream, 0, static_cast<size_t>(len));
    }
}

SdlBackend::SdlBackend() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        throw std::runtime_error(std::string("SDL could not start: ") + SDL_GetError());
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    startCounter = SDL_GetPerformanceCounter();
    counterToMs = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    audioDevice.setClockOrigin(startCounter);
    // The window system's own stamps of key presses, where it has them (X11), date a press that comes
    // in while a frame is busy to when it happened rather than when the frame takes it.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

SdlBackend::~SdlBackend() {
    audioDevice.close();
    pads.closeAll();
    closeWindow();
    SDL_Quit();
}

double SdlBackend::nowMs() {
    return static_cast<double>(SDL_GetPerformanceCounter() - startCounter) * counterToMs;
}

int64_t SdlBackend::epochMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void SdlBackend::sleepUntil(double ms) {
    // Wait on the event queue rather than just sleep, so a press that comes while the loop waits is taken
    // and stamped the moment it arrives instead of at the next frame. SDL's wait counts whole ms, so it
    // covers the whole ms left; what remains (under a ms) is slept in two short naps with the events taken
    // between them. Nothing spins: the wait costs next to no CPU, and a stamp is late by at most one nap.
    constexpr double kNapMs = 0.5;
    for (;;) {
        pumpEvents();
        const double left = ms - nowMs();
        if (left <= 0) return;
        if (left >= 1.0) {
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, toInt32Safe(std::floor(left))) == 1) take(e, nowMs());
        } else {
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(std::min(left, kNapMs)));
        }
    }
}

bool SdlBackend::openWindow(const WindowAttributes& attributes) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (attributes.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (attributes.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    videoDevice.window =
        SDL_CreateWindow(attributes.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         attributes.width, attributes.height, flags);
    if (!videoDevice.window) return false;
    videoDevice.context = SDL_GL_CreateContext(videoDevice.window);
    if (!videoDevice.context) {
        SDL_DestroyWindow(videoDevice.window);
        videoDevice.window = nullptr;
        return false;
    }
    SDL_GL_SetSwapInterval(0);
    if (!videoDevice.start()) {
        closeWindow();
        return false;
    }
    return true;
}

void SdlBackend::closeWindow() {
    videoDevice.stop();
    if (videoDevice.context) SDL_GL_DeleteContext(videoDevice.context);
    if (videoDevice.window) SDL_DestroyWindow(videoDevice.window);
    videoDevice.context = nullptr;
    videoDevice.window = nullptr;
}

void SdlBackend::setTitle(const std::string& title) {
    if (videoDevice.window) SDL_SetWindowTitle(videoDevice.window, title.c_str());
}

std::string SdlBackend::title() const {
    return videoDevice.window ? SDL_GetWindowTitle(videoDevice.window) : "";
}

void SdlBackend::setPosition(int x, int y) {
    if (videoDevice.window) SDL_SetWindowPosition(videoDevice.window, x, y);
}

int SdlBackend::windowX() const {
    int x = 0;
    if (videoDevice.window) SDL_GetWindowPosition(videoDevice.window, &x, nullptr);
    return x;
}

int SdlBackend::windowY() const {
    int y = 0;
    if (videoDevice.window) SDL_GetWindowPosition(videoDevice.window, nullptr, &y);
    return y;
}

void SdlBackend::resize(int width, int height) {
    if (!videoDevice.window) return;
    const DisplayMode mode = displayMode();
    width = std::clamp(width, 1, std::max(1, mode.width));
    height = std::clamp(height, 1, std::max(1, mode.height));
    SDL_SetWindowSize(videoDevice.window, width, height);
}

int SdlBackend::windowWidth() const {
    int w = 0;
    if (videoDevice.window) SDL_GetWindowSize(videoDevice.window, &w, nullptr);
    return w;
}

int SdlBackend::windowHeight() const {
    int h = 0;
    if (videoDevice.window) SDL_GetWindowSize(videoDevice.window, nullptr, &h);
    return h;
}

void SdlBackend::setFullscreen(bool on) {
    if (videoDevice.window)
        SDL_SetWindowFullscreen(videoDevice.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool SdlBackend::fullscreen() const {
    return videoDevice.window &&
           (SDL_GetWindowFlags(videoDevice.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

DisplayMode SdlBackend::displayMode() const {
    SDL_DisplayMode mode{};
    const int index = videoDevice.window ? SDL_GetWindowDisplayIndex(videoDevice.window) : 0;
    if (SDL_GetCurrentDisplayMode(std::max(index, 0), &mode) != 0) return {};
    return {mode.w, mode.h, mode.refresh_rate};
}

void SdlBackend::take(const SDL_Event& e, double at) {
    if (e.type == SDL_SYSWMEVENT) {
        noteWindowSystemKey(e, at);
        return;
    }
    Event ev;
    if (translate(e, ev)) {
        ev.timestamp = at;
        if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && std::isfinite(keyHappenedAt)) {
            // A window-system key that SDL made nothing of (a repeat's release, a key it has no code
            // for, one its input method took) must not date a later key: that one would be judged early
            // by as long as lay between them.
            const bool sameKind = (e.type == SDL_KEYDOWN) == keyNotedPress;
            const bool sameMoment = static_cast<Uint32>(e.key.timestamp - keyNotedTicks) <= 1;
            if (sameKind && sameMoment) ev.timestamp = std::min(at, keyHappenedAt);
            keyHappenedAt = std::nan("");
        }
        pending.push_back(std::move(ev));
    }
}

void SdlBackend::noteWindowSystemKey(const SDL_Event& e, double at) {
#if defined(SDL_VIDEO_DRIVER_X11)
    const SDL_SysWMmsg* msg = e.syswm.msg;
    if (!msg || msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = msg->msg.x11.event;
    if (x.type != KeyPress && x.type != KeyRelease) return;
    // The X server stamps a key with its own ms clock when the key happens. Its distance to ours is
    // the least delay seen, as no key is taken before it happens; a distance far off (another server,
    // the 32-bit clock wrapping) starts it again.
    const double server = static_cast<double>(x.xkey.time);
    const double distance = at - server;
    if (!std::isfinite(serverClockOffset) || std::abs(distance - serverClockOffset) > 1000)
        serverClockOffset = distance;
    else
        serverClockOffset = std::min(serverClockOffset, distance);
    // The middle of the server's ms.
    keyHappenedAt = server + serverClockOffset + 0.5;
    keyNotedTicks = e.syswm.timestamp;
    keyNotedPress = x.type == KeyPress;
#else
    (void)e;
    (void)at;
#endif
}

void SdlBackend::pumpEvents() {
    SDL_PumpEvents();
    const double at = nowMs();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        take(e, at);
}

void SdlBackend::pollEvents(std::vector<Event>& out) {
    // Events taken during the last wait first, then what came since; all in arrival order.
    pumpEvents();
    for (Event& e : pending)
        out.push_back(std::move(e));
    pending.clear();
}

bool SdlBackend::translate(const SDL_Event& e, Event& ev) {
    switch (e.type) {
    case SDL_QUIT:
        ev.type = EventType::Quit;
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        ev.repeat = e.key.repeat != 0; // only the keyboard's text listeners take repeats
        ev.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
        ev.key = flxKeyFromSdl(e.key.keysym.sym);
        return true;
    case SDL_TEXTINPUT:
        ev.type = EventType::TextInput;
        ev.text = e.text.text;
        return true;
    case SDL_MOUSEMOTION:
        ev.type = EventType::MouseMove;
        ev.x = e.motion.x, ev.y = e.motion.y;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        ev.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseButtonDown : EventType::MouseButtonUp;
        ev.button = e.button.button;
        ev.x = e.button.x, ev.y = e.button.y;
        return true;
    case SDL_MOUSEWHEEL:
        ev.type = EventType::MouseWheel;
        ev.value = e.wheel.y;
        return true;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            ev.type = EventType::FocusGained;
            return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            ev.type = EventType::FocusLost;
            return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            ev.type = EventType::Resized;
            ev.x = e.window.data1, ev.y = e.window.data2;
            return true;
        }
        return false;
    case SDL_AUDIODEVICEREMOVED:
        if (!e.adevice.iscapture) audioDevice.deviceRemoved(e.adevice.which);
        return false;
    default:
        return pads.translate(e, ev);
    }
}

void SdlBackend::alert(const std::string& message, const std::string& title) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), videoDevice.window);
}

std::string SdlBackend::clipboardText() {
    if (!SDL_HasClipboardText()) return {};
    char* raw = SDL_GetClipboardText();
    std::string out = raw ? raw : "";
    SDL_free(raw);
    return out;
}

void SdlBackend::setClipboardText(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

} // namespace backend
