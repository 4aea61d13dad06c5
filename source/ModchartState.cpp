#include "ModchartState.h"

#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "Boyfriend.h"
#include "Character.h"
#include "LoadingState.h"
#include "MainMenuState.h"
#include "ModchartCallbacks.h"
#include "Paths.h"
#include "PlayState.h"
#include "core/Json.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "flixel/FlxG.h"
#include "lime/app/Application.h"
#include "openfl/utils/Assets.h"

lua_State* ModchartState::lua = nullptr;
size_t ModchartState::memoryCap = size_t(256) << 20;
double ModchartState::callBudgetMs = 2000;

namespace {

constexpr const char* alertTitle = "Bryl Engine Modcharts";
// How often the budget hook looks at the clock, in virtual-machine instructions.
constexpr int hookEvery = 10000;

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// What one state needs beside itself; it outlives lua_close, which frees through the allocator.
struct ModchartState::Runtime {
    lua_State* L = nullptr;
    lua_Alloc baseAlloc = nullptr;
    void* baseUd = nullptr;
    size_t used = 0;
    size_t cap = 0;
    // Host-side pushes of a few stack slots run outside any protected call; the cap waits for those.
    bool enforce = true;
    bool outOfMemory = false;
    bool outOfTime = false;
    double deadline = 0;
    int depth = 0;
    int callRef = LUA_NOREF, getRef = LUA_NOREF, setRef = LUA_NOREF;
};

namespace {

std::unique_ptr<ModchartState::Runtime>* openRuntime() {
    static std::unique_ptr<ModchartState::Runtime> open;
    return &open;
}
std::vector<std::unique_ptr<ModchartState::Runtime>>& droppedRuntimes() {
    static std::vector<std::unique_ptr<ModchartState::Runtime>> dropped;
    return dropped;
}
ModchartState::Runtime* current() { return openRuntime()->get(); }

void* cappedAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto* rt = static_cast<ModchartState::Runtime*>(ud);
    const size_t old = ptr ? osize : 0;
    if (nsize > old && rt->enforce && rt->used - old + nsize > rt->cap) {
        rt->outOfMemory = true;
        return nullptr;
    }
    void* result = rt->baseAlloc(rt->baseUd, ptr, osize, nsize);
    if (result || nsize == 0) rt->used = rt->used >= old ? rt->used - old + nsize : nsize;
    return result;
}

void budgetHook(lua_State* L, lua_Debug*) {
    auto* rt = current();
    if (!rt || (!rt->outOfTime && nowMs() <= rt->deadline)) return;
    // Past the budget every instruction raises, so a script's own pcall cannot keep the loop going.
    rt->outOfTime = true;
    lua_sethook(L, budgetHook, LUA_MASKCOUNT, 1);
    luaL_error(L, "the script ran longer than its time budget");
}

// Text-only chunk loading for scripts: LuaJIT bytecode is not checked and could escape the sandbox.
int textLoad(lua_State* L) {
    size_t len = 0;
    std::string text;
    if (lua_type(L, 1) == LUA_TSTRING) {
        const char* s = lua_tolstring(L, 1, &len);
        text.assign(s, len);
    } else if (lua_type(L, 1) == LUA_TFUNCTION) {
        for (;;) {
            lua_pushvalue(L, 1);
            lua_call(L, 0, 1);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            if (lua_type(L, -1) != LUA_TSTRING) return luaL_error(L, "reader function must return a string");
            const char* s = lua_tolstring(L, -1, &len);
            if (len == 0) {
                lua_pop(L, 1);
                break;
            }
            text.append(s, len);
            lua_pop(L, 1);
        }
    } else {
        return luaL_argerror(L, 1, "string or function expected");
    }
    const char* name = luaL_optstring(L, 2, lua_type(L, 1) == LUA_TSTRING ? text.c_str() : "=(load)");
    if (luaL_loadbufferx(L, text.data(), text.size(), name, "t") != 0) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    return 1;
}

int osTime(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
        lua_pushnumber(L, static_cast<lua_Number>(std::time(nullptr)));
        return 1;
    }
    luaL_checktype(L, 1, LUA_TTABLE);
    auto field = [L](const char* key, int fallback) {
        lua_getfield(L, 1, key);
        int v = lua_isnumber(L, -1) ? toInt32Safe(lua_tonumber(L, -1)) : fallback;
        if (fallback < 0 && !lua_isnumber(L, -1)) luaL_error(L, "field '%s' missing in date table", key);
        lua_pop(L, 1);
        return v;
    };
    std::tm t{};
    t.tm_sec = field("sec", 0);
    t.tm_min = field("min", 0);
    t.tm_hour = field("hour", 12);
    t.tm_mday = field("day", -1);
    t.tm_mon = field("month", -1) - 1;
    t.tm_year = field("year", -1) - 1900;
    lua_getfield(L, 1, "isdst");
    t.tm_isdst = lua_isnil(L, -1) ? -1 : lua_toboolean(L, -1);
    lua_pop(L, 1);
    const std::time_t r = std::mktime(&t);
    if (r == static_cast<std::time_t>(-1))
        lua_pushnil(L);
    else
        lua_pushnumber(L, static_cast<lua_Number>(r));
    return 1;
}

