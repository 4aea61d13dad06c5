/*
 * Connects Lua globals to C++ callables: it converts arguments, keeps the process-wide registry
 * and decides which registration is current. registerAll runs for a newly opened state before its
 * script calls anything; it makes the host the newest and has add() fill an entry and define a
 * global for each row. A script call then reaches its entry through a pointer that add() stored,
 * not through a look-up by name. When a host goes away, forget() blanks its entries, and serves()
 * turns down completions left over from an earlier registration.
 */
#include "ModchartCallbacks.h"

#include <lua.hpp>

#include <unordered_set>

#include "ModchartActorCallbacks.h"
#include "ModchartCameraCallbacks.h"
#include "ModchartNoteCallbacks.h"
#include "ModchartState.h"
#include "ModchartTweenCallbacks.h"
#include "ModchartVideoCallbacks.h"
#include "core/Log.h"
#include "core/Numbers.h"

namespace {

// Names of the callbacks that have already logged a refusal under the current registration.
std::unordered_set<std::string>& refused() {
    static std::unordered_set<std::string> names;
    return names;
}

} // namespace

// The count was taken on entry, so a value pushed since then is not mistaken for an argument.
// Numbers lose their fraction first: 0.9 is false and -1 is true. Text, even "true", is false.
bool CallbackArgs::boolean(int i) const {
    if (i > count) return false;
    if (lua_type(L, i) == LUA_TBOOLEAN) return lua_toboolean(L, i) != 0;
    return lua_type(L, i) == LUA_TNUMBER && toInt32Safe(lua_tonumber(L, i)) != 0;
}

std::string CallbackArgs::text(int i) const {
    if (i > count) return "";
    switch (lua_type(L, i)) {
    case LUA_TSTRING: {
        size_t len = 0;
        // Taking the length as well keeps text that contains zero bytes whole.
        const char* s = lua_tolstring(L, i, &len);
        return std::string(s, len);
    }
    // Formatted from the number itself, because lua_tolstring would turn the stack slot into a
    // string, and a later number() on the same argument would then read 0.
    case LUA_TNUMBER:
        return formatNumber(static_cast<double>(lua_tonumber(L, i)));
    case LUA_TBOOLEAN:
        return formatBool(lua_toboolean(L, i));
    default:
        return "";
    }
}

int CallbackArgs::returnText(const std::string& v) const {
    lua_pushlstring(L, v.data(), v.size());
    return 1;
}

// luaL_error jumps out and does not return; the int only lets the caller write a return statement.
// It is called before any CallbackArgs exists, so no destructor is skipped. The limit in the text
// must be kept in step with maxArguments.
int ModchartCallbacks::tooManyArguments(lua_State* L) {
    return luaL_error(L, "> 5 arguments is not supported");
}

// Cutting the stack back to count drops whatever the callable pushed. Level 1 is the function that
// called the callback, so the message starts with the script's own position. The joined text ends
// up on top, where lua_error looks for it.
void ModchartCallbacks::pushFailure(lua_State* L, int count, const std::string& message) {
    lua_settop(L, count);
    luaL_where(L, 1);
    lua_pushlstring(L, message.data(), message.size());
    lua_concat(L, 2);
}

std::unordered_map<std::string, ModchartCallbacks::Entry>& ModchartCallbacks::entries() {
    static std::unordered_map<std::string, Entry> all;
    return all;
}

// Registering a name again assigns into the same map node, so pointers taken earlier see the new
// callable and host. The entry pointer is set before the global exists, so the native function has
// its entry by the time a script can call it.
void ModchartCallbacks::add(lua_State* L, const Row& row, ModchartState& host) {
    Entry& entry = entries()[row.name];
    entry = Entry{row.call, &host};
    // Node addresses of the registry never move.
    *row.entry = &entry;
    lua_pushcfunction(L, row.native);
    lua_setfield(L, LUA_GLOBALSINDEX, row.name);
}

