#pragma once
#include <functional>
#include <memory>
#include <vector>

class FlxTimer;

// Runs every timer once a frame, before the state update, even under a sub-state.
class FlxTimerManager {
public:
    void update(double elapsed);
    void add(const std::shared_ptr<FlxTimer>& timer);
    void remove(FlxTimer* timer);
    // Cancels every timer (a state switch).
    void clear();
    size_t count() const { return timers.size(); }

private:
    std::vector<std::shared_ptr<FlxTimer>> timers;
};

// Fires at the end of each interval, once per loop (0 loops = for ever).
class FlxTimer : public std::enable_shared_from_this<FlxTimer> {
public:
    using Callback = std::function<void(FlxTimer&)>;

    static FlxTimerManager globalManager;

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

    double timeLeft() const { return time - counter; }
    double elapsedTime() const { return counter; }
    int elapsedLoops() const { return loopsDone; }
    int loopsLeft() const { return loops - loopsDone; }
    // 0..1 through the current interval.
    double progress() const { return time > 0 ? counter / time : 0; }

    void update(double elapsed);

private:
    friend class FlxTimerManager;
    Callback callback;
    double counter = 0;
    int loopsDone = 0;
    bool inManager = false;
};
