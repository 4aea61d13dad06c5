/*
 * Serves script calls that read or change one actor, found by its id, through the members it
 * exposes by name. The one-line callbacks supply a member name and a converted argument;
 * setMember, setWhole, getMember and scaleActor do the shared work and resolve the id through
 * actor(). An unknown id is logged and leaves the script with no result, while an actor lacking a
 * needed function fails the script's call. The remaining callbacks pass their arguments on to the
 * host or to the shared table of script sprites.
 */
#include "ModchartActorCallbacks.h"

#include <lua.hpp>

#include <cmath>

#include "ModchartCallbacks.h"
#include "ModchartState.h"
#include "PlayState.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "core/Properties.h"
#include "flixel/FlxSprite.h"

namespace ModchartActorCallbacks {

namespace {

// The actor of an id, or null with a log line: what a call on nothing does is nothing.
std::shared_ptr<PropertyHolder> actor(ModchartState& host, const std::string& id, const char* callback) {
    auto found = host.getActorByName(id);
    if (!found) TRACE(std::string(callback) + ": no actor \"" + id + "\"");
    return found;
}

// The caller has already converted the value; idArg says which argument holds the id, since
// setters take it after their values. A member that set() turns down is only logged, so the script
// runs on.
int setMember(ModchartState& host, const CallbackArgs& a, const char* callback, const char* member,
              const ScriptValue& value, int idArg) {
    const std::string id = a.text(idArg);
    auto target = actor(host, id, callback);
    if (target && !target->set(member, value))
        TRACE(std::string(callback) + ": the actor \"" + id + "\" has no " + member);
    return 0;
}

// Reads argument 1 as a whole number, so 12.9 is stored as 12 and -3.7 as -3. It is handed over as
// a double, the form ScriptValue takes for numbers here.
int setWhole(ModchartState& host, const CallbackArgs& a, const char* callback, const char* member) {
    return setMember(host, a, callback, member, ScriptValue(static_cast<double>(a.whole(1))), 2);
}

// Returning 0 pushes nothing, so a script that assigns the result gets nil rather than a made-up
// number.
int getMember(ModchartState& host, const CallbackArgs& a, const char* callback, const char* member) {
    const std::string id = a.text(1);
    auto target = actor(host, id, callback);
    if (!target) return 0;
    const ScriptValue value = target->get(member);
    if (value.isNone()) {
        TRACE(std::string(callback) + ": the actor \"" + id + "\" has no " + member);
        return 0;
    }
    // The count follows toLua's answer: Lua takes that many values off the top of the stack as
    // results.
    return ModchartState::toLua(a.L, value) ? 1 : 0;
}

// The actor's hit box side as a number: a missing one counts as 0.
double side(PropertyHolder& target, const char* member) {
    const ScriptValue v = target.get(member);
    if (auto n = v.number()) return *n;
    if (auto b = v.boolean()) return *b ? 1 : 0;
    return 0;
}

// The factors multiply the actor's current sides, with the fraction dropped: a width of 33 scaled
// by 0.5 asks for 16. Without sy only a width is passed, and the height is left to setGraphicSize.
int scaleActor(ModchartState& host, const CallbackArgs& a, const char* callback, double sx,
               std::optional<double> sy, int idArg) {
    const std::string id = a.text(idArg);
    auto target = actor(host, id, callback);
    if (!target) return 0;
    // fail() only records the message and the native wrapper raises it later, so the function must
    // still return here before making the call.
    if (!target->has("setGraphicSize")) {
        a.fail("Null Function Pointer");
        return 0;
    }
    std::vector<ScriptValue> size{ScriptValue(toInt32Safe(side(*target, "width") * sx))};
    if (sy) size.emplace_back(toInt32Safe(side(*target, "height") * *sy));
    target->call("setGraphicSize", size);
    return 0;
}

} // namespace

// The host reports trouble through error, which is checked before the id is used. Pushing by
// length keeps the id exactly as returned.
int makeSprite(ModchartState& host, const CallbackArgs& a) {
    std::string error;
    const std::string id = host.makeLuaSprite(a.text(1), a.text(2), a.boolean(3), error);
    if (!error.empty()) {
        a.fail(error);
        return 0;
    }
    lua_pushlstring(a.L, id.data(), id.size());
    return 1;
}

int changeDadCharacter(ModchartState& host, const CallbackArgs& a) {
    host.changeDadCharacter(a.text(1));
    return 0;
}

int changeBoyfriendCharacter(ModchartState& host, const CallbackArgs& a) {
    host.changeBoyfriendCharacter(a.text(1));
    return 0;
}

// A value that toLua does not push gives the script no result; unlike getMember, nothing is logged
// here.
int getProperty(ModchartState& host, const CallbackArgs& a) {
    const ScriptValue value = host.getPropertyByName(a.text(1));
    return ModchartState::toLua(a.L, value) ? 1 : 0;
}

// The answer says whether the id is known, not whether anything was on screen: it is true even
// with no play screen, and true again on a second call.
int destroySprite(ModchartState&, const CallbackArgs& a) {
    auto it = ModchartState::luaSprites.find(a.text(1));
    const bool found = it != ModchartState::luaSprites.end();
    // The entry stays: the sprite can still be found by its id.
    if (found && PlayState::instance) PlayState::instance->removeObject(it->second);
    lua_pushboolean(a.L, found);
    return 1;
}

// The value comes first and the id second: setActorX(120.8, id) stores 120.
int setActorX(ModchartState& h, const CallbackArgs& a) { return setWhole(h, a, "setActorX", "x"); }
int setActorY(ModchartState& h, const CallbackArgs& a) { return setWhole(h, a, "setActorY", "y"); }
// The dotted name is passed on whole; reaching the inner field is left to the actor's own set().
int setActorAccelerationX(ModchartState& h, const CallbackArgs& a) {
    return setWhole(h, a, "setActorAccelerationX", "acceleration.x");
}
int setActorAccelerationY(ModchartState& h, const CallbackArgs& a) {
    return setWhole(h, a, "setActorAccelerationY", "acceleration.y");
}
int setActorDragX(ModchartState& h, const CallbackArgs& a) {
    return setWhole(h, a, "setActorDragX", "drag.x");
}
int setActorDragY(ModchartState& h, const CallbackArgs& a) {
    return setWhole(h, a, "setActorDragY", "drag.y");
}
int setActorVelocityX(ModchartState& h, const CallbackArgs& a) {
    return setWhole(h, a, "setActorVelocityX", "velocity.x");
}
int setActorVelocityY(ModchartState& h, const CallbackArgs& a) {
    return setWhole(h, a, "setActorVelocityY", "velocity.y");
}
int setActorAngle(ModchartState& h, const CallbackArgs& a) {
    return setWhole(h, a, "setActorAngle", "angle");
}
// Alpha bypasses setWhole because dropping the fraction would turn 0.5 into 0.
int setActorAlpha(ModchartState& h, const CallbackArgs& a) {
    return setMember(h, a, "setActorAlpha", "alpha", ScriptValue(a.number(1)), 2);
}
// Numbers work as flags too: 1 flips, while 0.5 has a whole part of 0 and does not.
int setActorFlipX(ModchartState& h, const CallbackArgs& a) {
    return setMember(h, a, "setActorFlipX", "flipX", ScriptValue(a.boolean(1)), 2);
}
int setActorFlipY(ModchartState& h, const CallbackArgs& a) {
    return setMember(h, a, "setActorFlipY", "flipY", ScriptValue(a.boolean(1)), 2);
}

int setActorScale(ModchartState& h, const CallbackArgs& a) {
    return scaleActor(h, a, "setActorScale", a.number(1), std::nullopt, 2);
}
// The second factor moves the id to argument 3.
int setActorScaleXY(ModchartState& h, const CallbackArgs& a) {
    return scaleActor(h, a, "setActorScaleXY", a.number(1), a.number(2), 3);
}

// Here the id comes first, then the animation name and two flags, which are false when the script
// leaves them out.
int playActorAnimation(ModchartState& host, const CallbackArgs& a) {
    const std::string id = a.text(1);
    auto target = actor(host, id, "playActorAnimation");
    if (!target) return 0;
    if (!target->has("playAnim")) {
        a.fail("Null Function Pointer");
        return 0;
    }
    target->call("playAnim", {ScriptValue(a.text(2)), ScriptValue(a.boolean(3)), ScriptValue(a.boolean(4))});
    return 0;
}

// The getters take the id as their first argument, unlike the setters.
int getActorWidth(ModchartState& h, const CallbackArgs& a) {
    return getMember(h, a, "getActorWidth", "width");
}
int getActorHeight(ModchartState& h, const CallbackArgs& a) {
    return getMember(h, a, "getActorHeight", "height");
}
int getActorAlpha(ModchartState& h, const CallbackArgs& a) {
    return getMember(h, a, "getActorAlpha", "alpha");
}
int getActorAngle(ModchartState& h, const CallbackArgs& a) {
    return getMember(h, a, "getActorAngle", "angle");
}
int getActorX(ModchartState& h, const CallbackArgs& a) { return getMember(h, a, "getActorX", "x"); }
int getActorY(ModchartState& h, const CallbackArgs& a) { return getMember(h, a, "getActorY", "y"); }

} // namespace ModchartActorCallbacks
