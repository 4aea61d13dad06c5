/*
 * Runs the main loop: exec paces the frames, and each frame gathers input, advances the stage and
 * then renders it. Quitting only raises a flag, so the current frame is completed before the loop
 * ends.
 */
#include "lime/app/Application.h"

#include "backend/Backend.h"
#include "openfl/Lib.h"

namespace lime {

Application& Application::current() {
    static Application app;
    return app;
}

void Application::frame() {
    if (!backend::installed()) return;
    auto& be = backend::current();
    events.clear();
    // Takes over what pollAhead collected and leaves that list empty, so early events are not
    // delivered again next frame.
    events.swap(ahead);
    be.pollEvents(events);
    for (const auto& e : events) {
        if (e.type == backend::EventType::FocusLost) window.onFocusOut.dispatch();
        if (e.type == backend::EventType::FocusGained) window.onFocusIn.dispatch();
        if (e.type == backend::EventType::Quit) quit(0);
    }
    auto& stage = openfl::Lib::stage();
    stage.runFrame(events);
    be.video().beginFrame();
    stage.render();
    be.video().endFrame();
}

const std::vector<backend::Event>& Application::pollAhead() {
    if (backend::installed()) backend::current().pollEvents(ahead);
    return ahead;
}

int Application::exec() {
    if (!backend::installed()) return 1;
    auto& be = backend::current();
    isRunning = true;
    // Clears any quit requested before the loop started.
    quitRequested = false;
    double next = be.nowMs();
    while (!quitRequested) {
        be.sleepUntil(next);
        frame();
        double interval = 1000.0 / openfl::Lib::stage().frameRate();
        // Steps from the planned time, not the actual one, so small delays do not add up.
        next += interval;
        double now = be.nowMs();
        // After a stall, start counting again from now instead of racing to catch up.
        if (next < now - interval) next = now;
    }
    isRunning = false;
    onExit.dispatch(exitCode);
    return exitCode;
}

void Application::quit(int code) {
    exitCode = code;
    quitRequested = true;
}

} // namespace lime
