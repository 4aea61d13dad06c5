#pragma once

// The states a button can be asked about, and the trigger codes of action inputs.
namespace FlxInputState {
constexpr int JUST_RELEASED = -1;
constexpr int RELEASED = 0;
constexpr int PRESSED = 1;
constexpr int JUST_PRESSED = 2;
} // namespace FlxInputState
