#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backend/Event.h"
#include "core/Signal.h"
#include "lime/ui/Window.h"

namespace lime {

// The process's application: its window, the frame loop and the exit event.
class Application {
public:
    static Application& current();

    Window window;
    // Project metadata ("version", ...).
    std::map<std::string, std::string> meta;
    // Dispatched once with the exit code when the loop ends.
    Signal<int> onExit;

    // Runs frames at the stage's frame-rate cap until quit() or the window closes; returns the exit code.
    int exec();
    // One frame: poll the backend, hand the events to the stage, enter-frame, render, present.
    void frame();
    // Polls the backend now, ahead of the next frame, and keeps what it got for that frame (which delivers
    // it first, in order). Start-up uses it to learn of devices connected before the first frame.
    const std::vector<backend::Event>& pollAhead();
    // Drops what pollAhead kept (the game that asked for it is going).
    void discardPolledAhead() { ahead.clear(); }
    void quit(int code = 0);
    bool running() const { return isRunning; }

private:
    bool isRunning = false;
    bool quitRequested = false;
    int exitCode = 0;
    std::vector<backend::Event> events;
    std::vector<backend::Event> ahead;
};

} // namespace lime
