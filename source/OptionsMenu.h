#pragma once
#include "flixel/FlxState.h"

// The options screen.
class OptionsMenu : public FlxState {
public:
    // The options screen that is running; null when none is.
    static OptionsMenu* instance;

    // The screen handles the player's input only while this is true (an overlay may block it).
    bool acceptInput = true;

    void create() override;
    void destroy() override;
    std::shared_ptr<FlxState> freshInstance() const override;
};