int osClock(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(std::clock()) / CLOCKS_PER_SEC);
    return 1;
}

// Only the C89 conversions: some C runtimes abort on any other.
int osDate(lua_State* L) {
    std::string format = luaL_optstring(L, 1, "%c");
    const std::time_t t =
        lua_isnoneornil(L, 2) ? std::time(nullptr) : static_cast<std::time_t>(luaL_checknumber(L, 2));
    bool utc = !format.empty() && format[0] == '!';
    if (utc) format.erase(0, 1);
    std::tm tm{};
    if (utc ? !gmtime_r(&t, &tm) : !localtime_r(&t, &tm)) {
        lua_pushnil(L);
        return 1;
    }
    if (format.rfind("*t", 0) == 0) {
        lua_createtable(L, 0, 9);
        const std::pair<const char*, int> fields[] = {{"sec", tm.tm_sec},       {"min", tm.tm_min},
                                                      {"hour", tm.tm_hour},     {"day", tm.tm_mday},
                                                      {"month", tm.tm_mon + 1}, {"year", tm.tm_year + 1900},
                                                      {"wday", tm.tm_wday + 1}, {"yday", tm.tm_yday + 1}};
        for (const auto& [k, v] : fields) {
            lua_pushinteger(L, v);
            lua_setfield(L, -2, k);
        }
        if (tm.tm_isdst >= 0) {
            lua_pushboolean(L, tm.tm_isdst);
            lua_setfield(L, -2, "isdst");
        }
        return 1;
    }
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (++i >= format.size() ||
            std::string_view("aAbBcdHIjmMpSUwWxXyYZ%").find(format[i]) == std::string::npos)
            return luaL_error(L, "invalid conversion specifier '%%%s'", format.substr(i, 1).c_str());
        char spec[3] = {'%', format[i], 0};
        char buf[256];
        const size_t n = std::strftime(buf, sizeof buf, spec, &tm);
        out.append(buf, n);
    }
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

void openSandbox(lua_State* L) {
    const std::pair<const char*, lua_CFunction> libs[] = {{"", luaopen_base},
                                                          {LUA_TABLIBNAME, luaopen_table},
                                                          {LUA_STRLIBNAME, luaopen_string},
                                                          {LUA_MATHLIBNAME, luaopen_math},
                                                          {LUA_BITLIBNAME, luaopen_bit}};
    for (const auto& [name, open] : libs) {
        lua_pushcfunction(L, open);
        lua_pushstring(L, name);
        lua_call(L, 1, 0);
    }
    for (const char* gone : {"dofile", "loadfile", "newproxy"}) {
        lua_pushnil(L);
        lua_setfield(L, LUA_GLOBALSINDEX, gone);
    }
    for (const char* loader : {"load", "loadstring"}) {
        lua_pushcfunction(L, textLoad);
        lua_setfield(L, LUA_GLOBALSINDEX, loader);
    }
    lua_createtable(L, 0, 3);
    lua_pushcfunction(L, osTime);
    lua_setfield(L, -2, "time");
    lua_pushcfunction(L, osClock);
    lua_setfield(L, -2, "clock");
    lua_pushcfunction(L, osDate);
    lua_setfield(L, -2, "date");
    lua_setfield(L, LUA_GLOBALSINDEX, "os");
}

std::string typeName(lua_State* L, int index) { return lua_typename(L, lua_type(L, index)); }

