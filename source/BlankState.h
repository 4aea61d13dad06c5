#pragma once
#include "flixel/FlxState.h"

// A black screen: the first state until the real first screen exists.
class BlankState : public FlxState {
public:
    std::shared_ptr<FlxState> freshInstance() const override;
};
