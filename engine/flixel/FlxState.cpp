/*
 * Steps a screen and the chain of sub-states over it. Opening and closing only record a request;
 * tryUpdate applies it through resetSubState after the screen's own update, so a request made in
 * that update doesn't swap the overlay under the running code. Callbacks run inside an OwnerScope,
 * so the timers and tweens they start carry a screen's id and can be cancelled by it.
 */
#include "flixel/FlxState.h"

#include <atomic>

#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxSubState.h"
#include "flixel/tweens/FlxTween.h"
#include "flixel/util/FlxTimer.h"

namespace {
std::atomic<uint64_t> nextOwnerId{1};

uint64_t inputFrameNow() { return FlxG::game ? FlxG::game->inputFrame() : 0; }
} // namespace

FlxState::FlxState() : id(nextOwnerId.fetch_add(1)) {}

void FlxState::runCreate() {
    OwnerScope scope(id);
    create();
}

void FlxState::cancelOwned() {
    // An overlay may have its own overlay open, and each one owns timers under its own id, so the
    // whole chain is walked.
    for (FlxState* s = this; s; s = s->subState.get()) {
        FlxTimer::globalManager.cancelOwnedBy(s->id);
        FlxTween::globalManager.cancelOwnedBy(s->id);
    }
}

void FlxState::openSubState(std::shared_ptr<FlxSubState> sub) {
    // Only one request is held: a later open or close before the next step replaces it.
    requestedSubState = std::move(sub);
    requestSubStateReset = true;
    requestedInFrame = inputFrameNow();
}

void FlxState::closeSubState() {
    requestedSubState = nullptr;
    requestSubStateReset = true;
    requestedInFrame = inputFrameNow();
}

void FlxState::resetSubState() {
    if (subState) {
        auto old = subState;
        // Nothing the closing overlay started may run on after it: its [this] captures die with it.
        old->cancelOwned();
        // Cleared before closeCallback, which therefore finds no overlay open; the local pointer
        // keeps the closing one alive until this block ends.
        subState = nullptr;
        OwnerScope scope(id);
        if (old->closeCallback) old->closeCallback();
        old->parent = nullptr;
        if (destroySubStates) old->destroy();
    }
    subState = requestedSubState;
    requestedSubState = nullptr;
    if (subState) {
        subState->parent = this;
        // The flag outlives a close, so an overlay kept with destroySubStates off and opened again
        // doesn't run create twice.
        if (!subState->created) {
            subState->created = true;
            subState->runCreate();
        }
        OwnerScope scope(subState->id);
        if (subState->openCallback) subState->openCallback();
    }
}

void FlxState::tryUpdate(double elapsed) {
    if (destroyed) return;
    if (persistentUpdate || !subState) {
        OwnerScope scope(id);
        update(elapsed);
    }
    bool openedByThisFrame = false;
    if (requestSubStateReset) {
        // Cleared first, so that a request made in the new overlay's create or openCallback stays
        // pending for the next step.
        requestSubStateReset = false;
        const uint64_t askedIn = requestedInFrame;
        const auto before = subState;
        resetSubState();
        // Asked in input frame 7 and applied in 7, the first update waits; asked in 6 and applied
        // in 7, it runs below at once.
        openedByThisFrame = subState && subState != before && askedIn != 0 && askedIn == inputFrameNow();
    }
    if (subState && !openedByThisFrame) {
        auto sub = subState; // it may close itself mid-update
        sub->tryUpdate(elapsed);
    }
}

void FlxState::draw() {
    if (destroyed) return;
    if (persistentDraw || !subState) FlxGroup::draw();
    if (subState) {
        auto sub = subState;
        sub->draw();
    }
}

void FlxState::destroy() {
    if (destroyed) return;
    if (subState) {
        auto sub = subState;
        subState = nullptr;
        sub->destroy();
    }
    requestedSubState = nullptr;
    FlxTimer::globalManager.cancelOwnedBy(id);
    FlxTween::globalManager.cancelOwnedBy(id);
    FlxGroup::destroy();
}

void FlxState::onFocusLost() {
    if (subState) subState->onFocusLost();
}

void FlxState::onFocus() {
    if (subState) subState->onFocus();
}
