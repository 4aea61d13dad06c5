/*
 * Blinks objects with a repeating timer that flips visible on each tick. A registry keyed by the
 * object's address holds the flicker for each object, so starting, querying and stopping all meet
 * there. A flicker ends through its last tick, which runs the callback, or through stop, which
 * does not; both set the end visibility and remove the entry.
 */
#include "flixel/effects/FlxFlicker.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/Numbers.h"
#include "flixel/FlxObject.h"
#include "flixel/util/FlxTimer.h"

namespace {
std::map<const FlxObject*, std::shared_ptr<FlxFlicker>>& registry() {
    static std::map<const FlxObject*, std::shared_ptr<FlxFlicker>> flickers;
    return flickers;
}
} // namespace

bool FlxFlicker::running() const { return timer && !timer->finished; }

std::shared_ptr<FlxFlicker> FlxFlicker::flicker(const std::shared_ptr<FlxObject>& obj, double duration,
                                                double interval, bool endVisibility, bool forceRestart,
                                                std::function<void(FlxFlicker&)> completionCallback) {
    if (!obj) return nullptr;
    auto& flickers = registry();
    auto it = flickers.find(obj.get());
    if (it != flickers.end() && it->second->running()) {
        if (!forceRestart) return it->second;
        // This also erases the registry entry, so the iterator must not be used afterwards.
        it->second->stop();
    }
    auto f = std::make_shared<FlxFlicker>();
    f->object = obj;
    f->endVisibility = endVisibility;
    f->completionCallback = std::move(completionCallback);
    interval = interval > 0 ? interval : 0.04;
    // A duration of 1 at 0.04 gives 25 toggles. At least one is made for a positive duration,
    // while 0 loops means no last tick.
    const int loops = duration > 0 ? std::max(1, toInt32Safe(std::round(duration / interval))) : 0;
    // The flicker owns the timer, so a strong capture in its callback would keep both alive in a
    // cycle.
    std::weak_ptr<FlxFlicker> weak = f;
    f->timer = FlxTimer::startNew(
        interval,
        [weak](FlxTimer& t) {
            auto self = weak.lock();
            if (!self) return;
            auto target = self->object.lock();
            if (!target || target->isDestroyed()) {
                t.cancel();
                return;
            }
            target->visible = !target->visible;
            if (t.loops > 0 && t.loopsLeft() <= 0) {
                target->visible = self->endVisibility;
                // The entry goes before the callback runs, so the callback can start a new flicker
                // on the same object without losing it here. The local self keeps this one alive
                // meanwhile.
                registry().erase(target.get());
                if (self->completionCallback) self->completionCallback(*self);
            }
        },
        loops);
    flickers[obj.get()] = f;
    return f;
}

bool FlxFlicker::isFlickering(const std::shared_ptr<FlxObject>& obj) {
    auto it = registry().find(obj.get());
    return it != registry().end() && it->second->running();
}

void FlxFlicker::stopFlickering(const std::shared_ptr<FlxObject>& obj) {
    auto it = registry().find(obj.get());
    if (it != registry().end()) it->second->stop();
}

void FlxFlicker::stop() {
    if (timer) timer->cancel();
    if (auto target = object.lock()) {
        target->visible = endVisibility;
        // Done last, because the registry may hold the last reference to this flicker.
        registry().erase(target.get());
    }
}
