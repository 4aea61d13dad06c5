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

constexpr int maxArguments = 5;

std::unordered_set<std::string>& refused() {
    static std::unordered_set<std::string> names;
    return names;
}

int dispatch(lua_State* L) {
    // The entry's address is the bound value: node addresses of the registry never move.
    const auto* entry = static_cast<const ModchartCallbacks::Entry*>(lua_touserdata(L, lua_upvalueindex(1)));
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

} // namespace

double CallbackArgs::number(int i) const {
    if (i > count) return 0;
    const int type = lua_type(L, i);
    if (type == LUA_TNUMBER) return static_cast<double>(lua_tonumber(L, i));
    return type == LUA_TBOOLEAN && lua_toboolean(L, i) ? 1 : 0;
}

int CallbackArgs::whole(int i) const { return toInt32Safe(number(i)); }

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

int CallbackArgs::returnNumber(double v) const {
    lua_pushnumber(L, v);
    return 1;
}

int CallbackArgs::returnBool(bool v) const {
    lua_pushboolean(L, v);
    return 1;
}

int CallbackArgs::returnText(const std::string& v) const {
    lua_pushlstring(L, v.data(), v.size());
    return 1;
}

std::unordered_map<std::string, ModchartCallbacks::Entry>& ModchartCallbacks::entries() {
    static std::unordered_map<std::string, Entry> all;
    return all;
}

void ModchartCallbacks::add(lua_State* L, const std::string& name, Callable call, ModchartState& host) {
    Entry& entry = entries()[name];
    entry = Entry{call, &host};
    lua_pushlightuserdata(L, &entry);
    lua_pushcclosure(L, dispatch, 1);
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
    ++serial;
    newest = &host;
    refused().clear();
    for (const auto& [name, call] : table)
        add(L, name, call, host);
}

void ModchartCallbacks::forget(const ModchartState& host) {
    if (newest == &host) newest = nullptr;
    for (auto& [name, entry] : entries())
        if (entry.host == &host) entry = Entry{};
}

const ModchartCallbacks::Entry* ModchartCallbacks::find(const std::string& name) {
    auto it = entries().find(name);
    return it == entries().end() ? nullptr : &it->second;
}

bool ModchartCallbacks::serves(const ModchartState* host, uint64_t registration) {
    return host && host == newest && registration == serial && ModchartState::lua != nullptr;
}

void ModchartCallbacks::refuse(const char* callback, const std::string& why) {
    if (refused().insert(callback).second) TRACE(std::string(callback) + ": " + why);
}
