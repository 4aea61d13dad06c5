#pragma once
#include <map>
#include <memory>
#include <vector>

#include "flixel/input/gamepad/FlxGamepad.h"

namespace backend {
struct Event;
}

// FlxG.gamepads: the connected pads and their polled buttons. Pads come and go with the backend's
// added and removed events; each gets the lowest free id, which it keeps while connected.
class FlxGamepadManager {
public:
    // The pad that last had a button pressed or a stick pushed; null when none has, or it went.
    std::shared_ptr<FlxGamepad> lastActive;

    int numActiveGamepads() const;
    // Null when no pad has that id.
    std::shared_ptr<FlxGamepad> getByID(int id) const;
    // Lowest-id connected pad, or null.
    std::shared_ptr<FlxGamepad> getFirstActiveGamepad() const;
    std::vector<std::shared_ptr<FlxGamepad>> getActiveGamepads() const;
    // The first button code just pressed on any pad, or -1.
    int firstJustPressedID() const;
    bool anyPressed(int code) const;
    bool anyJustPressed(int code) const;
    bool anyJustReleased(int code) const;

    void handleEvent(const backend::Event& event);
    void update();
    // Forgets every pad (shutdown); the backend announces connected pads again.
    void reset();
    // Every button and stick of the connected pads released; the pads and their ids stay (game start).
    void releaseButtons();

private:
    std::vector<std::shared_ptr<FlxGamepad>> slots; // by id; null where a pad went
    std::map<int, int> idOfDevice;                  // backend pad id -> our id
    std::shared_ptr<FlxGamepad> padOf(int deviceId) const;
    bool any(int code, int state) const;
};
