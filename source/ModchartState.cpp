/*
 * Runs a song's modchart script in a restricted Lua state and links it to the play screen. The
 * constructor opens the state, runs the file, then publishes the start values, registers the
 * callbacks and adds the strum defaults, in that order. Later calls and global reads and writes go
 * through enter, runProtected and leave, so time and memory limits and script errors are handled
 * in one place. The state and its Runtime are shared statics: dropState only sets them aside, and
 * closeDropped closes them once no call is running inside. The actor and sprite functions work on
 * PlayState directly.
 */
#include "ModchartState.h"

#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <thread>

#include "Boyfriend.h"
#include "Character.h"
#include "Conductor.h"
#include "HealthIcon.h"
#include "LoadingState.h"
#include "MainMenuState.h"
#include "ModchartCallbacks.h"
#include "ModchartPatterns.h"
#include "Paths.h"
#include "PlayState.h"
#include "Settings.h"
#include "WiggleEffect.h"
#include "core/Json.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/graphics/FlxGraphic.h"
#include "flixel/graphics/frames/FlxAtlasFrames.h"
#include "lime/app/Application.h"
#include "openfl/display/BitmapData.h"
#include "openfl/geom/Matrix.h"
#include "openfl/utils/Assets.h"
#include "sys/AssetIds.h"
#include "sys/FileSystem.h"

// Null means that no script is open. A call into the script can end with the state dropped, so
// code that goes on afterwards tests this again.
lua_State* ModchartState::lua = nullptr;
std::map<std::string, std::shared_ptr<FlxSprite>> ModchartState::luaSprites;
// Bytes, 256 MiB; each Runtime copies the value when its state opens, so a later change affects
// only the next state. callBudgetMs is read anew at each outermost call.
size_t ModchartState::memoryCap = size_t(256) << 20;
double ModchartState::callBudgetMs = 2000;

namespace {

constexpr const char* alertTitle = "Bryl Engine Modcharts";
double nowMs() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set, so a clock change neither ends a
    // script early nor prolongs its budget.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void budgetHook(lua_State* L, lua_Debug*);

// Any count hook makes LuaJIT's interpreter count every instruction (about 0.6 ms of a frame of 60,000
// callback calls, whatever the interval), so a call runs without one: this thread sets it once the call
// is past its deadline, as LuaJIT's own profiler does from its timer. Joined at exit. The game makes a
// dozen calls a frame, each with a later deadline than the last: the thread is woken only when a call's
// deadline comes before the time it sleeps to; otherwise it wakes when it meant to and looks again.
class BudgetWatch {
public:
    ~BudgetWatch() {
        {
            // quit is set under the mutex, so the thread sees it either before it waits or when
            // notified. Joining first would hang on a sleeping thread.
            std::lock_guard lock(mutex);
            quit = true;
            wake.notify_one();
        }
        if (thread.joinable()) thread.join();
    }

    // The outermost call on L starts; a hook left over from an earlier stop goes.
    void arm(lua_State* L, double deadlineMs) {
        std::lock_guard lock(mutex);
        lua_sethook(L, nullptr, 0, 0);
        armed = L;
        deadline = deadlineMs;
        // The thread starts with the first script call. If one call had it sleep until 3000 and
        // the next ends at 3016, no wake is needed: at 3000 it sees the later deadline and sleeps
        // again.
        if (!thread.joinable())
            thread = std::thread([this] { run(); });
        else if (deadlineMs < sleepUntil)
            wake.notify_one();
    }

    // The outermost call ended: nothing may touch L from here on (it may be closed next).
    void disarm(lua_State* L) {
        std::lock_guard lock(mutex);
        // The comparison leaves another state's watch alone if that one has been armed in the
        // meantime.
        if (armed == L) armed = nullptr;
    }

private:
    std::mutex mutex;
    std::condition_variable wake;
    std::thread thread;
    lua_State* armed = nullptr;
    double deadline = 0;
    bool quit = false;
    // When the thread wakes by itself; before it has started, at once.
    double sleepUntil = -std::numeric_limits<double>::infinity();

