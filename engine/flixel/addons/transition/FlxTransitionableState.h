#pragma once
#include <memory>

#include "flixel/FlxState.h"
#include "flixel/addons/transition/TransitionData.h"

// A state that fades in after create and fades out before a switch.
class FlxTransitionableState : public FlxState {
public:
    static std::shared_ptr<TransitionData> defaultTransIn;
    static std::shared_ptr<TransitionData> defaultTransOut;
    static bool skipNextTransIn;
    static bool skipNextTransOut;

    // Null takes the defaults at the time of the call.
    explicit FlxTransitionableState(std::shared_ptr<TransitionData> transIn = nullptr,
                                    std::shared_ptr<TransitionData> transOut = nullptr);

    std::shared_ptr<TransitionData> transIn;
    std::shared_ptr<TransitionData> transOut;

    void create() override;
    bool switchTo(const std::shared_ptr<FlxState>& next) override;

    void transitionIn();

private:
    bool outStarted = false;
    bool outFinished = false;
};
