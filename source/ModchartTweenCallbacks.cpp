/*
 * Carries out a script's tween calls on the game camera, the HUD camera and named actors. Each
 * entry point is one instantiation of tweenWith, which fixes the target, the properties and the
 * easing at compile time, so the entry points hold no logic of their own. A call reads its
 * arguments in order, finds the object, builds the optional completion callback and starts the
 * tween under an owner. No state is kept here between calls: the completion closure carries what
 * it needs to reach the script later.
 */
#include "ModchartTweenCallbacks.h"

#include <memory>
#include <string>

#include "ModchartCameraCallbacks.h"
#include "ModchartState.h"
#include "PlayState.h"
#include "core/Owner.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/tweens/FlxEase.h"
#include "flixel/tweens/FlxTween.h"

namespace modchart {

namespace {

// The enumerators double as indexes into the names array in tweenWith, so a new or moved one must
// be matched there and in targetOf.
enum class Target { camera, hud, actor };

// The values a tween moves, in the script's argument order; whole ones lose their fraction.
struct Values {
    // With one value the second slot is null; count stops the loop in tweenWith before it is
    // turned into a property name.
    const char* names[2];
    bool whole[2];
    int count;
};

// These sets are namespace-scope constants because tweenWith takes them as reference template
// arguments, which need an object with static storage.
constexpr Values pos{{"x", "y"}, {true, true}, 2};
constexpr Values angle{{"angle", nullptr}, {false, false}, 1};
constexpr Values wholeAngle{{"angle", nullptr}, {true, false}, 1};
constexpr Values zoom{{"zoom", nullptr}, {false, false}, 1};
constexpr Values posXAngle{{"x", "angle"}, {true, false}, 2};
constexpr Values posYAngle{{"y", "angle"}, {true, false}, 2};
constexpr Values alpha{{"alpha", nullptr}, {false, false}, 1};

// Only actors use the id. A null result means there is nothing to move, and tweenWith turns it
// into a refusal.
std::shared_ptr<PropertyHolder> targetOf(Target target, ModchartState& host, const std::string& id) {
    switch (target) {
    case Target::camera:
        return FlxG::camera;
    case Target::hud:
        // The HUD camera belongs to the song screen, so without that screen there is none to hand
        // out.
        return PlayState::instance ? PlayState::instance->camHUD : nullptr;
    case Target::actor:
        return host.getActorByName(id);
    }
    return nullptr;
}

// Script arguments count from 1. An actor position call reads id, x, y, seconds, callback name as
// 1 to 5; a camera zoom call has no id and reads zoom, seconds, callback name as 1 to 3.
template <Target target, const Values& values, FlxEase::EaseFunction ease>
int tweenWith(ModchartState& host, const CallbackArgs& a) {
    static constexpr const char* names[] = {"camera", "HUD", "actor"};
    int at = 1;
    std::string id;
    // Camera and HUD calls skip this, so argument 1 stays free for their first value and id stays
    // empty.
    if constexpr (target == Target::actor) id = a.text(at++);
    FlxTween::PropertyList to;
    // The argument index moves along with k and ends on the duration: for a camera position it
    // reads 1 and 2 and stops at 3.
    for (int k = 0; k < values.count; ++k, ++at)
        to.emplace_back(values.names[k], values.whole[k] ? a.whole(at) : a.number(at));
    const double seconds = a.number(at++);
    std::string onComplete = a.text(at);

    auto object = targetOf(target, host, id);
    if (!object) {
        // Reads "no HUD to tween", or "no actor named abc to tween" for an unknown id; an empty id
        // drops the "named" part.
        ModchartCallbacks::refuse("tween", std::string("no ") + names[static_cast<int>(target)] +
                                               (id.empty() ? "" : " named " + id) + " to tween");
        return 0;
    }
    TweenOptions options;
    options.ease = ease;
    // With an empty callback name the handler stays unset and the tween ends without calling the
    // script.
    if (!onComplete.empty()) {
        // Camera and HUD tweens name "camera" to the script; actor tweens the id it gave.
        std::string argument = target == Target::actor ? id : "camera";
        // The closure holds a plain pointer that does not keep the state alive. The registration
        // number is taken now, at the start, so that the pair can be checked when the tween ends.
        ModchartState* self = &host;
        const uint64_t registration = ModchartCallbacks::registration();
        options.onComplete = [self, registration, onComplete = std::move(onComplete),
                              argument = std::move(argument)](FlxTween&) {
            // This test must come before self is used: by then the state may be gone, and its
            // address alone could not tell it from a later one.
            if (ModchartCallbacks::serves(self, registration))
                self->callLua(onComplete, {ScriptValue(argument)});
        };
    }
    // The song screen owns it, whoever called: it must not outlive the screen its target belongs to.
    owner::Scope scope(PlayState::instance ? PlayState::instance->ownerId() : owner::current());
    // Has to run while scope is alive, since the scope ends with this function. Without a song
    // screen the current owner is used instead.
    FlxTween::tween(object, std::move(to), seconds, std::move(options));
    return 0;
}

} // namespace

int tweenCameraPos(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::camera, pos, FlxEase::linear>(h, a);
}
int tweenCameraAngle(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::camera, angle, FlxEase::linear>(h, a);
}
int tweenCameraZoom(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::camera, zoom, FlxEase::linear>(h, a);
}
int tweenHudPos(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::hud, pos, FlxEase::linear>(h, a);
}
int tweenHudAngle(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::hud, angle, FlxEase::linear>(h, a);
}
int tweenHudZoom(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::hud, zoom, FlxEase::linear>(h, a);
}
int tweenPos(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::actor, pos, FlxEase::linear>(h, a);
}
// Takes id, x, angle, seconds and callback name; y is not in the property list, so this tween
// leaves it alone.
int tweenPosXAngle(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::actor, posXAngle, FlxEase::linear>(h, a);
}
int tweenPosYAngle(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::actor, posYAngle, FlxEase::linear>(h, a);
}
int tweenAngle(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::actor, wholeAngle, FlxEase::linear>(h, a);
}
// The Out forms take the same arguments as the linear ones but start fast and settle: cubeOut has
// covered 87.5% of the way at half time.
int tweenCameraPosOut(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::camera, pos, FlxEase::cubeOut>(h, a);
}
int tweenCameraAngleOut(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::camera, angle, FlxEase::cubeOut>(h, a);
}
int tweenCameraZoomOut(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::camera, zoom, FlxEase::cubeOut>(h, a);
}
int tweenHudPosOut(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::hud, pos, FlxEase::cubeOut>(h, a);
}
int tweenHudAngleOut(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::hud, angle, FlxEase::cubeOut>(h, a);
}
int tweenHudZoomOut(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::hud, zoom, FlxEase::cubeOut>(h, a);
}
int tweenPosOut(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::actor, pos, FlxEase::cubeOut>(h, a);
}
int tweenPosXAngleOut(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::actor, posXAngle, FlxEase::cubeOut>(h, a);
}
int tweenPosYAngleOut(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::actor, posYAngle, FlxEase::cubeOut>(h, a);
}
int tweenAngleOut(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::actor, wholeAngle, FlxEase::cubeOut>(h, a);
}
// The In forms mirror that, starting slowly: cubeIn has covered 12.5% of the way at half time.
int tweenCameraPosIn(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::camera, pos, FlxEase::cubeIn>(h, a);
}
int tweenCameraAngleIn(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::camera, angle, FlxEase::cubeIn>(h, a);
}
int tweenCameraZoomIn(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::camera, zoom, FlxEase::cubeIn>(h, a);
}
int tweenHudPosIn(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::hud, pos, FlxEase::cubeIn>(h, a);
}
int tweenHudAngleIn(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::hud, angle, FlxEase::cubeIn>(h, a);
}
int tweenHudZoomIn(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::hud, zoom, FlxEase::cubeIn>(h, a);
}
int tweenPosIn(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::actor, pos, FlxEase::cubeIn>(h, a);
}
int tweenPosXAngleIn(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::actor, posXAngle, FlxEase::cubeIn>(h, a);
}
int tweenPosYAngleIn(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::actor, posYAngle, FlxEase::cubeIn>(h, a);
}
int tweenAngleIn(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::actor, wholeAngle, FlxEase::cubeIn>(h, a);
}
// The script's alpha argument decides which way the fade goes, not the name: both fades move from
// the actor's present alpha to the given one and differ only in their curve.
int tweenFadeIn(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::actor, alpha, FlxEase::circIn>(h, a);
}
int tweenFadeOut(ModchartState& h, const CallbackArgs& a) {
    return tweenWith<Target::actor, alpha, FlxEase::circOut>(h, a);
}

} // namespace modchart
