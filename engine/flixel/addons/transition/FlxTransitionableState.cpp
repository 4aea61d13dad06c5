/*
 * Covers the screen before a switch and uncovers it after create, each time with a Transition
 * opened as a sub-state. The first switchTo refuses and starts the cover; when that ends, its
 * callback asks for the switch again and this time switchTo agrees.
 */
#include "flixel/addons/transition/FlxTransitionableState.h"

#include "flixel/FlxG.h"
#include "flixel/addons/transition/Transition.h"

std::shared_ptr<TransitionData> FlxTransitionableState::defaultTransIn;
std::shared_ptr<TransitionData> FlxTransitionableState::defaultTransOut;
bool FlxTransitionableState::skipNextTransIn = false;
bool FlxTransitionableState::skipNextTransOut = false;

FlxTransitionableState::FlxTransitionableState(std::shared_ptr<TransitionData> in,
                                               std::shared_ptr<TransitionData> out)
    : transIn(in ? std::move(in) : defaultTransIn), transOut(out ? std::move(out) : defaultTransOut) {}

void FlxTransitionableState::create() {
    FlxState::create();
    transitionIn();
}

void FlxTransitionableState::transitionIn() {
    if (skipNextTransIn) {
        // The flag is shared by all screens and used up by the first one that reads it.
        skipNextTransIn = false;
        return;
    }
    if (!transIn || transIn->type == TransitionType::NONE) return;
    auto t = std::make_shared<Transition>(*transIn, true, nullptr);
    // Closes itself once the fade has uncovered the screen.
    std::weak_ptr<Transition> weakT = t;
    // The overlay stores this callback itself, so a shared pointer captured here would keep it
    // alive forever.
    t->onFinished([weakT] {
        if (auto tr = weakT.lock()) tr->close();
    });
    openSubState(t);
}

bool FlxTransitionableState::switchTo(const std::shared_ptr<FlxState>& next) {
    if (outFinished) return true;
    if (skipNextTransOut) {
        skipNextTransOut = false;
        return true;
    }
    if (!transOut || transOut->type == TransitionType::NONE) return true;
    // Asking again during the cover starts no second overlay, and the first target is kept.
    if (outStarted) return false;
    outStarted = true;
    std::shared_ptr<FlxState> keepNext = next;
    openSubState(std::make_shared<Transition>(*transOut, false, [this, keepNext] {
        // Set before the call, so a switchTo made from within it already agrees.
        outFinished = true;
        FlxG::switchState(keepNext);
    }));
    return false;
}
