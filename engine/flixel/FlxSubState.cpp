#include "flixel/FlxSubState.h"

#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"

void FlxSubState::close() {
    if (!parent || parent->subState.get() != this) return;
    // The parent's override may start timers of its own (a count-in): they are the parent's, not ours.
    OwnerScope scope(parent->ownerId());
    parent->closeSubState();
}

void FlxSubState::draw() {
    // The background covers each camera's whole view, under the members.
    const auto& cams = getCameras();
    if ((bgColor >> 24) != 0)
        for (const auto& cam : cams)
            if (cam && cam->exists && cam->visible) cam->fill(bgColor);
    FlxState::draw();
}
