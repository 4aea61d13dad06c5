#include "ModchartCallbacks.h"

#include <lua.hpp>

#include "ModchartActorCallbacks.h"
#include "ModchartState.h"
#include "PlayState.h"
#include "core/Numbers.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"

namespace {

constexpr int maxArguments = 5;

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

int pushNumber(lua_State* L, double v) {
    lua_pushnumber(L, v);
    return 1;
}

FlxCamera* hud() {
    PlayState* ps = PlayState::instance;
    return ps && ps->camHUD ? ps->camHUD.get() : nullptr;
}

int setHudAngle(ModchartState&, const CallbackArgs& a) {
    if (auto* c = hud()) c->angle = a.number(1);
    return 0;
}
int setHealth(ModchartState&, const CallbackArgs& a) {
    if (PlayState::instance) PlayState::instance->health = a.number(1);
    return 0;
}
int setHudPosition(ModchartState&, const CallbackArgs& a) {
    if (auto* c = hud()) {
        c->x = a.whole(1);
        c->y = a.whole(2);
    }
    return 0;
}
int getHudX(ModchartState&, const CallbackArgs& a) {
    auto* c = hud();
    return c ? pushNumber(a.L, c->x) : 0;
}
int getHudY(ModchartState&, const CallbackArgs& a) {
    auto* c = hud();
    return c ? pushNumber(a.L, c->y) : 0;
}
int setCamPosition(ModchartState&, const CallbackArgs& a) {
    if (FlxG::camera) {
        FlxG::camera->x = a.whole(1);
        FlxG::camera->y = a.whole(2);
    }
    return 0;
}
int getCameraX(ModchartState&, const CallbackArgs& a) {
    return FlxG::camera ? pushNumber(a.L, FlxG::camera->x) : 0;
}
int getCameraY(ModchartState&, const CallbackArgs& a) {
    return FlxG::camera ? pushNumber(a.L, FlxG::camera->y) : 0;
}
int setCamZoom(ModchartState&, const CallbackArgs& a) {
    if (FlxG::camera) FlxG::camera->zoom = a.number(1);
    return 0;
}
int setHudZoom(ModchartState&, const CallbackArgs& a) {
    if (auto* c = hud()) c->zoom = a.number(1);
    return 0;
}

} // namespace

double CallbackArgs::number(int i) const {
    if (i > count) return 0;
    if (lua_type(L, i) == LUA_TBOOLEAN) return lua_toboolean(L, i) ? 1 : 0;
    return lua_type(L, i) == LUA_TNUMBER ? static_cast<double>(lua_tonumber(L, i)) : 0;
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
    // The script-facing order; each family adds its own rows in place.
    const std::pair<const char*, Callable> table[] = {
        {"makeSprite", actors::makeSprite},
        {"changeDadCharacter", actors::changeDadCharacter},
        {"changeBoyfriendCharacter", actors::changeBoyfriendCharacter},
        {"getProperty", actors::getProperty},
        {"destroySprite", actors::destroySprite},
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
    };
    for (const auto& [name, call] : table)
        add(L, name, call, host);
}

void ModchartCallbacks::forget(const ModchartState& host) {
    for (auto& [name, entry] : entries())
        if (entry.host == &host) entry = Entry{};
}

const ModchartCallbacks::Entry* ModchartCallbacks::find(const std::string& name) {
    auto it = entries().find(name);
    return it == entries().end() ? nullptr : &it->second;
}
