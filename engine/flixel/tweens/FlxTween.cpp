/*
 * Advances timed changes of numbers and reports them through callbacks. The factories build a
 * tween with make, give it an applyFn that writes the value for an eased fraction, and hand it to
 * globalManager, whose update drives it. Ending a tween only sets flags; the manager drops entries
 * with inManager false when it sweeps, so callbacks may cancel or create tweens while the list is
 * being walked.
 */
#include "flixel/tweens/FlxTween.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/Numbers.h"
#include "core/Properties.h"
#include "flixel/FlxState.h"
#include "flixel/util/FlxColor.h"
#include "flixel/util/FlxTimer.h"

FlxTweenManager FlxTween::globalManager;

void FlxTweenManager::add(const std::shared_ptr<FlxTween>& tween) {
    // The flag keeps a tween from being listed, and so advanced, twice.
    if (!tween || tween->inManager) return;
    tween->inManager = true;
    tweens.push_back(tween);
}

void FlxTweenManager::update(double elapsed) {
    // As the timers: by index over the tweens present at the start, removals swept afterwards.
    const bool outer = !updating;
    updating = true;
    // Tweens added by callbacks lie beyond count and wait for the next update. The second bound in
    // the loop matters when a callback calls clear and empties the list.
    const size_t count = tweens.size();
    for (size_t i = 0; i < count && i < tweens.size(); ++i) {
        // A copy of the pointer, since a callback's add can reallocate the vector.
        std::shared_ptr<FlxTween> t = tweens[i];
        if (t->inManager && t->active && !t->finished) t->update(elapsed);
    }
    // A nested update leaves the sweep to the outermost one, whose indices would shift otherwise.
    if (outer) {
        updating = false;
        sweep();
    }
}

void FlxTweenManager::sweep() {
    tweens.erase(std::remove_if(tweens.begin(), tweens.end(), [](const auto& t) { return !t->inManager; }),
                 tweens.end());
}

void FlxTweenManager::cancelOwnedBy(uint64_t owner) {
    // Owner 0 marks the game's own tweens, which outlive any single screen.
    if (owner == 0) return;
    for (size_t i = 0; i < tweens.size(); ++i)
        if (tweens[i]->inManager && tweens[i]->owner == owner) tweens[i]->cancel();
    if (!updating) sweep();
}

void FlxTweenManager::clear() {
    auto all = std::move(tweens);
    tweens.clear();
    for (auto& t : all) {
        t->inManager = false;
        // A tween whose callback called clear is still inside its update; this flag stops it
        // before onComplete.
        t->cancelled = true;
        t->finished = true;
    }
}

std::shared_ptr<FlxTween> FlxTween::make(double duration, TweenOptions& options) {
    auto t = std::make_shared<FlxTween>();
    // A negative, NaN or infinite duration becomes 0, which completes in the first update after
    // the delay.
    t->duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    t->startDelay = std::isfinite(options.startDelay) && options.startDelay > 0 ? options.startDelay : 0;
    t->ease = std::move(options.ease);
    t->onStart = std::move(options.onStart);
    t->onUpdate = std::move(options.onUpdate);
    t->onComplete = std::move(options.onComplete);
    t->owner = FlxState::currentOwner();
    return t;
}

std::shared_ptr<FlxTween> FlxTween::tween(const std::shared_ptr<PropertyHolder>& target, PropertyList values,
                                          double duration, TweenOptions options) {
    auto t = make(duration, options);
    t->target = target;
    t->hasTarget = true;
    for (auto& [name, end] : values) {
        if (!target || !target->getNumber(name)) {
            TRACE("Tween: no numeric property \"" + name + "\" on the target; skipped");
            continue;
        }
        // The 0 is a placeholder; startFn fills in the real start.
        t->properties.push_back({name, 0, end});
    }
    // Runs once the delay is over, so changes made to the target during the delay count. The lock
    // succeeds because update holds the target meanwhile.
    t->startFn = [](FlxTween& tw) {
        auto obj = tw.target.lock();
        for (auto& p : tw.properties)
            p.start = obj->getNumber(p.name).value_or(p.end);
    };
    t->applyFn = &FlxTween::writeProperties;
    globalManager.add(t);
    return t;
}

