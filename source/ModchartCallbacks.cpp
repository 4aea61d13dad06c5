#include "ModchartCallbacks.h"

#include <lua.hpp>

#include <array>
#include <unordered_set>
#include <utility>

#include "ModchartActorCallbacks.h"
#include "ModchartCameraCallbacks.h"
#include "ModchartNoteCallbacks.h"
#include "ModchartState.h"
#include "ModchartTweenCallbacks.h"
#include "ModchartVideoCallbacks.h"
#include "core/Log.h"
#include "core/Numbers.h"

namespace {

constexpr int maxArguments = 5;

std::unordered_set<std::string>& refused() {
    static std::unordered_set<std::string> names;
    return names;
}

int serve(lua_State* L, const ModchartCallbacks::Entry* entry) {
    const int count = lua_gettop(L);
    if (count > maxArguments) return luaL_error(L, "> 5 arguments is not supported");
    if (!entry || !entry->call || !entry->host || ModchartState::lua == nullptr) return 0;
    int results = 0;
    bool failed = false;
    {
        const CallbackArgs args(L, count);
        results = entry->call(*entry->host, args);
        if (const auto& error = args.failure()) {
            lua_settop(L, count);
            luaL_where(L, 1);
            lua_pushlstring(L, error->data(), error->size());
            lua_concat(L, 2);
            failed = true;
        }
    }
    if (failed) return lua_error(L);
    return results;
}

// Room for every callback of the table; each native function reads its entry from here.
constexpr int ownFunctions = 112;
const ModchartCallbacks::Entry* ownEntries[ownFunctions] = {};
int ownUsed = 0;

template <int I>
int dispatchOwn(lua_State* L) {
    return serve(L, ownEntries[I]);
}

template <int... I>
constexpr auto makeOwnFunctions(std::integer_sequence<int, I...>) {
    return std::array<lua_CFunction, sizeof...(I)>{&dispatchOwn<I>...};
}
constexpr auto ownFunction = makeOwnFunctions(std::make_integer_sequence<int, ownFunctions>());

} // namespace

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
        const char* s = lua_tolstring(L, i, &len);
        return std::string(s, len);
    }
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

std::unordered_map<std::string, ModchartCallbacks::Slot>& ModchartCallbacks::entries() {
    static std::unordered_map<std::string, Slot> all;
    return all;
}

void ModchartCallbacks::add(lua_State* L, const std::string& name, Callable call, ModchartState& host) {
    Slot& slot = entries()[name];
    slot.entry = Entry{call, &host};
    // The names are registerAll's, which has a function for each: a name keeps its function for good.
    if (slot.function < 0) {
        slot.function = ownUsed++;
        ownEntries[slot.function] = &slot.entry;
    }
    lua_pushcfunction(L, ownFunction[static_cast<size_t>(slot.function)]);
    lua_setfield(L, LUA_GLOBALSINDEX, name.c_str());
}