    void run() {
        std::unique_lock lock(mutex);
        while (!quit) {
            // With nothing armed the sleep has no end. Infinity in sleepUntil makes the next arm
            // notify, as any deadline is earlier than that.
            if (!armed) {
                sleepUntil = std::numeric_limits<double>::infinity();
                wake.wait(lock);
                continue;
            }
            const double left = deadline - nowMs();
            if (left > 0) {
                sleepUntil = deadline;
                // The wait may end early, through a notify or by itself, so the loop computes the
                // remaining time again instead of trusting the wake.
                wake.wait_for(lock, std::chrono::duration<double, std::milli>(left));
                continue;
            }
            // The hook is set under the mutex, so it cannot land after disarm has returned.
            // Clearing armed makes it happen once per armed call.
            lua_sethook(armed, budgetHook, LUA_MASKCOUNT, 1);
            armed = nullptr;
        }
    }
};

BudgetWatch& budgetWatch() {
    // Built at first use, so its thread and mutex do not depend on the order in which statics are
    // initialised.
    static BudgetWatch watch;
    return watch;
}

} // namespace

// What one state needs beside itself; it outlives lua_close, which frees through the allocator.
struct ModchartState::Runtime {
    lua_State* L = nullptr;
    lua_Alloc baseAlloc = nullptr;
    void* baseUd = nullptr;
    // Counts what passed through cappedAlloc; blocks that luaL_newstate made before it was
    // installed are not in it.
    size_t used = 0;
    size_t cap = 0;
    // Host-side pushes of a few stack slots run outside any protected call; the cap waits for those.
    bool enforce = true;
    // These two flags outlive the Lua error they go with, which a script may catch. leave reads
    // them at the end of the outermost call and closes the state.
    bool outOfMemory = false;
    bool outOfTime = false;
    double deadline = 0;
    // Counts calls inside one another, such as a native callback that calls back into the script.
    // Deadline and flags belong to the outermost one, and above 0 the state must not be closed.
    int depth = 0;
    int callRef = LUA_NOREF, getRef = LUA_NOREF, setRef = LUA_NOREF;
};

namespace {

std::unique_ptr<ModchartState::Runtime>* openRuntime() {
    static std::unique_ptr<ModchartState::Runtime> open;
    return &open;
}
// Holds states that were given up while a call might still be running in them.
std::vector<std::unique_ptr<ModchartState::Runtime>>& droppedRuntimes() {
    static std::vector<std::unique_ptr<ModchartState::Runtime>> dropped;
    return dropped;
}
ModchartState::Runtime* current() { return openRuntime()->get(); }

void* cappedAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto* rt = static_cast<ModchartState::Runtime*>(ud);
    const size_t old = ptr ? osize : 0;
    // Only growth can be refused: Lua relies on shrinking and freeing to succeed. With used 90, a
    // block growing from 10 to 30 and a cap of 100, the new total of 110 is refused.
    if (nsize > old && rt->enforce && rt->used - old + nsize > rt->cap) {
        rt->outOfMemory = true;
        return nullptr;
    }
    void* result = rt->baseAlloc(rt->baseUd, ptr, osize, nsize);
    // Freeing an uncounted early block can ask for more than used holds; the count then restarts
    // at the new size instead of wrapping round. A failed allocation changes nothing.
    if (result || nsize == 0) rt->used = rt->used >= old ? rt->used - old + nsize : nsize;
    return result;
}

