/*
 * Keeps the started timers in one shared list and advances them once per manager update. Starting
 * or resetting a timer enters it in the list; finishing or cancelling only clears its inManager
 * mark, and a later sweep drops the entry. That split lets callbacks start, reset and cancel
 * timers while the list is being walked.
 */
#include "flixel/util/FlxTimer.h"

#include <algorithm>

#include "flixel/FlxState.h"

FlxTimerManager FlxTimer::globalManager;

void FlxTimerManager::add(const std::shared_ptr<FlxTimer>& timer) {
    if (!timer) return;
    timer->inManager = true;
    // A timer cancelled and restarted before the sweep is still listed; setting the mark revives
    // that entry, and a second one would tick it twice a frame.
    if (std::find(timers.begin(), timers.end(), timer) == timers.end()) timers.push_back(timer);
}

void FlxTimerManager::remove(FlxTimer* timer) {
    // Deferred: the entry is swept after the walk, so removing during update is safe.
    if (timer) timer->inManager = false;
}

void FlxTimerManager::update(double elapsed) {
    // By index over the timers present at the start: ones started in a callback wait for the next frame,
    // and removals are swept afterwards, so no copy of the list is needed.
    const bool outer = !updating;
    updating = true;
    const size_t count = timers.size();
    // The second test matters when a callback calls clear(), which empties the list mid-walk.
    for (size_t i = 0; i < count && i < timers.size(); ++i) {
        // A copy, because a callback may grow or empty the vector and so invalidate a reference
        // into it.
        std::shared_ptr<FlxTimer> t = timers[i];
        if (!t->inManager || !t->active || t->finished) continue;
        t->update(elapsed);
        // Read after the callback, so a timer that reset itself there stays listed.
        if (t->finished) t->inManager = false;
    }
    // An update nested in a callback must not sweep: erasing entries would shift the indices of
    // the outer walk.
    if (outer) {
        updating = false;
        sweep();
    }
}

void FlxTimerManager::sweep() {
    timers.erase(std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return !t->inManager; }),
                 timers.end());
}

void FlxTimerManager::clear() {
    auto all = std::move(timers);
    timers.clear();
    for (auto& t : all) {
        t->inManager = false;
        // Also ends the catch-up loop of a timer whose callback is running now.
        t->finished = true;
    }
}

void FlxTimerManager::cancelOwnedBy(uint64_t owner) {
    // Owner 0 marks the game's own timers, which no closing screen may cancel.
    if (owner == 0) return;
    for (size_t i = 0; i < timers.size(); ++i) {
        FlxTimer& t = *timers[i];
        if (t.inManager && t.owner == owner) {
            t.finished = true;
            t.active = false;
            t.inManager = false;
        }
    }
    // Inside an update the walk sweeps; otherwise let go of the callbacks now.
    if (!updating) sweep();
}

std::shared_ptr<FlxTimer> FlxTimer::startNew(double time, Callback onComplete, int loops) {
    auto t = std::make_shared<FlxTimer>();
    t->start(time, std::move(onComplete), loops);
    return t;
}

FlxTimer& FlxTimer::start(double t, Callback onComplete, int l) {
    time = t;
    // A negative count becomes 0, which repeats for ever.
    loops = l < 0 ? 0 : l;
    callback = std::move(onComplete);
    counter = 0;
    loopsDone = 0;
    active = true;
    finished = false;
    owner = FlxState::currentOwner();
    globalManager.add(shared_from_this());
    return *this;
}

FlxTimer& FlxTimer::reset(double newTime) {
    // A negative time, the default, keeps the current interval.
    if (newTime < 0) newTime = time;
    counter = 0;
    loopsDone = 0;
    time = newTime;
    active = true;
    finished = false;
    globalManager.add(shared_from_this());
    return *this;
}

void FlxTimer::cancel() {
    finished = true;
    active = false;
    globalManager.remove(this);
}

void FlxTimer::update(double elapsed) {
    counter += elapsed;
    // A zero interval fires once a frame rather than spinning for ever.
    bool once = time <= endTolerance;
    while (counter >= time - endTolerance && active && !finished) {
        // The excess carries over: with an interval of 0.5, a step of 1.2 fires twice and leaves
        // 0.2. The max covers an end reached just short of the interval, where the difference is
        // slightly negative.
        counter = once ? 0 : std::max(0.0, counter - time);
        ++loopsDone;
        // Set before the callback, so the callback sees the last loop as finished and can undo
        // that with reset().
        if (loops > 0 && loopsDone >= loops) finished = true;
        // Holds the timer through its callback, which may drop the last other reference.
        auto keep = shared_from_this();
        // Timers started by the callback inherit this timer's owner.
        FlxState::OwnerScope scope(owner);
        if (callback) callback(*this);
        if (once) break;
    }
}

const PropertyTable& FlxTimer::propertyTable() const {
    static const PropertyTable table = [] {
        PropertyTable t;
        t.number<FlxTimer>("time", &FlxTimer::time);
        t.integer<FlxTimer>("loops", &FlxTimer::loops);
        t.boolean<FlxTimer>("active", &FlxTimer::active);
        t.boolean<FlxTimer>("finished", [](FlxTimer& f) { return f.finished; });
        t.number<FlxTimer>("timeLeft", [](FlxTimer& f) { return f.timeLeft(); });
        t.number<FlxTimer>("elapsedTime", [](FlxTimer& f) { return f.elapsedTime(); });
        t.integer<FlxTimer>("elapsedLoops", [](FlxTimer& f) { return f.elapsedLoops(); });
        t.integer<FlxTimer>("loopsLeft", [](FlxTimer& f) { return f.loopsLeft(); });
        t.number<FlxTimer>("progress", [](FlxTimer& f) { return f.progress(); });
        return t;
    }();
    return table;
}
