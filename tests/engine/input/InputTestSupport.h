/*
 * Builds backend events for the input tests, so that a test names only the fields it cares about.
 * A general builder fills in the fields of each device kind, and the short named ones fix the
 * event type. Nothing is sent here: the caller passes the result to a manager or injects it into a
 * backend.
 */
#pragma once
#include "backend/Event.h"

// Backend events as the SDL backend (or a test's injection) delivers them.
namespace inputtest {

// Time is in milliseconds. Tests that feed a manager directly can leave it at 0.
inline backend::Event key(backend::EventType type, int code, double atMs = 0) {
    backend::Event e;
    e.type = type;
    e.key = code;
    e.timestamp = atMs;
    return e;
}
inline backend::Event keyDown(int code, double atMs = 0) {
    return key(backend::EventType::KeyDown, code, atMs);
}
inline backend::Event keyUp(int code, double atMs = 0) { return key(backend::EventType::KeyUp, code, atMs); }

// The device is the backend's number for the pad, not the id the manager gives it.
inline backend::Event pad(backend::EventType type, int device, int button = 0) {
    backend::Event e;
    e.type = type;
    e.padId = device;
    e.button = button;
    return e;
}
inline backend::Event padAdded(int device) { return pad(backend::EventType::PadAdded, device); }
inline backend::Event padRemoved(int device) { return pad(backend::EventType::PadRemoved, device); }
inline backend::Event padDown(int device, int button) {
    return pad(backend::EventType::PadButtonDown, device, button);
}
inline backend::Event padUp(int device, int button) {
    return pad(backend::EventType::PadButtonUp, device, button);
}
inline backend::Event padAxis(int device, int axis, double value) {
    auto e = pad(backend::EventType::PadAxis, device);
    e.axis = axis;
    e.value = value;
    return e;
}

inline backend::Event mouse(backend::EventType type, int x, int y, int button = 0) {
    backend::Event e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = button;
    return e;
}
// The steps travel in value, the same field that carries an axis position.
inline backend::Event wheel(double steps) {
    backend::Event e;
    e.type = backend::EventType::MouseWheel;
    e.value = steps;
    return e;
}

} // namespace inputtest