void budgetHook(lua_State* L, lua_Debug*) {
    auto* rt = current();
    // Once outOfTime is set the clock is no longer read, and each further instruction goes
    // straight to the error.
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
    // lua_type instead of lua_isstring, so a number is not accepted as source text.
    if (lua_type(L, 1) == LUA_TSTRING) {
        const char* s = lua_tolstring(L, 1, &len);
        text.assign(s, len);
    } else if (lua_type(L, 1) == LUA_TFUNCTION) {
        // The reader's pieces are joined into one text first; nil or an empty string ends them, as
        // with the standard load.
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
    // Without a name, a string chunk is named after its own text and a reader's chunk "=(load)",
    // which is what error messages then show.
    const char* name = luaL_optstring(L, 2, lua_type(L, 1) == LUA_TSTRING ? text.c_str() : "=(load)");
    // The mode "t" is what refuses bytecode. A failure is returned as nil plus the message, not
    // raised, so the script can handle it.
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
    // A negative fallback marks a required field: day, month and year raise when missing, while
    // the time of day defaults to 12:00:00.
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
    // The C structure counts months from 0 and years from 1900, so month 3 is stored as 2.
    t.tm_mon = field("month", -1) - 1;
    t.tm_year = field("year", -1) - 1900;
    lua_getfield(L, 1, "isdst");
    // An absent isdst becomes -1, which leaves the question of summer time to mktime.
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
    // A leading "!" asks for UTC and is removed, so that it neither reaches the output nor hides a
    // "*t" behind it.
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
        // A negative value means the system does not know, and the field is then left out.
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
        // One conversion is formatted at a time, after its letter was found in the list. A "%" at
        // the very end stops at the size test and raises the same error.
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
    // Libraries absent from this list, such as io, debug and ffi, are not opened. Adding one here
    // gives it to every script.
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
    // This must follow the loop above, since luaopen_base is what defines these globals, and load
    // and loadstring below as well.
    for (const char* gone : {"dofile", "loadfile", "newproxy"}) {
        lua_pushnil(L);
        lua_setfield(L, LUA_GLOBALSINDEX, gone);
    }
    for (const char* loader : {"load", "loadstring"}) {
        lua_pushcfunction(L, textLoad);
        lua_setfield(L, LUA_GLOBALSINDEX, loader);
    }
    // os is a new table with three functions, not the library's own, so nothing that touches files
    // or processes comes with it.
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

// Turns a table into a List or a Record in two passes, the first looking at keys only. The depth
// limit also ends a table that contains itself, whose innermost level then reads as none.
ScriptValue readTable(lua_State* L, int index, int depth) {
    if (depth >= ModchartState::maxDepth) {
        TRACE("A script table nests deeper than " + std::to_string(ModchartState::maxDepth) +
              " levels; read as none");
        return {};
    }
    if (!lua_checkstack(L, 3)) return {};
    // lua_next pushes a key and a value, which would shift a relative index, so it is made
    // absolute first.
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
    // Some gaps are allowed: keys 1 and 3 give a list of 3 with none in the middle. Keys 1, 2 and
    // 40 exceed max(6, 19) and become a record, so one far key cannot force a large list. An empty
    // table is an empty list.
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
        // Fields come in lua_next's order, which Lua does not define, so nothing may depend on it.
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

// True means exactly one value was pushed, false that none was. Callers push nil themselves on
// false, or the arguments and table slots after it would shift.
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
        // The capped size is only a hint for the first allocation; a longer list still goes in
        // whole.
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
    // The inner call's result. callHelper's own status covers only what fails around that call,
    // such as looking up the name or building the arguments.
    int status = 0;
};
int callHelper(lua_State* L) {
    auto* f = static_cast<CallFrame*>(lua_touserdata(L, 1));
    // The frame lives on the C++ caller's stack, so its pointer stays valid after the Lua stack is
    // cleared. Clearing puts the function at slot 1, where its result or error message will lie.
    lua_settop(L, 0);
    luaL_checkstack(L, static_cast<int>(f->args->size()) + 2, "too many arguments");
    lua_getfield(L, LUA_GLOBALSINDEX, f->name->c_str());
    for (const auto& a : *f->args)
        if (!pushValue(L, a, 0)) lua_pushnil(L);
    // The script runs in a second protected call, so its error stays on the stack as a value and
    // this helper still returns normally. A global that is not defined fails here as a call on
    // nil.
    f->status = lua_pcall(L, static_cast<int>(f->args->size()), 1, 0);
    return 1;
}

struct GetFrame {
    const std::string* name;
    ScriptValue result;
    // Leaves tables, functions and other objects as none without walking them, which keeps a read
    // done every frame cheap.
    bool scalarsOnly = false;
};
int getHelper(lua_State* L) {
    auto* f = static_cast<GetFrame*>(lua_touserdata(L, 1));
    // A plain field access, so a metatable on the script's globals takes part and may raise; that
    // is why it runs inside a protected call.
    lua_getfield(L, LUA_GLOBALSINDEX, f->name->c_str());
    const int t = lua_type(L, -1);
    if (!f->scalarsOnly || t == LUA_TNIL || t == LUA_TBOOLEAN || t == LUA_TNUMBER || t == LUA_TSTRING)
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
    // If nothing resolves, the bare id goes on to the constructor, whose open then fails and names
    // it in the alert.
    return file ? *file : id;
}

} // namespace

// The object is returned even if the script did not load; the static lua is then null and calls on
// it return at once.
std::shared_ptr<ModchartState> ModchartState::createModchartState() {
    return std::make_shared<ModchartState>(scriptPath());
}

ModchartState::ModchartState(const std::string& path) {
    // A state still open from an earlier screen (a restart) is replaced; it closes once no call runs.
    if (lua) dropState();
    // With the old state just set aside, this closes it here unless one of its calls is still
    // running further up the stack.
    closeDropped();
    // Ids of an earlier song's sprites must not reach into a screen that is gone.
    luaSprites.clear();
    TRACE("opening a lua state (because we are cool :))");
    auto rt = std::make_unique<Runtime>();
    lua_State* L = luaL_newstate();
    if (!L) {
        report(alertTitle, "LUA COMPILE ERROR:\nthe script engine could not start");
        return;
    }
    rt->L = L;
    // The original allocator must be read before cappedAlloc replaces it, because the replacement
    // forwards to it.
    rt->baseAlloc = lua_getallocf(L, &rt->baseUd);
    rt->cap = memoryCap;
    lua_setallocf(L, cappedAlloc, rt.get());
    // Compiled traces never call hooks; with the JIT off the budget hook also stops a tight loop.
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    // The set-up below runs outside any protected call, where a refused allocation would end in a
    // Lua panic instead of an error status.
    rt->enforce = false;
    openSandbox(L);
    // Comes after openSandbox, which opens the string library it changes.
    ModchartPatterns::install(L);
    lua_pushcfunction(L, callHelper);
    // Keeping the helpers in the registry lets each call fetch one by number instead of making a
    // new C closure.
    rt->callRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, getHelper);
    rt->getRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, setHelper);
    rt->setRef = luaL_ref(L, LUA_REGISTRYINDEX);
    rt->enforce = true;
    *openRuntime() = std::move(rt);
    // From here current() finds the Runtime, which enter, the budget hook and overBudget all need
    // before the file may run.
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
        // The "@" tells Lua that the name is a file, so messages show the path and line. Mode "t"
        // keeps precompiled chunks out here, as in textLoad.
        status = luaL_loadbufferx(L, source.data(), source.size(), ("@" + path).c_str(), "t");
        if (status == 0) status = lua_pcall(L, 0, LUA_MULTRET, 0);
    }
    if (status != 0) {
        const std::string message = errorText(L, -1);
        // The compile alert says it all; no second one for a stop during the top level.
        entered->outOfTime = entered->outOfMemory = false;
        // The depth has to return to 0 first, or closeDropped below would leave the state open.
        leave(entered);
        report(alertTitle, "LUA COMPILE ERROR:\n" + message);
        dropState();
        closeDropped();
        FlxG::switchState(LoadingState::getNextState(std::make_shared<MainMenuState>(), false));
        return;
    }
    leave(entered);
    // Status 0 does not prove that the state is still open: a script can catch a refused
    // allocation in its own pcall, and leave closes the state all the same.
    if (!lua) return;
    // Room for the host's own pushes above whatever the main chunk returned.
    current()->enforce = false;
    lua_checkstack(L, LUA_MINSTACK);
    current()->enforce = true;
    publishStartGlobals();
    // Each setVar is a call of its own and may end with the state dropped.
    if (!lua) return;
    // A script's own metatable on _G may refuse new globals; that must not end the game.
    entered = enter();
    RegisterFrame frame{this};
    const int top = lua_gettop(L);
    // The two pushes happen before the protected call begins, so the cap is lifted for them and
    // restored at once.
    current()->enforce = false;
    lua_pushcfunction(L, registerHelper);
    lua_pushlightuserdata(L, &frame);
    current()->enforce = true;
    if (lua_pcall(L, 1, 0, 0) != 0) TRACE("Registering the callbacks failed: " + errorText(L, -1));
    lua_settop(L, top);
    leave(entered);
    if (lua) publishStrumGlobals();
}

