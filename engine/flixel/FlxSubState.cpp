#include "flixel/FlxSubState.h"

void FlxSubState::close() {
    if (parent && parent->subState.get() == this) parent->closeSubState();
}

void FlxSubState::draw() {
    // The background fill belongs to the renderer; members draw over it.
    FlxState::draw();
}
