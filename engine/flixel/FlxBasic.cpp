/*
 * Chooses an object's cameras, retires it on destroy() and publishes its flags by name.
 */
#include "flixel/FlxBasic.h"

#include "flixel/FlxG.h"

// The reference points into the list itself, so don't keep it across a change of cameras.
const std::vector<std::shared_ptr<FlxCamera>>& FlxBasic::getCameras() const {
    if (!cameras.empty()) return cameras.vector();
    return FlxG::cameras.defaults;
}

void FlxBasic::destroy() {
    destroyed = true;
    exists = false;
    // From here getCameras() answers with the defaults.
    cameras.clear();
}

const PropertyTable& FlxBasic::basicTable() {
    // Built once on first use; static because derived tables keep its address as their parent.
    static const PropertyTable table = [] {
        PropertyTable t;
        t.boolean<FlxBasic>("visible", &FlxBasic::visible);
        t.boolean<FlxBasic>("active", &FlxBasic::active);
        t.boolean<FlxBasic>("exists", &FlxBasic::exists);
        t.boolean<FlxBasic>("alive", &FlxBasic::alive);
        t.integer<FlxBasic>("ID", &FlxBasic::ID);
        return t;
    }();
    return table;
}

const PropertyTable& FlxBasic::propertyTable() const { return basicTable(); }
