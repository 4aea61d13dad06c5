/*
 * Turns elapsed time into the background's alpha and calls the finished callback once at the end.
 */
#include "flixel/addons/transition/Transition.h"

#include <algorithm>

#include "core/Numbers.h"

Transition::Transition(const TransitionData& d, bool isIn, std::function<void()> onFinished)
    : FlxSubState(0), data(d), in(isIn), finished(std::move(onFinished)) {
    applyColor();
}

double Transition::coverage() const {
    double t = data.duration > 0 ? std::clamp(time / data.duration, 0.0, 1.0) : 1.0;
    return in ? 1 - t : t;
}

void Transition::applyColor() {
    // Covering for 0.5 of 2 seconds gives 0.25 · 255 + 0.5 = 64.25, so alpha 64.
    uint32_t a = static_cast<uint32_t>(std::clamp(toInt32Safe(coverage() * 255 + 0.5), 0, 255));
    bgColor = (a << 24) | (data.color & 0x00FFFFFF);
}

void Transition::update(double elapsed) {
    FlxSubState::update(elapsed);
    if (done) return;
    time += elapsed;
    applyColor();
    if (time >= data.duration) {
        done = true;
        // Called through a copy, so the callback may replace the stored one while it runs.
        auto cb = finished;
        if (cb) cb();
    }
}
