#pragma once

#include "flixel/input/FlxButtonStates.h"

class FlxCamera;
class FlxObject;

namespace backend {
struct Event;
}

// FlxG.mouse: pointer position in the world of the main camera, buttons and wheel.
class FlxMouse {
public:
    // Button numbers of mouse events.
    static constexpr int LEFT = 1, MIDDLE = 2, RIGHT = 3;

    FlxMouse();

    // World position under the main camera (its scroll and zoom), floored to whole pixels.
    int x = 0;
    int y = 0;
    // Position on the game screen (the game area, before any camera), whole pixels.
    int screenX = 0;
    int screenY = 0;
    // Signed wheel steps of this frame.
    int wheel = 0;
    // Whether the system cursor shows over the game; a change takes effect at the next update.
    bool visible = true;

    bool pressed() const { return buttons.pressed(LEFT); }
    bool justPressed() const { return buttons.justPressed(LEFT); }
    bool justReleased() const { return buttons.justReleased(LEFT); }
    bool pressedRight() const { return buttons.pressed(RIGHT); }
    bool justPressedRight() const { return buttons.justPressed(RIGHT); }
    bool justReleasedRight() const { return buttons.justReleased(RIGHT); }
    bool pressedMiddle() const { return buttons.pressed(MIDDLE); }
    bool justPressedMiddle() const { return buttons.justPressed(MIDDLE); }
    bool justReleasedMiddle() const { return buttons.justReleased(MIDDLE); }

    // The pointer over the object as drawn: on each of its cameras (or the given one), with its
    // scroll factor, so a HUD sprite is hit where it shows.
    bool overlaps(const FlxObject& object, const FlxCamera* camera = nullptr) const;
    // The pointer's world position as seen through a camera.
    void worldPosition(const FlxCamera& camera, double& wx, double& wy) const;

    void handleEvent(const backend::Event& event);
    void update();
    void reset();

private:
    FlxButtonStates buttons;
    int windowX = 0, windowY = 0;
    double pendingWheel = 0;
    double gameX = 0, gameY = 0; // unrounded game-screen position
    int cursorShown = -1;        // what the backend was last told; -1 after a reset (tell it again)
};