void FlxTween::writeProperties(FlxTween& tw, double k) {
    auto obj = tw.target.lock();
    // From 10 to 20, k = 0.25 writes 12.5. An overshooting ease goes past the end; k = 1 writes
    // the end itself, free of rounding.
    for (auto& p : tw.properties)
        obj->setNumber(p.name, k == 1 ? p.end : p.start + (p.end - p.start) * k);
}

std::shared_ptr<FlxTween> FlxTween::num(double from, double to, double duration, TweenOptions options,
                                        std::function<void(double)> apply) {
    auto t = make(duration, options);
    t->applyFn = [from, to, apply = std::move(apply)](FlxTween&, double k) {
        if (apply) apply(k == 1 ? to : from + (to - from) * k);
    };
    globalManager.add(t);
    return t;
}

std::shared_ptr<FlxTween> FlxTween::angle(const std::shared_ptr<PropertyHolder>& target, double from,
                                          double to, double duration, TweenOptions options) {
    auto t = make(duration, options);
    t->target = target;
    t->hasTarget = true;
    // The start is fixed by the caller, so no startFn is needed.
    t->properties.push_back({"angle", from, to});
    t->applyFn = &FlxTween::writeProperties;
    globalManager.add(t);
    return t;
}

std::shared_ptr<FlxTween> FlxTween::color(const std::shared_ptr<PropertyHolder>& target, double duration,
                                          uint32_t from, uint32_t to, TweenOptions options) {
    auto t = make(duration, options);
    t->target = target;
    t->hasTarget = true;
    // Only the name matters here, so that cancelTweensOf can match it; the colours live in the
    // lambda.
    t->properties.push_back({"color", 0, 0});
    t->applyFn = [from, to](FlxTween& tw, double k) {
        if (tw.properties.empty()) return;
        tw.target.lock()->setNumber("color", FlxColor::interpolate(from, to, k));
    };
    globalManager.add(t);
    return t;
}

void FlxTween::cancelTweensOf(const PropertyHolder* obj, const std::vector<std::string>& fields) {
    if (!obj) return;
    auto copy = globalManager.tweens;
    for (auto& t : copy) {
        if (!t->hasTarget || t->finished || t->target.lock().get() != obj) continue;
        if (fields.empty()) {
            t->cancel();
            continue;
        }
        auto& props = t->properties;
        // A tween of x and y goes on with y when only x is named, and is cancelled once no
        // property is left.
        props.erase(std::remove_if(props.begin(), props.end(),
                                   [&](const Property& p) {
                                       return std::find(fields.begin(), fields.end(), p.name) != fields.end();
                                   }),
                    props.end());
        if (props.empty()) t->cancel();
    }
}

void FlxTween::cancel() {
    cancelled = true;
    finished = true;
    active = false;
    inManager = false;
}

void FlxTween::update(double elapsed) {
    if (finished) return;
    // Keeps the tween alive even if a callback drops the other references to it.
    auto keep = shared_from_this();
    // Held for the whole update so callbacks cannot free the target under us.
    std::shared_ptr<PropertyHolder> holder;
    if (hasTarget) {
        holder = target.lock();
        if (!holder || holder->isDestroyed()) {
            cancel();
            return;
        }
    }
    // Whatever the callbacks create now belongs to this tween's owner too.
    FlxState::OwnerScope scope(owner);
    seconds += elapsed;
    if (seconds < startDelay - FlxTimer::endTolerance) return;
    if (!started) {
        started = true;
        // Start values are read before onStart, so what onStart writes to the target does not
        // change them.
        if (startFn) startFn(*this);
        if (onStart) onStart(*this);
        if (cancelled) return;
    }
    const double run = seconds - startDelay;
    const bool done = duration <= 0 || run >= duration - FlxTimer::endTolerance;
    // The tolerance lets run be slightly negative, hence the clamp.
    fraction = done ? 1 : std::clamp(run / duration, 0.0, 1.0);
    // The last step bypasses the ease, so curves that miss 1 still land on the exact end.
    if (applyFn) applyFn(*this, done ? 1 : (ease ? ease(fraction) : fraction));
    if (onUpdate) onUpdate(*this);
    if (cancelled || !done) return;
    // Marked before onComplete, so that the callback sees a finished tween.
    finished = true;
    inManager = false;
    if (onComplete) onComplete(*this);
}
