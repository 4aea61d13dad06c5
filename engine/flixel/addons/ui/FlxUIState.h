#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/ScriptValue.h"
#include "flixel/addons/transition/FlxTransitionableState.h"

// The base of the game's screens: transitions, plus the widget event hook.
class FlxUIState : public FlxTransitionableState {
public:
    using FlxTransitionableState::FlxTransitionableState;

    // Widgets call this right after their own callback, for user changes only.
    virtual void getEvent(const std::string& name, PropertyHolder* sender, const ScriptValue& data,
                          const std::vector<ScriptValue>& params = {}) {
        (void)name, (void)sender, (void)data, (void)params;
    }
};