// A key's text for a record field, without lua_tolstring (which would turn the key into a string and
// break the traversal).
std::string keyText(lua_State* L, int index) {
    switch (lua_type(L, index)) {
    case LUA_TSTRING: {
        size_t len = 0;
        const char* s = lua_tolstring(L, index, &len);
        return std::string(s, len);
    }
    case LUA_TNUMBER:
        return formatNumber(static_cast<double>(lua_tonumber(L, index)));
    case LUA_TBOOLEAN:
        return formatBool(lua_toboolean(L, index));
    default:
        return "null";
    }
}

ScriptValue readValue(lua_State* L, int index, int depth);

ScriptValue readTable(lua_State* L, int index, int depth) {
    if (depth >= ModchartState::maxDepth) {
        TRACE("A script table nests deeper than " + std::to_string(ModchartState::maxDepth) +
              " levels; read as none");
        return {};
    }
    if (!lua_checkstack(L, 3)) return {};
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    // One pass decides: a list has only whole keys 1..N, N not far past the count and not huge.
    double count = 0, maxKey = 0;
    bool isList = true;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        lua_pop(L, 1);
        ++count;
        if (isList) {
            const lua_Number k = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : 0;
            if (lua_type(L, -1) != LUA_TNUMBER || k != std::trunc(k) || k < 1 ||
                k > ModchartState::listKeyLimit)
                isList = false;
            else if (k > maxKey)
                maxKey = k;
        }
    }
    if (isList && maxKey > std::max(2 * count, count + 16)) isList = false;
    if (isList) {
        ScriptValue::List list(static_cast<size_t>(maxKey));
        lua_pushnil(L);
        while (lua_next(L, index) != 0) {
            list[static_cast<size_t>(lua_tonumber(L, -2)) - 1] = readValue(L, -1, depth + 1);
            lua_pop(L, 1);
        }
        return ScriptValue(std::move(list));
    }
    ScriptValue::Record record;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        record.emplace_back(keyText(L, -2), readValue(L, -1, depth + 1));
        lua_pop(L, 1);
    }
    return ScriptValue(std::move(record));
}

ScriptValue readValue(lua_State* L, int index, int depth) {
    switch (lua_type(L, index)) {
    case LUA_TNIL:
    case LUA_TNONE:
        return {};
    case LUA_TBOOLEAN:
        return ScriptValue(lua_toboolean(L, index) != 0);
    case LUA_TNUMBER:
        return ScriptValue(static_cast<double>(lua_tonumber(L, index)));
    case LUA_TSTRING: {
        size_t len = 0;
        const char* s = lua_tolstring(L, index, &len);
        return ScriptValue(std::string(s, len));
    }
    case LUA_TTABLE:
        return readTable(L, index, depth);
    default:
        TRACE("return value not supported\n");
        return {};
    }
}

bool pushValue(lua_State* L, const ScriptValue& value, int depth) {
    if (!lua_checkstack(L, 3)) return false;
    if (value.isNone())
        lua_pushnil(L);
    else if (auto* i = std::get_if<int>(&value.value))
        lua_pushinteger(L, *i);
    else if (auto* d = std::get_if<double>(&value.value))
        lua_pushnumber(L, *d);
    else if (auto b = value.boolean())
        lua_pushboolean(L, *b);
    else if (auto* s = value.string())
        lua_pushlstring(L, s->data(), s->size());
    else if (auto* list = value.list()) {
        if (depth >= ModchartState::maxDepth) {
            TRACE("A value nests too deep for a script; passed as nil");
            lua_pushnil(L);
            return true;
        }
        lua_createtable(L, static_cast<int>(std::min<size_t>(list->size(), 1 << 20)), 0);
        for (size_t k = 0; k < list->size(); ++k) {
            if (!pushValue(L, (*list)[k], depth + 1)) lua_pushnil(L);
            lua_rawseti(L, -2, static_cast<int>(k + 1));
        }
    } else if (auto* record = value.record()) {
        if (depth >= ModchartState::maxDepth) {
            TRACE("A value nests too deep for a script; passed as nil");
            lua_pushnil(L);
            return true;
        }
        lua_createtable(L, 0, static_cast<int>(std::min<size_t>(record->size(), 1 << 20)));
        for (const auto& [name, field] : *record) {
            lua_pushlstring(L, name.data(), name.size());
            if (!pushValue(L, field, depth + 1)) lua_pushnil(L);
            lua_rawset(L, -3);
        }
    } else {
        TRACE("A value of this kind cannot go to a script - (object) which is a type of object");
        return false;
    }
    return true;
}

