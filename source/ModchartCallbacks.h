#pragma once
#include <lua.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/Numbers.h"

class ModchartState;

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
// global leads straight to it, with no look-up by name on a call. Each name gets a native function of
// its own that knows its entry without reading a bound value: reading one costs as much as the rest of
// a note getter.
class ModchartCallbacks {
public:
    // Pushes the result (at most one value) and returns how many it pushed.
    using Callable = int (*)(ModchartState& host, const CallbackArgs& args);
    struct Entry {
        Callable call = nullptr;
        ModchartState* host = nullptr;
    };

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
    struct Slot {
        Entry entry;
        int function = -1; // which of the native functions serves the name
    };
    static std::unordered_map<std::string, Slot>& entries();
    // Stores the callable under the name (replacing an earlier one) and defines the Lua global.
    static void add(lua_State* L, const std::string& name, Callable call, ModchartState& host);
    static inline uint64_t serial = 0;
    static inline const ModchartState* newest = nullptr;
};
