#pragma once
#include <memory>
#include <string>
#include <vector>

#include "flixel/input/actions/FlxActionDigital.h"

// A named list of actions, updated together, switched on and off together.
class FlxActionSet {
public:
    explicit FlxActionSet(std::string name = "", std::vector<std::shared_ptr<FlxActionDigital>> digital = {});
    virtual ~FlxActionSet() = default;

    std::string name;
    bool active = true;
    // In add order.
    std::vector<std::shared_ptr<FlxActionDigital>> digitalActions;

    // False for null or an action already in the set.
    bool add(std::shared_ptr<FlxActionDigital> action);
    bool remove(const std::shared_ptr<FlxActionDigital>& action);
    // Once a frame: each action's check, while active.
    virtual void update();
};