// The protected helpers: each runs as a C function called through lua_pcall, so an error raised by a
// script's metatables, a finaliser or the memory cap comes back as a status instead of a panic.
struct CallFrame {
    const std::string* name;
    const std::vector<ScriptValue>* args;
    int status = 0;
};
int callHelper(lua_State* L) {
    auto* f = static_cast<CallFrame*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    luaL_checkstack(L, static_cast<int>(f->args->size()) + 2, "too many arguments");
    lua_getfield(L, LUA_GLOBALSINDEX, f->name->c_str());
    for (const auto& a : *f->args)
        if (!pushValue(L, a, 0)) lua_pushnil(L);
    f->status = lua_pcall(L, static_cast<int>(f->args->size()), 1, 0);
    return 1;
}

struct GetFrame {
    const std::string* name;
    ScriptValue result;
};
int getHelper(lua_State* L) {
    auto* f = static_cast<GetFrame*>(lua_touserdata(L, 1));
    lua_getfield(L, LUA_GLOBALSINDEX, f->name->c_str());
    f->result = readValue(L, -1, 0);
    return 0;
}

struct SetFrame {
    const std::string* name;
    double number;
};
int setHelper(lua_State* L) {
    auto* f = static_cast<SetFrame*>(lua_touserdata(L, 1));
    lua_pushnumber(L, f->number);
    lua_setfield(L, LUA_GLOBALSINDEX, f->name->c_str());
    return 0;
}

struct RegisterFrame {
    ModchartState* host;
};
int registerHelper(lua_State* L) {
    auto* f = static_cast<RegisterFrame*>(lua_touserdata(L, 1));
    ModchartCallbacks::registerAll(L, *f->host);
    return 0;
}

std::string scriptPath() {
    if (PlayState::isSM) return PlayState::pathToSm + "/modchart.lua";
    const std::string folder = Paths::songFolder(json::getString(PlayState::SONG, "song"));
    const std::string id = Paths::lua(folder + "/modchart");
    auto file = openfl::Assets::resolve(id);
    return file ? *file : id;
}

} // namespace

std::shared_ptr<ModchartState> ModchartState::createModchartState() {
    return std::make_shared<ModchartState>(scriptPath());
}

ModchartState::ModchartState(const std::string& path) {
    // A state still open from an earlier screen (a restart) is replaced; it closes once no call runs.
    if (lua) dropState();
    closeDropped();
    TRACE("opening a lua state (because we are cool :))");
    auto rt = std::make_unique<Runtime>();
    lua_State* L = luaL_newstate();
    if (!L) {
        report(alertTitle, "LUA COMPILE ERROR:\nthe script engine could not start");
        return;
    }
    rt->L = L;
    rt->baseAlloc = lua_getallocf(L, &rt->baseUd);
    rt->cap = memoryCap;
    lua_setallocf(L, cappedAlloc, rt.get());
    // Compiled traces never call hooks; with the JIT off the budget hook also stops a tight loop.
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    rt->enforce = false;
    openSandbox(L);
    lua_pushcfunction(L, callHelper);
    rt->callRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, getHelper);
    rt->getRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, setHelper);
    rt->setRef = luaL_ref(L, LUA_REGISTRYINDEX);
    rt->enforce = true;
    lua_sethook(L, budgetHook, LUA_MASKCOUNT, hookEvery);
    *openRuntime() = std::move(rt);
    lua = L;
    TRACE(std::string("Lua version: ") + LUA_VERSION);
    TRACE(std::string("LuaJIT version: ") + LUAJIT_VERSION);

    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    const std::string source = text.str();
    Runtime* entered = enter();
    int status = 0;
    if (!in) {
        lua_pushstring(L, ("cannot open " + path).c_str());
        status = LUA_ERRFILE;
    } else {
        status = luaL_loadbufferx(L, source.data(), source.size(), ("@" + path).c_str(), "t");
        if (status == 0) status = lua_pcall(L, 0, LUA_MULTRET, 0);
    }
    if (status != 0) {
        const std::string message = errorText(L, -1);
        // The compile alert says it all; no second one for a stop during the top level.
        entered->outOfTime = entered->outOfMemory = false;
        leave(entered);
        report(alertTitle, "LUA COMPILE ERROR:\n" + message);
        dropState();
        closeDropped();
        FlxG::switchState(LoadingState::getNextState(std::make_shared<MainMenuState>(), false));
        return;
    }
    leave(entered);
    if (!lua) return;
    // Room for the host's own pushes above whatever the main chunk returned.
    current()->enforce = false;
    lua_checkstack(L, LUA_MINSTACK);
    current()->enforce = true;
    // A script's own metatable on _G may refuse new globals; that must not end the game.
    entered = enter();
    RegisterFrame frame{this};
    const int top = lua_gettop(L);
    current()->enforce = false;
    lua_pushcfunction(L, registerHelper);
    lua_pushlightuserdata(L, &frame);
    current()->enforce = true;
    if (lua_pcall(L, 1, 0, 0) != 0) TRACE("Registering the callbacks failed: " + errorText(L, -1));
    lua_settop(L, top);
    leave(entered);
}

