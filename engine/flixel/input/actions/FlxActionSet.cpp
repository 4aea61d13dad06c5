/*
 * Keeps a list of shared actions in add order and polls them in that order while the set is
 * active; add turns away nulls and duplicates, so one remove is enough to take an action out.
 */
#include "flixel/input/actions/FlxActionSet.h"

#include <algorithm>

FlxActionSet::FlxActionSet(std::string n, std::vector<std::shared_ptr<FlxActionDigital>> digital)
    : name(std::move(n)) {
    for (auto& a : digital)
        add(std::move(a));
}

bool FlxActionSet::add(std::shared_ptr<FlxActionDigital> action) {
    if (!action || std::find(digitalActions.begin(), digitalActions.end(), action) != digitalActions.end())
        return false;
    digitalActions.push_back(std::move(action));
    return true;
}

bool FlxActionSet::remove(const std::shared_ptr<FlxActionDigital>& action) {
    auto it = std::find(digitalActions.begin(), digitalActions.end(), action);
    if (it == digitalActions.end()) return false;
    digitalActions.erase(it);
    return true;
}

void FlxActionSet::update() {
    if (!active) return;
    // digitalActions is public, so a null can get in without passing through add.
    for (auto& a : digitalActions)
        if (a) a->update();
}
