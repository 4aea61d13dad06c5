#pragma once
#include <cstdint>
#include <memory>

#include "flixel/group/FlxGroup.h"

class FlxSubState;

// A screen: a group with a life cycle and an optional chain of overlays (sub-states).
//
// Timers and tweens belong to the screen that starts them (see FlxTimer and FlxTween): while a state's
// create, update or sub-state open/close callback runs, it is the current owner, and closing or destroying
// it cancels what it owns. OwnerScope sets the owner by hand for the rare code that needs another one.
class FlxState : public FlxGroup {
public:
    FlxState();
    ~FlxState() override = default;

    // This screen's own number, never reused; timers and tweens carry it as their owner.
    uint64_t ownerId() const { return id; }
    // The owner given to timers and tweens started now on this thread; 0 is the game itself.
    static uint64_t currentOwner();
    // Makes owner the current owner until the scope ends (0: the game's own, outliving any screen).
    class OwnerScope {
    public:
        explicit OwnerScope(uint64_t owner);
        ~OwnerScope();
        OwnerScope(const OwnerScope&) = delete;
        OwnerScope& operator=(const OwnerScope&) = delete;

    private:
        uint64_t previous;
    };
    // Runs create() as the owner (the game and the sub-state opening use it).
    void runCreate();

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
    uint64_t id;
    std::shared_ptr<FlxSubState> requestedSubState;
    bool requestSubStateReset = false;
    // Cancels the timers and tweens of this screen and of the sub-states open over it.
    void cancelOwned();
};
