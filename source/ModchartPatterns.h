#pragma once

struct lua_State;

// string.find, string.match, string.gmatch and string.gsub for script states, matching as the standard
// ones do but counting their steps: a pattern that backtracks for ever (".-.-.-b" over a long text) is
// stopped by the script's time budget like any other runaway code, which the library's own matcher, one C
// call beyond the reach of the instruction hook, could not be.
namespace ModchartPatterns {

// How many matcher steps pass between two looks at the clock.
constexpr unsigned checkEvery = 1u << 14;

// Replaces the four functions in the state's string table (and so in the strings' methods).
void install(lua_State* L);

} // namespace ModchartPatterns
