#pragma once
#include <cstdint>
#include <functional>

#include "flixel/FlxState.h"

// An overlay state opened over a parent state.
class FlxSubState : public FlxState {
public:
    explicit FlxSubState(uint32_t bgColor = 0) : bgColor(bgColor) {}

    // Filled over the whole screen under the sub-state's members.
    uint32_t bgColor;
    std::function<void()> openCallback;
    std::function<void()> closeCallback;

    // Asks the parent to close this sub-state, through the parent's (overridable) closeSubState.
    void close();

    FlxState* parentState() const { return parent; }
    void draw() override;

private:
    friend class FlxState;
    FlxState* parent = nullptr;
    bool created = false;
};
