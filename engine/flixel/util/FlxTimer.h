#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Properties.h"

class FlxTimer;

// Runs every timer once a frame, before the state update, even under a sub-state, in start order.
class FlxTimerManager {
public:
    void update(double elapsed);
    void add(const std::shared_ptr<FlxTimer>& timer);
    void remove(FlxTimer* timer);
    // Cancels every timer (a state switch).
    void clear();
    // Cancels the timers of one screen (FlxState::ownerId): it closed or was destroyed.
    void cancelOwnedBy(uint64_t owner);
    size_t count() const { return timers.size(); }

private:
    std::vector<std::shared_ptr<FlxTimer>> timers;
    bool updating = false;
    void sweep();
};

// Fires at the end of each interval, once per loop (0 loops = for ever). An interval that ends on a frame
// boundary ends on that frame (sums of frame times are compared with a tolerance of a nanosecond).
//
// Ownership: a timer belongs to the screen that starts it. start() tags it with FlxState::currentOwner(),
// which is the state or sub-state whose create, update or open/close callback is running, or the owner
// of the timer or tween whose callback is running. So a timer started the obvious way inside a screen,
//     FlxTimer::startNew(0.5, [this](FlxTimer&) { ... });
// is cancelled when that screen closes or is destroyed, and can never call into a freed screen. The same
// holds inside a stage listener or signal handler the screen added: it runs as the owner that added it.
// Started anywhere else (the game's own set-up and listeners) it is the game's own (owner 0) and only a
// state switch cancels it. FlxState::OwnerScope picks the owner explicitly, e.g. OwnerScope(0) for a
// timer that must outlive the sub-state starting it. reset() keeps the owner.
class FlxTimer : public PropertyHolder, public std::enable_shared_from_this<FlxTimer> {
public:
    using Callback = std::function<void(FlxTimer&)>;

    static FlxTimerManager globalManager;
    // Frame times summed in doubles fall a hair short of the interval they add up to (30 frames of 1/60 s
    // make 0.49999999999999994 s): an end this close (in seconds) counts as reached. Tweens use it too.
    static constexpr double endTolerance = 1e-9;

    // A started timer; the manager holds it until it finishes or is cancelled.
    static std::shared_ptr<FlxTimer> startNew(double time, Callback onComplete, int loops = 1);

    // Must be held by a shared_ptr.
    FlxTimer& start(double time = 1, Callback onComplete = {}, int loops = 1);
    // Restarts from 0 with the same callback and loops; safe inside its own callback.
    FlxTimer& reset(double newTime = -1);
    // Stops it for good; safe from any callback.
    void cancel();

    // May be changed between ticks; the next interval uses it.
    double time = 0;
    int loops = 0;
    bool active = true;
    bool finished = false;
    // The screen it belongs to (FlxState::ownerId), 0 for the game's own; set by start().
    uint64_t owner = 0;

    double timeLeft() const { return time - counter; }
    double elapsedTime() const { return counter; }
    int elapsedLoops() const { return loopsDone; }
    int loopsLeft() const { return loops - loopsDone; }
    // 0..1 through the current interval.
    double progress() const { return time > 0 ? counter / time : 0; }

    void update(double elapsed);

    // time, loops and active by name; the counters read-only.
    const PropertyTable& propertyTable() const override;

private:
    friend class FlxTimerManager;
    Callback callback;
    double counter = 0;
    int loopsDone = 0;
    bool inManager = false;
};
