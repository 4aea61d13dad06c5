#pragma once
#include "flixel/FlxState.h"

// The first state until the real first screen exists: an animated atlas sprite and a line of text, so a
// run shows that the window draws.
class BlankState : public FlxState {
public:
    void create() override;
    std::shared_ptr<FlxState> freshInstance() const override;
};
