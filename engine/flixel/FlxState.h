#pragma once
#include <cstdint>
#include <memory>

#include "core/Owner.h"
#include "flixel/group/FlxGroup.h"

class FlxSubState;

// A screen: a group with a life cycle and an optional chain of overlays (sub-states).
//
// Timers and tweens belong to the screen that starts them (see FlxTimer and FlxTween): while a state's
// create, update or sub-state open/close callback runs, it is the current owner, and closing or destroying
// it cancels what it owns. A stage listener or signal handler runs as the owner that added it, so what the
// state's own listeners start is the state's too. OwnerScope sets the owner by hand for the rare code that
// needs another one.
class FlxState : public FlxGroup {
public:
    FlxState();
    ~FlxState() override = default;

    // This screen's own number, never reused; timers and tweens carry it as their owner.
    uint64_t ownerId() const { return id; }
    // The owner given to timers and tweens started now on this thread; 0 is the game itself (core/Owner.h).
    static uint64_t currentOwner() { return owner::current(); }
    // Makes owner the current owner until the scope ends (0: the game's own, outliving any screen).
    using OwnerScope = owner::Scope;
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

    // Requests apply in the next update step. An overlay asked for once the frame's input has come in
    // (from an update or an input event: the press that opens it) is created in that step but first
    // updates in the next frame, as a new screen does after a switch, so it never takes the press that
    // opened it for one of its own. One asked for before the frame (in create, between frames) updates
    // in the frame that opens it.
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
    // FlxGame::inputFrame when the pending request was made (0: no game running).
    uint64_t requestedInFrame = 0;
    // Cancels the timers and tweens of this screen and of the sub-states open over it.
    void cancelOwned();
};