void ModchartState::publishStartGlobals() {
    PlayState* ps = PlayState::instance;
    FlxCamera* hudCam = ps && ps->camHUD ? ps->camHUD.get() : nullptr;
    FlxCamera* game = FlxG::camera.get();
    // A setting of 1 means no preference: the song's own speed is then used, or 1 if it has none.
    // A setting of 2.5 wins over the song's.
    const double scrollSetting = Settings::read(Setting::scrollSpeed).value_or(1);
    const auto number = [](auto v) { return ScriptValue(static_cast<double>(v)); };
    const std::pair<const char*, ScriptValue> globals[] = {
        {"difficulty", ScriptValue(PlayState::storyDifficulty)},
        {"bpm", ScriptValue(Conductor::bpm)},
        {"scrollspeed",
         ScriptValue(scrollSetting != 1 ? scrollSetting : json::getNumber(PlayState::SONG, "speed", 1))},
        {"fpsCap", ScriptValue(Settings::read(Setting::fpsCap).value_or(120))},
        {"downscroll", ScriptValue(Settings::read(Setting::downscroll))},
        {"flashing", ScriptValue(Settings::read(Setting::flashing))},
        {"distractions", ScriptValue(Settings::read(Setting::distractions))},
        {"curStep", ScriptValue(0)},
        {"curBeat", ScriptValue(0)},
        {"crochet", ScriptValue(Conductor::crochet)},
        {"safeZoneOffset", ScriptValue(Conductor::safeZoneOffset)},
        {"hudZoom", hudCam ? number(hudCam->zoom) : ScriptValue()},
        {"cameraZoom", game ? number(game->zoom) : ScriptValue()},
        {"cameraAngle", game ? number(game->angle) : ScriptValue()},
        {"camHudAngle", hudCam ? number(hudCam->angle) : ScriptValue()},
        {"followXOffset", ScriptValue(0)},
        {"followYOffset", ScriptValue(0)},
        {"showOnlyStrums", ScriptValue(false)},
        {"strumLine1Visible", ScriptValue(true)},
        {"strumLine2Visible", ScriptValue(true)},
        {"screenWidth", ScriptValue(FlxG::width)},
        {"screenHeight", ScriptValue(FlxG::height)},
        // The game's size, as the screen's: scripts have always read it so.
        {"windowWidth", ScriptValue(FlxG::width)},
        {"windowHeight", ScriptValue(FlxG::height)},
        {"hudWidth", hudCam ? ScriptValue(hudCam->width) : ScriptValue()},
        {"hudHeight", hudCam ? ScriptValue(hudCam->height) : ScriptValue()},
        {"mustHit", ScriptValue(false)},
        {"strumLineY", ps && ps->strumLine ? number(ps->strumLine->y) : ScriptValue()},
    };
    // setVar writes numbers only, so scripts see true as 1 and false as 0.
    for (const auto& [name, value] : globals)
        setVar(name, value);
}

