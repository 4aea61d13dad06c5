#include "flixel/FlxState.h"

#include "flixel/FlxSubState.h"

void FlxState::openSubState(std::shared_ptr<FlxSubState> sub) {
    requestedSubState = std::move(sub);
    requestSubStateReset = true;
}

void FlxState::closeSubState() {
    requestedSubState = nullptr;
    requestSubStateReset = true;
}

void FlxState::resetSubState() {
    if (subState) {
        auto old = subState;
        subState = nullptr;
        if (old->closeCallback) old->closeCallback();
        old->parent = nullptr;
        if (destroySubStates) old->destroy();
    }
    subState = requestedSubState;
    requestedSubState = nullptr;
    if (subState) {
        subState->parent = this;
        if (!subState->created) {
            subState->created = true;
            subState->create();
        }
        if (subState->openCallback) subState->openCallback();
    }
}

void FlxState::tryUpdate(double elapsed) {
    if (destroyed) return;
    if (persistentUpdate || !subState) update(elapsed);
    if (requestSubStateReset) {
        requestSubStateReset = false;
        resetSubState();
    }
    if (subState) {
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
    FlxGroup::destroy();
}

void FlxState::onFocusLost() {
    if (subState) subState->onFocusLost();
}

void FlxState::onFocus() {
    if (subState) subState->onFocus();
}
