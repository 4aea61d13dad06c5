#pragma once
#include "flixel/FlxState.h"

// The first state until the real first screen exists: an animated atlas sprite and a line of text, so a
// run shows that the window draws. ENTER opens the song screen (the tutorial when no chart is chosen).
class BlankState : public FlxState {
public:
    void create() override;
    void update(double elapsed) override;
    std::shared_ptr<FlxState> freshInstance() const override;
};
