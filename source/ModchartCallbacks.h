#pragma once
#include <lua.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "ModchartState.h"
#include "core/Numbers.h"

// The arguments of one script call of a callback, read straight off the caller's stack (a coroutine's
// own stack when called inside one), so a call allocates nothing unless a callback takes a text. The
// number readers are in line: a script may call a note getter 60,000 times a frame, and every trip
// into LuaJIT's API is a call of its own.
class CallbackArgs {
public:
    CallbackArgs(lua_State* L, int count) : L(L), count(count) {}
    // Missing arguments count as nil: 0, false or an empty text.
    double number(int i) const {
        if (i > count) return 0;
        const int type = lua_type(L, i);
        if (type == LUA_TNUMBER) return static_cast<double>(lua_tonumber(L, i));
        return type == LUA_TBOOLEAN && lua_toboolean(L, i) ? 1 : 0;
    }
    // The number with its fraction dropped, saturated to 32 bits, NaN as 0.
    int whole(int i) const { return toInt32Safe(number(i)); }
    // True for true or a number whose whole part is not 0.
    bool boolean(int i) const;
    std::string text(int i) const;
    int size() const { return count; }

    // A callable's result: each pushes one value and returns how many it pushed.
    int returnNumber(double v) const {
        lua_pushnumber(L, v);
        return 1;
    }
    int returnBool(bool v) const {
        lua_pushboolean(L, v);
        return 1;
    }
    int returnText(const std::string& v) const;
    // Ends the script's call with this error once the callable has returned (raising it from inside
    // would skip the callable's own clean-up).
    void fail(std::string message) const { error = std::move(message); }
    const std::optional<std::string>& failure() const { return error; }

    lua_State* const L;

private:
    int count;
    mutable std::optional<std::string> error;
};

// The process-wide callback registry. Each entry's callable is resolved when it is registered; the Lua
// global leads straight to it, with no look-up by name on a call. Each callable has a native function of
// its own that knows its entry without reading a bound value: reading one costs as much as the rest of a
// note getter.
class ModchartCallbacks {
public:
    // Pushes the result (at most one value) and returns how many it pushed.
    using Callable = int (*)(ModchartState& host, const CallbackArgs& args);
    struct Entry {
        Callable call = nullptr;
        ModchartState* host = nullptr;
    };

    // One row of the callback table: the name, its callable, and the callable's native function with
    // the place where that function finds its entry.
    struct Row {
        const char* name;
        Callable call;
        lua_CFunction native;
        const Entry** entry;
    };
    // The native function is made where the row is: a family whose callables scripts call in bulk makes
    // its rows beside their definitions, so that each callable goes inside its native function.
    template <Callable Call>
    static constexpr Row row(const char* name) {
        return Row{name, Call, &Native<Call>::function, &Native<Call>::entry};
    }

    // Registers the callbacks this build serves, in table order.
    static void registerAll(lua_State* L, ModchartState& host);
    // Entries of a host that is going away lead nowhere.
    static void forget(const ModchartState& host);
    static const Entry* find(const std::string& name);

    // Whether a completion made for this host under this registration may still call its script: the host
    // is the newest and its state is open.
    static uint64_t registration() { return serial; }
    static bool serves(const ModchartState* host, uint64_t registration);

    // A call that finds nothing to act on logs why, once per callback and state: a script calling it each
    // frame would otherwise fill the log.
    static void refuse(const char* callback, const std::string& why);

private:
    static constexpr int maxArguments = 5;

    // Serves a script call of Call: reads from and pushes onto the state it is called with (a
    // coroutine's own stack inside one).
    template <Callable Call>
    struct Native {
        static inline const Entry* entry = nullptr;
        static int function(lua_State* L);
    };
    static int tooManyArguments(lua_State* L);
    // Replaces the arguments with the message, placed as luaL_error places it.
    static void pushFailure(lua_State* L, int count, const std::string& message);

    static std::unordered_map<std::string, Entry>& entries();
    // Stores the callable under the name (replacing an earlier one) and defines the Lua global.
    static void add(lua_State* L, const Row& row, ModchartState& host);
    static inline uint64_t serial = 0;
    static inline const ModchartState* newest = nullptr;
};

// Flattened: where the callable is defined beside its row, it goes inside, with what it calls there.
template <ModchartCallbacks::Callable Call>
[[gnu::flatten]] int ModchartCallbacks::Native<Call>::function(lua_State* L) {
    const int count = lua_gettop(L);
    if (count > maxArguments) return tooManyArguments(L);
    const Entry* e = entry;
    if (!e || !e->call || !e->host || ModchartState::lua == nullptr) return 0;
    int results = 0;
    {
        const CallbackArgs args(L, count);
        results = Call(*e->host, args);
        if (args.failure()) {
            pushFailure(L, count, *args.failure());
            results = -1;
        }
    }
    // Raised once the arguments are gone: the error does not return.
    return results < 0 ? lua_error(L) : results;
}