void ModchartState::publishStrumGlobals() {
    const auto& strums = PlayState::strumLineNotes;
    if (!strums) return;
    for (int i = 0; i < strums->length(); ++i) {
        const auto& arrow = strums->members[static_cast<size_t>(i)];
        // An empty slot is skipped but keeps its number, so defaultStrum names go on matching the
        // indexes getActorByName accepts.
        if (!arrow) continue;
        const std::string n = std::to_string(i);
        TRACE(formatNumber(arrow->x) + " " + formatNumber(arrow->y) + " " + formatNumber(arrow->angle) +
              " | strum" + n);
        // Rounded down, also below zero: 92.7 is published as 92 and -0.5 as -1.
        setVar("defaultStrum" + n + "X", ScriptValue(std::floor(arrow->x)));
        setVar("defaultStrum" + n + "Y", ScriptValue(std::floor(arrow->y)));
        setVar("defaultStrum" + n + "Angle", ScriptValue(std::floor(arrow->angle)));
        TRACE("Adding strum" + n);
    }
}

// The Lua state is not closed here, being shared and static; die or the next constructor does
// that.
ModchartState::~ModchartState() { ModchartCallbacks::forget(*this); }

// For native code that runs long without executing Lua instructions, such as the pattern matcher.
// Outside a call there is no budget and the answer is false.
bool ModchartState::overBudget() {
    auto* rt = current();
    if (!rt || rt->depth == 0) return false;
    if (!rt->outOfTime && nowMs() <= rt->deadline) return false;
    rt->outOfTime = true;
    budgetWatch().disarm(rt->L);
    // The caller raises one error, which the script could catch; with the hook set, its next
    // instruction raises again.
    lua_sethook(rt->L, budgetHook, LUA_MASKCOUNT, 1);
    return true;
}

// Pairs with leave, which must be given the same pointer: the call in between may drop the state,
// and current() would then no longer find it.
ModchartState::Runtime* ModchartState::enter() {
    auto* rt = current();
    if (!rt) return nullptr;
    if (rt->depth++ == 0) {
        // Nested calls keep this deadline, so a script cannot gain time by having a callback call
        // it back.
        rt->deadline = nowMs() + callBudgetMs;
        rt->outOfTime = rt->outOfMemory = false;
        budgetWatch().arm(rt->L, rt->deadline);
    }
    return rt;
}

void ModchartState::leave(Runtime* rt) {
    // An inner call only counts down. The watch stays armed and the flags wait for the outermost
    // leave.
    if (--rt->depth > 0) return;
    budgetWatch().disarm(rt->L);
    // A Runtime that was dropped during the call is no longer current, so it gets no alert and no
    // second change of screen.
    if (rt == current() && (rt->outOfTime || rt->outOfMemory)) {
        // A stop that passed silently would run the runaway hook again next frame.
        const std::string why = rt->outOfTime ? "the script ran longer than its time budget"
                                              : "the script used more memory than it may";
        report(alertTitle, "LUA ERROR:\n" + why);
        dropState();
        FlxG::switchState(LoadingState::getNextState(std::make_shared<MainMenuState>(), false));
    }
    // May free rt itself, so callers must not use it after leave.
    closeDropped();
}

