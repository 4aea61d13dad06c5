/*
 * Keeps the running song's settings in static fields and lets them be read and written by name as
 * ScriptValue. flag and number turn a name into the address of its field, so get and set work from
 * the same two tables, while safeFrames, the one int, is matched by hand in each.
 */
#include "PlayStateChangeables.h"

#include <string>

#include "core/Log.h"
#include "core/Numbers.h"

bool PlayStateChangeables::useDownscroll = false;
int PlayStateChangeables::safeFrames = 10;
double PlayStateChangeables::scrollSpeed = 1;
bool PlayStateChangeables::botPlay = false;
bool PlayStateChangeables::Optimize = false;
double PlayStateChangeables::zoom = 1;

namespace {

using C = PlayStateChangeables;

// Null means "not a bool field", which sends get and set on to the next kind.
bool* flag(std::string_view name) {
    if (name == "useDownscroll") return &C::useDownscroll;
    if (name == "botPlay") return &C::botPlay;
    if (name == "Optimize") return &C::Optimize;
    return nullptr;
}

double* number(std::string_view name) {
    if (name == "scrollSpeed") return &C::scrollSpeed;
    if (name == "zoom") return &C::zoom;
    return nullptr;
}

} // namespace

ScriptValue PlayStateChangeables::get(std::string_view name) {
    if (bool* f = flag(name)) return ScriptValue(*f);
    if (double* n = number(name)) return ScriptValue(*n);
    if (name == "safeFrames") return ScriptValue(safeFrames);
    return {};
}

bool PlayStateChangeables::set(std::string_view name, const ScriptValue& value) {
    bool written = false;
    if (bool* f = flag(name)) {
        // The comma keeps both assignments under the if, so a value of the wrong kind leaves
        // written false.
        if (auto b = value.boolean()) *f = *b, written = true;
    } else if (double* n = number(name)) {
        if (auto v = value.number()) *n = *v, written = true;
    } else if (name == "safeFrames") {
        if (auto v = value.number()) safeFrames = toInt32Safe(*v), written = true;
    }
    if (!written)
        TRACE("PlayStateChangeables." + std::string(name) + " takes no such value; nothing written");
    return written;
}
