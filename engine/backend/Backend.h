#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/Audio.h"
#include "backend/Event.h"
#include "backend/Video.h"

namespace backend {

struct WindowAttributes {
    std::string title;
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;
};

struct DisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0; // 0 when unknown
};

// Everything that talks to the machine: window, events, clock, dialogs, devices.
// Chosen once at start; the game never asks which one it has.
class Backend {
public:
    virtual ~Backend() = default;

    // Clock: ms since the backend started, and wall-clock ms since the epoch.
    virtual double nowMs() = 0;
    virtual int64_t epochMs() = 0;
    // Waits until nowMs() reaches the given time (the frame cap). Headless returns at once.
    virtual void sleepUntil(double ms) = 0;

    // Window.
    virtual bool openWindow(const WindowAttributes& attributes) = 0;
    virtual void closeWindow() = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual std::string title() const = 0;
    virtual void setPosition(int x, int y) = 0;
    virtual int windowX() const = 0;
    virtual int windowY() const = 0;
    virtual void resize(int width, int height) = 0;
    virtual int windowWidth() const = 0;
    virtual int windowHeight() const = 0;
    virtual void setFullscreen(bool on) = 0;
    virtual bool fullscreen() const = 0;
    virtual DisplayMode displayMode() const = 0;

    // Events since the last call, in arrival order.
    virtual void pollEvents(std::vector<Event>& out) = 0;

    // Shows or hides the system cursor over the window. Headless records it.
    virtual void showCursor(bool visible) = 0;

    // The system clipboard's text ("" when it holds none). Headless keeps its own, per backend.
    virtual std::string clipboardText() { return clipboard; }
    virtual void setClipboardText(const std::string& text) { clipboard = text; }
    // Whether system dialogs (the save dialog) may be shown; headless says no.
    virtual bool showsDialogs() const { return true; }

    // A modal message box. Headless records it.
    virtual void alert(const std::string& message, const std::string& title) = 0;

    virtual Video& video() = 0;
    virtual Audio& audio() = 0;

private:
    std::string clipboard;
};

// The one backend of the process. Main thread only.
Backend& current();
bool installed();
void install(std::unique_ptr<Backend> backend);
void uninstall();
// Moves on at every install and uninstall: a pointer into a backend's devices is good only while the
// generation it was taken in lasts.
uint64_t generation();

// "headless" when MIREFANG_BACKEND says so, else the SDL backend.
std::unique_ptr<Backend> createFromEnvironment();

} // namespace backend