void ModchartCallbacks::registerAll(lua_State* L, ModchartState& host) {
    namespace actors = ModchartActorCallbacks;
    using namespace modchart;
    // The script-facing order; each family adds its own rows in place.
    const std::pair<const char*, Callable> table[] = {
        {"makeSprite", actors::makeSprite},
        {"changeDadCharacter", actors::changeDadCharacter},
        {"changeBoyfriendCharacter", actors::changeBoyfriendCharacter},
        {"getProperty", actors::getProperty},
        {"setNoteWiggle", setNoteWiggle},
        {"setSustainWiggle", setSustainWiggle},
        {"createWiggle", createWiggle},
        {"setWiggleTime", setWiggleTime},
        {"setWiggleAmplitude", setWiggleAmplitude},
        {"destroySprite", actors::destroySprite},
        {"initBackgroundVideo", initBackgroundVideo},
        {"pauseVideo", pauseVideo},
        {"resumeVideo", resumeVideo},
        {"restartVideo", restartVideo},
        {"getVideoSpriteX", getVideoSpriteX},
        {"getVideoSpriteY", getVideoSpriteY},
        {"setVideoSpritePos", setVideoSpritePos},
        {"setVideoSpriteScale", setVideoSpriteScale},
        {"setHudAngle", setHudAngle},
        {"setHealth", setHealth},
        {"setHudPosition", setHudPosition},
        {"getHudX", getHudX},
        {"getHudY", getHudY},
        {"setCamPosition", setCamPosition},
        {"getCameraX", getCameraX},
        {"getCameraY", getCameraY},
        {"setCamZoom", setCamZoom},
        {"setHudZoom", setHudZoom},
        {"setStrumlineY", setStrumlineY},
        {"getRenderedNotes", getRenderedNotes},
        {"getRenderedNoteX", getRenderedNoteX},
        {"getRenderedNoteY", getRenderedNoteY},
        {"getRenderedNoteType", getRenderedNoteType},
        {"isSustain", isSustain},
        {"isParentSustain", isParentSustain},
        {"getRenderedNoteParentX", getRenderedNoteParentX},
        {"getRenderedNoteParentY", getRenderedNoteParentY},
        {"getRenderedNoteHit", getRenderedNoteHit},
        {"getRenderedNoteCalcX", getRenderedNoteCalcX},
        {"anyNotes", anyNotes},
        {"getRenderedNoteStrumtime", getRenderedNoteStrumtime},
        {"getRenderedNoteScaleX", getRenderedNoteScaleX},
        {"setRenderedNotePos", setRenderedNotePos},
        {"setRenderedNoteAlpha", setRenderedNoteAlpha},
        {"setRenderedNoteScale", setRenderedNoteScale},
        {"getRenderedNoteWidth", getRenderedNoteWidth},
        {"setRenderedNoteAngle", setRenderedNoteAngle},
        {"setActorX", actors::setActorX},
        {"setActorAccelerationX", actors::setActorAccelerationX},
        {"setActorDragX", actors::setActorDragX},
        {"setActorVelocityX", actors::setActorVelocityX},
        {"playActorAnimation", actors::playActorAnimation},
        {"setActorAlpha", actors::setActorAlpha},
        {"setActorY", actors::setActorY},
        {"setActorAccelerationY", actors::setActorAccelerationY},
        {"setActorDragY", actors::setActorDragY},
        {"setActorVelocityY", actors::setActorVelocityY},
        {"setActorAngle", actors::setActorAngle},
        {"setActorScale", actors::setActorScale},
        {"setActorScaleXY", actors::setActorScaleXY},
        {"setActorFlipX", actors::setActorFlipX},
        {"setActorFlipY", actors::setActorFlipY},
        {"getActorWidth", actors::getActorWidth},
        {"getActorHeight", actors::getActorHeight},
        {"getActorAlpha", actors::getActorAlpha},
        {"getActorAngle", actors::getActorAngle},
        {"getActorX", actors::getActorX},
        {"getActorY", actors::getActorY},
        {"setWindowPos", setWindowPos},
        {"getWindowX", getWindowX},
        {"getWindowY", getWindowY},
        {"resizeWindow", resizeWindow},
        {"getScreenWidth", getScreenWidth},
        {"getScreenHeight", getScreenHeight},
        {"getWindowWidth", getWindowWidth},
        {"getWindowHeight", getWindowHeight},
        {"tweenCameraPos", tweenCameraPos},
        {"tweenCameraAngle", tweenCameraAngle},
        {"tweenCameraZoom", tweenCameraZoom},
        {"tweenHudPos", tweenHudPos},
        {"tweenHudAngle", tweenHudAngle},
        {"tweenHudZoom", tweenHudZoom},
        {"tweenPos", tweenPos},
        {"tweenPosXAngle", tweenPosXAngle},
        {"tweenPosYAngle", tweenPosYAngle},
        {"tweenAngle", tweenAngle},
        {"tweenCameraPosOut", tweenCameraPosOut},
        {"tweenCameraAngleOut", tweenCameraAngleOut},
        {"tweenCameraZoomOut", tweenCameraZoomOut},
        {"tweenHudPosOut", tweenHudPosOut},
        {"tweenHudAngleOut", tweenHudAngleOut},
        {"tweenHudZoomOut", tweenHudZoomOut},
        {"tweenPosOut", tweenPosOut},
        {"tweenPosXAngleOut", tweenPosXAngleOut},
        {"tweenPosYAngleOut", tweenPosYAngleOut},
        {"tweenAngleOut", tweenAngleOut},
        {"tweenCameraPosIn", tweenCameraPosIn},
        {"tweenCameraAngleIn", tweenCameraAngleIn},
        {"tweenCameraZoomIn", tweenCameraZoomIn},
        {"tweenHudPosIn", tweenHudPosIn},
        {"tweenHudAngleIn", tweenHudAngleIn},
        {"tweenHudZoomIn", tweenHudZoomIn},
        {"tweenPosIn", tweenPosIn},
        {"tweenPosXAngleIn", tweenPosXAngleIn},
        {"tweenPosYAngleIn", tweenPosYAngleIn},
        {"tweenAngleIn", tweenAngleIn},
        {"tweenFadeIn", tweenFadeIn},
        {"tweenFadeOut", tweenFadeOut},
    };
    static_assert(std::size(table) <= ownFunctions, "every callback needs a native function of its own");
    ++serial;
    newest = &host;
    refused().clear();
    for (const auto& [name, call] : table)
        add(L, name, call, host);
}

void ModchartCallbacks::forget(const ModchartState& host) {
    if (newest == &host) newest = nullptr;
    for (auto& [name, slot] : entries())
        if (slot.entry.host == &host) slot.entry = Entry{};
}

const ModchartCallbacks::Entry* ModchartCallbacks::find(const std::string& name) {
    auto it = entries().find(name);
    return it == entries().end() ? nullptr : &it->second.entry;
}

bool ModchartCallbacks::serves(const ModchartState* host, uint64_t registration) {
    return host && host == newest && registration == serial && ModchartState::lua != nullptr;
}

void ModchartCallbacks::refuse(const char* callback, const std::string& why) {
    if (refused().insert(callback).second) TRACE(std::string(callback) + ": " + why);
}
