#pragma once

// Which device an action input listens to.
enum class FlxInputDevice { NONE, KEYBOARD, MOUSE, GAMEPAD };

// Device ids of action inputs: a pad's own id (0, 1, ...) or one of these.
namespace FlxInputDeviceID {
constexpr int ALL = -1;          // every connected pad
constexpr int FIRST_ACTIVE = -2; // the lowest-id connected pad
constexpr int NONE = -3;
} // namespace FlxInputDeviceID