ModchartState::~ModchartState() { ModchartCallbacks::forget(*this); }

ModchartState::Runtime* ModchartState::enter() {
    auto* rt = current();
    if (!rt) return nullptr;
    if (rt->depth++ == 0) {
        rt->deadline = nowMs() + callBudgetMs;
        rt->outOfTime = rt->outOfMemory = false;
        lua_sethook(rt->L, budgetHook, LUA_MASKCOUNT, hookEvery);
    }
    return rt;
}

void ModchartState::leave(Runtime* rt) {
    if (--rt->depth > 0) return;
    if (rt == current() && (rt->outOfTime || rt->outOfMemory)) {
        // A stop that passed silently would run the runaway hook again next frame.
        const std::string why = rt->outOfTime ? "the script ran longer than its time budget"
                                              : "the script used more memory than it may";
        report(alertTitle, "LUA ERROR:\n" + why);
        dropState();
        FlxG::switchState(LoadingState::getNextState(std::make_shared<MainMenuState>(), false));
    }
    closeDropped();
}

int ModchartState::runProtected(Runtime* rt, int helperRef, void* frame, int results) {
    rt->enforce = false;
    const bool room = lua_checkstack(lua, 3);
    if (room) {
        lua_rawgeti(lua, LUA_REGISTRYINDEX, helperRef);
        lua_pushlightuserdata(lua, frame);
    }
    rt->enforce = true;
    if (!room) {
        rt->outOfMemory = true;
        return -1;
    }
    return lua_pcall(lua, 1, results, 0);
}

int ModchartState::callLua(const std::string& name, const std::vector<ScriptValue>& args,
                           const std::optional<std::string>& type) {
    Runtime* rt = lua ? enter() : nullptr;
    if (!rt) return 0;
    lua_State* L = lua;
    CallFrame frame{&name, &args};
    const int outer = runProtected(rt, rt->callRef, &frame, 1);
    if (outer < 0) {
        leave(rt);
        return LUA_ERRMEM;
    }
    const int status = outer != 0 ? outer : frame.status;
    // One value lies where the function was: its first result or the error message.
    const int top = lua_gettop(L);
    std::optional<std::string> first;
    if (status > 0 && status <= top &&
        (lua_type(L, status) == LUA_TSTRING || lua_type(L, status) == LUA_TNUMBER))
        first = errorText(L, status);
    const std::string second = errorText(L, -1);
    lua_settop(L, -2);
    if (first && lua) {
        report(alertTitle, "LUA ERROR:\n" + *first + "\nScript call: " + second);
        dropState();
        FlxG::switchState(LoadingState::getNextState(std::make_shared<MainMenuState>(), false));
    }
    leave(rt);
    (void)type; // a status is a number, which the conversion leaves as it is
    return status;
}

ScriptValue ModchartState::executeState(const std::string& name, const std::vector<ScriptValue>& args) {
    const int status = callLua(name, args);
    if (!lua || status <= 0 || status > lua_gettop(lua)) return {};
    const int t = lua_type(lua, status);
    if (t != LUA_TSTRING && t != LUA_TNUMBER) return {};
    return ScriptValue(errorText(lua, status));
}

