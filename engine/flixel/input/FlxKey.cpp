/*
 * Holds the keyboard's name table and answers lookups in both directions. Each row pairs a spelled
 * name with the backend constant of that name, and the four conversion functions all go through
 * one shared CodeNames, so both directions are answered from the same rows.
 */
#include "flixel/input/FlxKey.h"

#include <array>
#include <map>

#include "flixel/input/CodeNames.h"
#include <utility>

namespace FlxKey {
namespace {
// Rows must be spelled in upper case, because CodeNames upper-cases the name asked for before
// searching: "pageUp" finds "PAGEUP", but a row in mixed case could never be found by its name. A
// key the backend defines stays unknown to name lookups until it has a row here.
constexpr std::pair<const char*, int> names[] = {
    {"A", A},
    {"B", B},
    {"C", C},
    {"D", D},
    {"E", E},
    {"F", F},
    {"G", G},
    {"H", H},
    {"I", I},
    {"J", J},
    {"K", K},
    {"L", L},
    {"M", M},
    {"N", N},
    {"O", O},
    {"P", P},
    {"Q", Q},
    {"R", R},
    {"S", S},
    {"T", T},
    {"U", U},
    {"V", V},
    {"W", W},
    {"X", X},
    {"Y", Y},
    {"Z", Z},
    {"ZERO", ZERO},
    {"ONE", ONE},
    {"TWO", TWO},
    {"THREE", THREE},
    {"FOUR", FOUR},
    {"FIVE", FIVE},
    {"SIX", SIX},
    {"SEVEN", SEVEN},
    {"EIGHT", EIGHT},
    {"NINE", NINE},
    {"PAGEUP", PAGEUP},
    {"PAGEDOWN", PAGEDOWN},
    {"HOME", HOME},
    {"END", END},
    {"INSERT", INSERT},
    {"ESCAPE", ESCAPE},
    {"MINUS", MINUS},
    {"PLUS", PLUS},
    {"DELETE", DELETE},
    {"BACKSPACE", BACKSPACE},
    {"LBRACKET", LBRACKET},
    {"RBRACKET", RBRACKET},
    {"BACKSLASH", BACKSLASH},
    {"CAPSLOCK", CAPSLOCK},
    {"SEMICOLON", SEMICOLON},
    {"QUOTE", QUOTE},
    {"ENTER", ENTER},
    {"SHIFT", SHIFT},
    {"COMMA", COMMA},
    {"PERIOD", PERIOD},
    {"SLASH", SLASH},
    {"GRAVEACCENT", GRAVEACCENT},
    {"CONTROL", CONTROL},
    {"ALT", ALT},
    {"SPACE", SPACE},
    {"UP", UP},
    {"DOWN", DOWN},
    {"LEFT", LEFT},
    {"RIGHT", RIGHT},
    {"TAB", TAB},
    {"WINDOWS", WINDOWS},
    {"MENU", MENU},
    {"PRINTSCREEN", PRINTSCREEN},
    {"BREAK", BREAK},
    {"NUMLOCK", NUMLOCK},
    {"SCROLL_LOCK", SCROLL_LOCK},
    {"F1", F1},
    {"F2", F2},
    {"F3", F3},
    {"F4", F4},
    {"F5", F5},
    {"F6", F6},
    {"F7", F7},
    {"F8", F8},
    {"F9", F9},
    {"F10", F10},
    {"F11", F11},
    {"F12", F12},
    {"NUMPADZERO", NUMPADZERO},
    {"NUMPADONE", NUMPADONE},
    {"NUMPADTWO", NUMPADTWO},
    {"NUMPADTHREE", NUMPADTHREE},
    {"NUMPADFOUR", NUMPADFOUR},
    {"NUMPADFIVE", NUMPADFIVE},
    {"NUMPADSIX", NUMPADSIX},
    {"NUMPADSEVEN", NUMPADSEVEN},
    {"NUMPADEIGHT", NUMPADEIGHT},
    {"NUMPADNINE", NUMPADNINE},
    {"NUMPADMULTIPLY", NUMPADMULTIPLY},
    {"NUMPADPLUS", NUMPADPLUS},
    {"NUMPADMINUS", NUMPADMINUS},
    {"NUMPADPERIOD", NUMPADPERIOD},
    {"NUMPADSLASH", NUMPADSLASH},
};
} // namespace

// Built on the first call and kept until the program ends, so lookups work even during static
// initialisation and the map references returned below stay valid meanwhile.
const CodeNames& table() {
    static const CodeNames t(names, NONE);
    return t;
}

std::string toString(int code) { return table().name(code); }
int fromString(std::string_view name) { return table().code(name); }
const std::map<int, std::string>& toStringMap() { return table().byCode(); }
const std::map<std::string, int>& fromStringMap() { return table().byName(); }
} // namespace FlxKey
