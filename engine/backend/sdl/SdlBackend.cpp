#include "backend/sdl/SdlBackend.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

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
    SDL_PauseAudioDevice(device, 0);
    return true;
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

void SdlAudio::callback(void* self, Uint8* stream, int len) {
    auto* audio = static_cast<SdlAudio*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const int frames = len / static_cast<int>(sizeof(float) * 2);
    if (audio->pull) {
        audio->pull(out, frames);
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
    startTicks = SDL_GetTicks();
}

SdlBackend::~SdlBackend() {
    audioDevice.close();
    pads.closeAll();
    closeWindow();
    SDL_Quit();
}

double SdlBackend::nowMs() { return static_cast<double>(SDL_GetPerformanceCounter() - startCounter) * counterToMs; }

int64_t SdlBackend::epochMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void SdlBackend::sleepUntil(double ms) {
    // Sleep most of the wait, then spin the last stretch so the cap holds without oversleeping.
    for (;;) {
        const double left = ms - nowMs();
        if (left <= 0) return;
        if (left > 2.0)
            std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>((left - 1.5) * 1000)));
        else
            std::this_thread::yield();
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
    videoDevice.window = SDL_CreateWindow(attributes.title.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, attributes.width, attributes.height, flags);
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
    if (videoDevice.window) SDL_SetWindowFullscreen(videoDevice.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool SdlBackend::fullscreen() const {
    return videoDevice.window && (SDL_GetWindowFlags(videoDevice.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

DisplayMode SdlBackend::displayMode() const {
    SDL_DisplayMode mode{};
    const int index = videoDevice.window ? SDL_GetWindowDisplayIndex(videoDevice.window) : 0;
    if (SDL_GetCurrentDisplayMode(std::max(index, 0), &mode) != 0) return {};
    return {mode.w, mode.h, mode.refresh_rate};
}

void SdlBackend::pollEvents(std::vector<Event>& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        Event ev;
        // On the game clock, so a press is judged at the time it happened.
        ev.timestamp = static_cast<double>(static_cast<Sint32>(e.common.timestamp - startTicks));
        switch (e.type) {
        case SDL_QUIT:
            ev.type = EventType::Quit;
            out.push_back(ev);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            ev.repeat = e.key.repeat != 0; // only the keyboard's text listeners take repeats
            ev.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
            ev.key = flxKeyFromSdl(e.key.keysym.sym);
            out.push_back(ev);
            break;
        case SDL_TEXTINPUT:
            ev.type = EventType::TextInput;
            ev.text = e.text.text;
            out.push_back(ev);
            break;
        case SDL_MOUSEMOTION:
            ev.type = EventType::MouseMove;
            ev.x = e.motion.x, ev.y = e.motion.y;
            out.push_back(ev);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            ev.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseButtonDown : EventType::MouseButtonUp;
            ev.button = e.button.button;
            ev.x = e.button.x, ev.y = e.button.y;
            out.push_back(ev);
            break;
        case SDL_MOUSEWHEEL:
            ev.type = EventType::MouseWheel;
            ev.value = e.wheel.y;
            out.push_back(ev);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                ev.type = EventType::FocusGained;
                out.push_back(ev);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                ev.type = EventType::FocusLost;
                out.push_back(ev);
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                ev.type = EventType::Resized;
                ev.x = e.window.data1, ev.y = e.window.data2;
                out.push_back(ev);
            }
            break;
        default:
            if (pads.translate(e, ev)) out.push_back(ev);
            break;
        }
    }
}

void SdlBackend::alert(const std::string& message, const std::string& title) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), videoDevice.window);
}

} // namespace backend