ScriptValue ModchartState::getVar(const std::string& name, const std::string& type) {
    Runtime* rt = lua ? enter() : nullptr;
    if (!rt) return {};
    GetFrame frame{&name, {}};
    const int top = lua_gettop(lua);
    const int status = runProtected(rt, rt->getRef, &frame, 0);
    if (status > 0) {
        TRACE("Reading the script global " + name + " failed: " + errorText(lua, -1));
        frame.result = {};
    }
    lua_settop(rt->L, top);
    leave(rt);
    if (frame.result.isNone()) return {};
    return convert(frame.result, type);
}

void ModchartState::setVar(const std::string& name, const ScriptValue& value) {
    Runtime* rt = lua ? enter() : nullptr;
    if (!rt) return;
    double number = 0;
    if (auto n = value.number())
        number = *n;
    else if (auto b = value.boolean())
        number = *b ? 1 : 0;
    SetFrame frame{&name, number};
    const int top = lua_gettop(lua);
    const int status = runProtected(rt, rt->setRef, &frame, 0);
    if (status > 0) TRACE("Writing the script global " + name + " failed: " + errorText(rt->L, -1));
    lua_settop(rt->L, top);
    leave(rt);
}

void ModchartState::die() {
    if (!lua) return;
    dropState();
    closeDropped();
}

void ModchartState::report(const std::string& title, const std::string& text) {
    TRACE(text);
    lime::Application::current().window.alert(text, title);
}

void ModchartState::dropState() {
    auto& open = *openRuntime();
    if (open) droppedRuntimes().push_back(std::move(open));
    lua = nullptr;
}

void ModchartState::closeDropped() {
    auto& dropped = droppedRuntimes();
    for (auto it = dropped.begin(); it != dropped.end();) {
        if ((*it)->depth > 0) {
            ++it;
            continue;
        }
        // Finalisers run at close; the cap stays so a hostile one cannot grow without end.
        lua_close((*it)->L);
        it = dropped.erase(it);
    }
}

std::string ModchartState::errorText(lua_State* L, int index) {
    switch (lua_type(L, index)) {
    case LUA_TSTRING: {
        size_t len = 0;
        const char* s = lua_tolstring(L, index, &len);
        return std::string(s, len);
    }
    case LUA_TNUMBER: {
        char buf[64];
        std::snprintf(buf, sizeof buf, LUA_NUMBER_FMT, static_cast<double>(lua_tonumber(L, index)));
        return buf;
    }
    default:
        return "(error object is a " + typeName(L, index) + " value)";
    }
}

bool ModchartState::toLua(lua_State* L, const ScriptValue& value) { return pushValue(L, value, 0); }

ScriptValue ModchartState::fromLua(lua_State* L, int index) { return readValue(L, index, 0); }

ScriptValue ModchartState::convert(const ScriptValue& value, const std::optional<std::string>& type) {
    const std::string* text = value.string();
    if (!text || !type) return value;
    auto wholeNumber = [](std::string_view s) -> std::optional<int> {
        auto n = parseInt(s);
        if (!n) return std::nullopt;
        return toInt32Safe(static_cast<double>(*n));
    };
    if (type->rfind("array", 0) == 0) {
        const std::string rest = type->substr(5);
        ScriptValue::List list;
        size_t start = 0;
        for (;;) {
            const size_t comma = text->find(',', start);
            const std::string piece =
                text->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (rest == "float")
                list.emplace_back(parseFloat(piece));
            else if (rest == "int")
                list.emplace_back(wholeNumber(piece).value_or(0));
            else
                list.emplace_back(piece);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        return ScriptValue(std::move(list));
    }
    if (*type == "float") return ScriptValue(parseFloat(*text));
    if (*type == "int") {
        auto n = wholeNumber(*text);
        return n ? ScriptValue(*n) : ScriptValue();
    }
    if (*type == "bool") return ScriptValue(*text == "true");
    return value;
}

// A stand-in until the full actor look-up lands: the characters and the strum arrows by index.
std::shared_ptr<PropertyHolder> ModchartState::getActorByName(const std::string& id) {
    if (id == "boyfriend") return PlayState::boyfriend;
    if (id == "dad") return PlayState::dad;
    if (id == "girlfriend") return PlayState::gf;
    if (auto n = parseInt(id); n && PlayState::strumLineNotes && *n >= 0 &&
                               static_cast<size_t>(*n) < PlayState::strumLineNotes->members.size())
        return PlayState::strumLineNotes->members[static_cast<size_t>(*n)];
    return nullptr;
}
