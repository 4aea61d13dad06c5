#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/ScriptValue.h"
#include "flixel/addons/transition/FlxTransitionableState.h"
#include "flixel/addons/ui/FlxUIInteraction.h"

// The base of the game's screens: transitions, plus the widget event hook and the screen's one
// interaction owner (hovered, pressed and focused widget).
class FlxUIState : public FlxTransitionableState {
public:
    using FlxTransitionableState::FlxTransitionableState;

    // Widgets call this right after their own callback, for user changes only.
    virtual void getEvent(const std::string& name, PropertyHolder* sender, const ScriptValue& data,
                          const std::vector<ScriptValue>& params = {}) {
        (void)name, (void)sender, (void)data, (void)params;
    }

    // This screen's widgets ask it who is hovered, pressed and focused; the screen asks it whether a
    // text field has the keyboard (uiInteraction().textFieldHasFocus()).
    FlxUIInteraction& uiInteraction() { return *interaction; }

private:
    std::unique_ptr<FlxUIInteraction> interaction = std::make_unique<FlxUIInteraction>();
};
