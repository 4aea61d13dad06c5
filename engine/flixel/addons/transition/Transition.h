#pragma once
#include <functional>

#include "flixel/FlxSubState.h"
#include "flixel/addons/transition/TransitionData.h"

// The overlay that covers the screen while a transition runs: its background alpha is the coverage.
class Transition : public FlxSubState {
public:
    // in = uncover (coverage 1 -> 0), out = cover (0 -> 1).
    Transition(const TransitionData& data, bool in, std::function<void()> finished);

    void update(double elapsed) override;
    double coverage() const;
    void onFinished(std::function<void()> fn) { finished = std::move(fn); }

private:
    TransitionData data;
    bool in;
    std::function<void()> finished;
    double time = 0;
    bool done = false;
    void applyColor();
};