// Calls a registered helper with a pointer to its frame as the sole argument. Returns Lua's
// status, or -1 if the stack could not grow, in which case nothing was pushed.
int ModchartState::runProtected(Runtime* rt, int helperRef, void* frame, int results) {
    rt->enforce = false;
    const bool room = lua_checkstack(lua, 3);
    if (room) {
        lua_rawgeti(lua, LUA_REGISTRYINDEX, helperRef);
        lua_pushlightuserdata(lua, frame);
    }
    rt->enforce = true;
    if (!room) {
        // Makes the leave that follows report the memory limit and close the state.
        rt->outOfMemory = true;
        return -1;
    }
    return lua_pcall(lua, 1, results, 0);
}

int ModchartState::callLua(const std::string& name, const std::vector<ScriptValue>& args,
                           const std::optional<std::string>& type) {
    Runtime* rt = lua ? enter() : nullptr;
    if (!rt) return 0;
    // Kept in a local because the call may drop the state and set the static to null; the Lua
    // state itself stays open until leave.
    lua_State* L = lua;
    CallFrame frame{&name, &args};
    const int outer = runProtected(rt, rt->callRef, &frame, 1);
    if (outer < 0) {
        leave(rt);
        return LUA_ERRMEM;
    }
    // An error around the call takes precedence; otherwise the script's own status counts.
    const int status = outer != 0 ? outer : frame.status;
    // One value lies where the function was: its first result or the error message.
    const int top = lua_gettop(L);
    std::optional<std::string> first;
    // The status doubles as a stack index. Without values left by the main chunk, top is 1 and a
    // runtime error's status of 2 lies beyond it, so a call to a function the script lacks just
    // returns 2 without an alert.
    if (status > 0 && status <= top &&
        (lua_type(L, status) == LUA_TSTRING || lua_type(L, status) == LUA_TNUMBER))
        first = errorText(L, status);
    const std::string second = errorText(L, -1);
    // Removes the single value, so the stack is as high as before the call.
    lua_settop(L, -2);
    // If the state was dropped during the call, another screen change is already under way or the
    // song is over, so no alert follows.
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
    // callLua may have dropped the state, so lua is tested before its stack is read.
    if (!lua || status <= 0 || status > lua_gettop(lua)) return {};
    const int t = lua_type(lua, status);
    if (t != LUA_TSTRING && t != LUA_TNUMBER) return {};
    return ScriptValue(errorText(lua, status));
}

ScriptValue ModchartState::getVar(const std::string& name, const std::string& type) {
    return readGlobal(name, type, false);
}

ScriptValue ModchartState::getFrameVar(const std::string& name, const std::string& type) {
    return readGlobal(name, type, true);
}

ScriptValue ModchartState::readGlobal(const std::string& name, const std::string& type, bool scalarsOnly) {
    Runtime* rt = lua ? enter() : nullptr;
    if (!rt) return {};
    GetFrame frame{&name, {}, scalarsOnly};
    const int top = lua_gettop(lua);
    const int status = runProtected(rt, rt->getRef, &frame, 0);
    if (status > 0) {
        TRACE("Reading the script global " + name + " failed: " + errorText(lua, -1));
        frame.result = {};
    }
    // Goes through rt because lua may be null by now. The stack is cut back to its earlier height
    // whether or not a message was left on it.
    lua_settop(rt->L, top);
    leave(rt);
    // Leaves before convert, so a global that is not set stays none whatever type was asked for.
    if (frame.result.isNone()) return {};
    return convert(frame.result, type);
}

// Reads back flags that setVar stored as 1 or 0. A script may also assign a boolean, which is
// taken as it is; a value that is neither counts as not set.
bool ModchartState::isSet(const ScriptValue& value) {
    if (auto b = value.boolean()) return *b;
    if (auto n = value.number()) return toInt32Safe(*n) != 0;
    return false;
}