void ModchartCallbacks::registerAll(lua_State* L, ModchartState& host) {
    namespace actors = ModchartActorCallbacks;
    using namespace modchart;
    // The script-facing order; the camera and note families make their rows beside their callables.
    static constexpr Row before[] = {
        row<actors::makeSprite>("makeSprite"),
        row<actors::changeDadCharacter>("changeDadCharacter"),
        row<actors::changeBoyfriendCharacter>("changeBoyfriendCharacter"),
        row<actors::getProperty>("getProperty"),
        row<setNoteWiggle>("setNoteWiggle"),
        row<setSustainWiggle>("setSustainWiggle"),
        row<createWiggle>("createWiggle"),
        row<setWiggleTime>("setWiggleTime"),
        row<setWiggleAmplitude>("setWiggleAmplitude"),
        row<actors::destroySprite>("destroySprite"),
        row<initBackgroundVideo>("initBackgroundVideo"),
        row<pauseVideo>("pauseVideo"),
        row<resumeVideo>("resumeVideo"),
        row<restartVideo>("restartVideo"),
        row<getVideoSpriteX>("getVideoSpriteX"),
        row<getVideoSpriteY>("getVideoSpriteY"),
        row<setVideoSpritePos>("setVideoSpritePos"),
        row<setVideoSpriteScale>("setVideoSpriteScale"),
    };
    static constexpr Row after[] = {
        row<actors::setActorX>("setActorX"),
        row<actors::setActorAccelerationX>("setActorAccelerationX"),
        row<actors::setActorDragX>("setActorDragX"),
        row<actors::setActorVelocityX>("setActorVelocityX"),
        row<actors::playActorAnimation>("playActorAnimation"),
        row<actors::setActorAlpha>("setActorAlpha"),
        row<actors::setActorY>("setActorY"),
        row<actors::setActorAccelerationY>("setActorAccelerationY"),
        row<actors::setActorDragY>("setActorDragY"),
        row<actors::setActorVelocityY>("setActorVelocityY"),
        row<actors::setActorAngle>("setActorAngle"),
        row<actors::setActorScale>("setActorScale"),
        row<actors::setActorScaleXY>("setActorScaleXY"),
        row<actors::setActorFlipX>("setActorFlipX"),
        row<actors::setActorFlipY>("setActorFlipY"),
        row<actors::getActorWidth>("getActorWidth"),
        row<actors::getActorHeight>("getActorHeight"),
        row<actors::getActorAlpha>("getActorAlpha"),
        row<actors::getActorAngle>("getActorAngle"),
        row<actors::getActorX>("getActorX"),
        row<actors::getActorY>("getActorY"),
        row<setWindowPos>("setWindowPos"),
        row<getWindowX>("getWindowX"),
        row<getWindowY>("getWindowY"),
        row<resizeWindow>("resizeWindow"),
        row<getScreenWidth>("getScreenWidth"),
        row<getScreenHeight>("getScreenHeight"),
        row<getWindowWidth>("getWindowWidth"),
        row<getWindowHeight>("getWindowHeight"),
        row<tweenCameraPos>("tweenCameraPos"),
        row<tweenCameraAngle>("tweenCameraAngle"),
        row<tweenCameraZoom>("tweenCameraZoom"),
        row<tweenHudPos>("tweenHudPos"),
        row<tweenHudAngle>("tweenHudAngle"),
        row<tweenHudZoom>("tweenHudZoom"),
        row<tweenPos>("tweenPos"),
        row<tweenPosXAngle>("tweenPosXAngle"),
        row<tweenPosYAngle>("tweenPosYAngle"),
        row<tweenAngle>("tweenAngle"),
        row<tweenCameraPosOut>("tweenCameraPosOut"),
        row<tweenCameraAngleOut>("tweenCameraAngleOut"),
        row<tweenCameraZoomOut>("tweenCameraZoomOut"),
        row<tweenHudPosOut>("tweenHudPosOut"),
        row<tweenHudAngleOut>("tweenHudAngleOut"),
        row<tweenHudZoomOut>("tweenHudZoomOut"),
        row<tweenPosOut>("tweenPosOut"),
        row<tweenPosXAngleOut>("tweenPosXAngleOut"),
        row<tweenPosYAngleOut>("tweenPosYAngleOut"),
        row<tweenAngleOut>("tweenAngleOut"),
        row<tweenCameraPosIn>("tweenCameraPosIn"),
        row<tweenCameraAngleIn>("tweenCameraAngleIn"),
        row<tweenCameraZoomIn>("tweenCameraZoomIn"),
        row<tweenHudPosIn>("tweenHudPosIn"),
        row<tweenHudAngleIn>("tweenHudAngleIn"),
        row<tweenHudZoomIn>("tweenHudZoomIn"),
        row<tweenPosIn>("tweenPosIn"),
        row<tweenPosXAngleIn>("tweenPosXAngleIn"),
        row<tweenPosYAngleIn>("tweenPosYAngleIn"),
        row<tweenAngleIn>("tweenAngleIn"),
        row<tweenFadeIn>("tweenFadeIn"),
        row<tweenFadeOut>("tweenFadeOut"),
    };
    // Chained in this order, the camera and note rows land between the two local tables. A name
    // that appeared twice would end up with the later row.
    const std::span<const Row> table[] = {before, cameraRows(), noteRows(), after};
    // A new serial outdates every completion made earlier, even if the new host happens to have
    // the same address as an old one.
    ++serial;
    newest = &host;
    // Clearing the names lets each callback log its first refusal again for the new state.
    refused().clear();
    for (const auto& part : table)
        for (const Row& row : part)
            add(L, row, host);
}

// Only what still belongs to this host is touched: if a newer host has registered since, newest
// and the entries are already its own. Entries are blanked, not erased, because the native
// functions keep pointers to them; a blank one makes the call return nothing.
void ModchartCallbacks::forget(const ModchartState& host) {
    if (newest == &host) newest = nullptr;
    for (auto& [name, entry] : entries())
        if (entry.host == &host) entry = Entry{};
}

// Null means the name was never registered. After forget() the entry is still found, but with a
// null callable and host.
const ModchartCallbacks::Entry* ModchartCallbacks::find(const std::string& name) {
    auto it = entries().find(name);
    return it == entries().end() ? nullptr : &it->second;
}

// The host is compared and not dereferenced. A completion made under registration 3 is turned down
// once registerAll has raised the serial to 4, even for the same host.
bool ModchartCallbacks::serves(const ModchartState* host, uint64_t registration) {
    return host && host == newest && registration == serial && ModchartState::lua != nullptr;
}

// insert() reports true only for a new name. The reason is not part of the key, so a callback that
// fails for index 40 and then for 41 logs only the first.
void ModchartCallbacks::refuse(const char* callback, const std::string& why) {
    if (refused().insert(callback).second) TRACE(std::string(callback) + ": " + why);
}
