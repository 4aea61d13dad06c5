/*
 * Runs one frame of the display list: the start hook, the backend events, then the enter-frame
 * event for the stage and after it for its descendants. Key and resize listeners on the stage have
 * therefore run before ENTER_FRAME goes out.
 */
#include "openfl/display/Stage.h"

#include <cmath>

#include "backend/Event.h"

namespace openfl {

void Stage::setFrameRate(double fps) {
    if (std::isfinite(fps) && fps > 0) rate = fps;
}

void Stage::runFrame(const std::vector<backend::Event>& events) {
    if (onFrameStart) onFrameStart();
    for (const auto& e : events)
        deliver(e);
    Event enter;
    enter.type = Event::ENTER_FRAME;
    dispatchEvent(enter);
    forEachDescendant([&](DisplayObject& o) { o.dispatchEvent(enter); });
}

void Stage::deliver(const backend::Event& e) {
    using backend::EventType;
    // One "keyDown" per press: the auto-repeat is only for the keyboard's text listeners.
    if ((e.type == EventType::KeyDown && !e.repeat) || e.type == EventType::KeyUp) {
        Event k;
        k.type = e.type == EventType::KeyDown ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP;
        k.keyCode = e.key;
        k.timestamp = e.timestamp;
        dispatchEvent(k);
    } else if (e.type == EventType::Resized) {
        // The new size is stored before RESIZE is sent, so its listeners already read the current
        // values.
        stageWidth = e.x;
        stageHeight = e.y;
        Event r;
        r.type = Event::RESIZE;
        dispatchEvent(r);
    }
    if (onBackendEvent) onBackendEvent(e);
}

} // namespace openfl