void ModchartState::setVar(const std::string& name, const ScriptValue& value) {
    Runtime* rt = lua ? enter() : nullptr;
    if (!rt) return;
    // Stays 0 for a value that is neither number nor boolean, so none is published as 0, not as
    // nil.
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

// Can be called from inside a script call: the state then stays in the dropped list until the
// outermost leave closes it.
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
    // Set together with the move, so lua and current() agree that nothing is open.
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
        // The Runtime goes only after lua_close, which still calls cappedAlloc with it.
        it = dropped.erase(it);
    }
}

// Reads without converting in place: lua_tolstring on a number would change the stack slot into a
// string.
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

// Only text is converted; numbers, booleans and tables come back unchanged whatever the type says.
ScriptValue ModchartState::convert(const ScriptValue& value, const std::optional<std::string>& type) {
    const std::string* text = value.string();
    if (!text || !type) return value;
    auto wholeNumber = [](std::string_view s) -> std::optional<int> {
        auto n = parseInt(s);
        if (!n) return std::nullopt;
        return toInt32Safe(static_cast<double>(*n));
    };
    if (type->rfind("array", 0) == 0) {
        // What follows "array" names the type of the pieces: "arrayint" on "1,2,3" gives three
        // whole numbers, and an unknown or empty rest keeps them as text. An empty text gives a
        // list with one piece.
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

// ---------------------------------------------------------------------------------------------------------
// Actors and script sprites

std::optional<std::string> ModchartState::fileUnder(const std::string& folder, const std::string& relative) {
    namespace fs = std::filesystem;
    if (relative.empty() || relative.find('\0') != std::string::npos) return std::nullopt;
    size_t start = 0;
    for (;;) {
        const size_t slash = relative.find('/', start);
        const std::string part =
            relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Also refuses an empty part: a leading "/" (a root) or "//".
        if (!sys::FileSystem::isSafeName(part)) return std::nullopt;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    const std::string joined = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + relative;
    std::error_code ec;
    // The check by name cannot see links, so both paths are resolved and compared as well.
    // weakly_canonical accepts a path whose last parts do not exist, so a missing file is not
    // refused here; the caller finds that out when it opens it.
    const fs::path base = fs::weakly_canonical(sys::FileSystem::toPath(folder), ec);
    if (ec) return std::nullopt;
    const fs::path resolved = fs::weakly_canonical(sys::FileSystem::toPath(joined), ec);
    if (ec) return std::nullopt;
    if (!sys::FileSystem::staysUnder(sys::FileSystem::fromPath(base), sys::FileSystem::fromPath(resolved)))
        return std::nullopt;
    return joined;
}

// The first kind of name that fits decides: the three characters, script sprites, strum numbers,
// then properties of the play screen. A sprite made with id "3" therefore hides strum 3, and a
// destroyed object gives null without a further search.
std::shared_ptr<PropertyHolder> ModchartState::getActorByName(const std::string& id) {
    const auto live = [](std::shared_ptr<PropertyHolder> p) -> std::shared_ptr<PropertyHolder> {
        return p && !p->isDestroyed() ? p : nullptr;
    };
    if (id == "boyfriend") return live(PlayState::boyfriend);
    if (id == "dad") return live(PlayState::dad);
    if (id == "girlfriend") return live(PlayState::gf);
    if (auto it = luaSprites.find(id); it != luaSprites.end()) return live(it->second);
    if (auto index = parseInt(id)) {
        const auto& strums = PlayState::strumLineNotes;
        if (!strums || *index < 0 || *index >= strums->length()) return nullptr;
        return live(strums->members[static_cast<size_t>(*index)]);
    }
    PlayState* ps = PlayState::instance;
    if (!ps) return nullptr;
    if (auto member = ps->get(id).object()) return live(member);
    return live(PlayState::getStatic(id).object());
}

ScriptValue ModchartState::getPropertyByName(const std::string& name) {
    PlayState* ps = PlayState::instance;
    if (!ps) return {};
    // has is asked first, so a member whose value is none is returned as such and not replaced by
    // a static of the same name.
    if (ps->has(name)) return ps->get(name);
    return PlayState::getStatic(name);
}

std::string ModchartState::makeLuaSprite(const std::string& image, const std::string& id, bool behind,
                                         std::string& error) {
    PlayState* ps = PlayState::instance;
    if (!ps) {
        // The id is returned on failure as well, so callers must look at error to tell.
        error = "makeSprite: no song is playing";
        return id;
    }
    std::string root = sys::AssetIds::root();
    if (!root.empty() && root.back() != '/') root += '/';
    const std::string folder =
        PlayState::isSM
            ? PlayState::pathToSm + "/"
            : root + "assets/data/" + Paths::songFolder(json::getString(PlayState::SONG, "song")) + "/";
    const auto file = fileUnder(folder, image + ".png");
    if (!file) {
        error = "makeSprite: the image \"" + image + "\" must name a file inside the song's folder";
        return id;
    }
    std::string problem;
    auto bitmap = openfl::BitmapData::decodeFile(*file, problem);
    if (!bitmap || bitmap->width() <= 0 || bitmap->height() <= 0) {
        error = "makeSprite: cannot load " + *file + (problem.empty() ? "" : ": " + problem);
        return id;
    }
    // Shrinks to fit the game's size with the proportions kept, and the 1.0 prevents enlarging: a
    // 2560x1440 image in a 1280x720 game gets 0.5.
    const double scale = std::min({1.0, static_cast<double>(FlxG::width) / bitmap->width(),
                                   static_cast<double>(FlxG::height) / bitmap->height()});
    auto sprite = std::make_shared<FlxSprite>(0, 0);
    // The lower limit of 1 keeps a very long, thin image from shrinking to no width or height.
    sprite->makeGraphic(std::max(1, toInt32Safe(bitmap->width() * scale)),
                        std::max(1, toInt32Safe(bitmap->height() * scale)), 0x00000000, true);
    auto pixels = sprite->getPixels();
    if (pixels) {
        pixels->fillRect(openfl::Rectangle(0, 0, pixels->width(), pixels->height()), 0x00000000);
        openfl::Matrix matrix;
        matrix.scale(scale, scale);
        pixels->draw(*bitmap, matrix, true);
        sprite->setPixels(pixels);
    }
    // Using an id again makes it name the new sprite.
    luaSprites[id] = sprite;
    // The characters are taken out and added again after the sprite, so that they are drawn over
    // it.
    if (behind) {
        ps->removeObject(PlayState::gf);
        ps->removeObject(PlayState::boyfriend);
        ps->removeObject(PlayState::dad);
    }
    ps->addObject(sprite);
    if (behind) {
        ps->addObject(PlayState::gf);
        ps->addObject(PlayState::boyfriend);
        ps->addObject(PlayState::dad);
    }
    return id;
}

namespace {

// An icon name becomes part of an asset path; a character id itself is only a key of the character table.
void changeIconIfSafe(const std::shared_ptr<HealthIcon>& icon, const std::string& id) {
    if (!icon) return;
    // The name is tested with its "icon-" prefix. A refusal leaves the old icon in place, but the
    // character has already been changed by then.
    if (!sys::FileSystem::isSafeName("icon-" + id)) {
        TRACE("The health icon stays: \"" + id + "\" is no icon name");
        return;
    }
    icon->changeIcon(id);
}

} // namespace

void ModchartState::changeDadCharacter(const std::string& id) {
    PlayState* ps = PlayState::instance;
    if (!ps || !PlayState::dad) return;
    const double x = PlayState::dad->x, y = PlayState::dad->y;
    // The old object is removed while the static still points to it; its position was read above
    // so the new character stands in the same place.
    ps->removeObject(PlayState::dad);
    PlayState::dad = std::make_shared<Character>(x, y, id, false);
    ps->addObject(PlayState::dad);
    changeIconIfSafe(ps->iconP2, id);
}

void ModchartState::changeBoyfriendCharacter(const std::string& id) {
    PlayState* ps = PlayState::instance;
    if (!ps || !PlayState::boyfriend) return;
    const double x = PlayState::boyfriend->x, y = PlayState::boyfriend->y;
    // The same steps as for dad, with the player's own class and the other health icon.
    ps->removeObject(PlayState::boyfriend);
    PlayState::boyfriend = std::make_shared<Boyfriend>(x, y, id);
    ps->addObject(PlayState::boyfriend);
    changeIconIfSafe(ps->iconP1, id);
}

const PropertyTable& ModchartState::propertyTable() const {
    // Built once and shared by all instances, so the getter must take its object from the argument
    // and capture nothing.
    static const PropertyTable table = [] {
        PropertyTable t;
        // Read-only: the play screen advances these every frame.
        t.define("luaWiggles",
                 {[](PropertyHolder& h) {
                      ScriptValue::Record wiggles;
                      for (const auto& [id, effect] : static_cast<ModchartState&>(h).luaWiggles)
                          if (effect)
                              wiggles.emplace_back(
                                  id, ScriptValue(std::static_pointer_cast<PropertyHolder>(effect)));
                      return ScriptValue(std::move(wiggles));
                  },
                  {},
                  {}});
        return t;
    }();
    return table;
}
