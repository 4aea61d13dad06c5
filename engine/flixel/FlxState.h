#pragma once
#include <memory>

#include "flixel/group/FlxGroup.h"

class FlxSubState;

// A screen: a group with a life cycle and an optional chain of overlays (sub-states).
class FlxState : public FlxGroup {
public:
    FlxState() = default;
    ~FlxState() override = default;

    // Under an open sub-state: keep updating (off by default), keep drawing (on by default).
    bool persistentUpdate = false;
    bool persistentDraw = true;
    // Close requests destroy the sub-state.
    bool destroySubStates = true;

    std::shared_ptr<FlxSubState> subState;

    virtual void create() {}
    // False refuses the switch; the state then asks again itself (out-transitions).
    virtual bool switchTo(const std::shared_ptr<FlxState>& next) {
        (void)next;
        return true;
    }
    // For FlxG::resetState: a fresh instance of this class, or null when the class cannot be remade.
    virtual std::shared_ptr<FlxState> freshInstance() const { return nullptr; }

    // Requests apply in the next update step.
    virtual void openSubState(std::shared_ptr<FlxSubState> sub);
    virtual void closeSubState();
    void resetSubState();

    // Frame step: own update (if allowed), pending sub-state requests, then the sub-state chain.
    void tryUpdate(double elapsed);
    void draw() override;
    void destroy() override;

    // Window focus; the base hands it on to the sub-state chain.
    virtual void onFocusLost();
    virtual void onFocus();

private:
    std::shared_ptr<FlxSubState> requestedSubState;
    bool requestSubStateReset = false;
};
