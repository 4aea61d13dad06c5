/*
 * Turns backend pad events into polled state for each pad. A backend pad id maps to a slot index,
 * which is the id the game sees; events find their pad through that map, while queries walk the
 * slots in id order and skip the empty ones. handleEvent feeds in presses and releases and update
 * then moves the pads on a frame, so a frame's events must come before its update. Pads are
 * shared, so a caller may still hold one after it has gone.
 */
#include "flixel/input/gamepad/FlxGamepadManager.h"

#include <algorithm>

#include "backend/Event.h"
#include "flixel/input/FlxInputState.h"
#include "flixel/input/FlxInputs.h"

std::shared_ptr<FlxGamepad> FlxGamepadManager::padOf(int deviceId) const {
    auto it = idOfDevice.find(deviceId);
    return it == idOfDevice.end() ? nullptr : getByID(it->second);
}

void FlxGamepadManager::handleEvent(const backend::Event& e) {
    using backend::EventType;
    switch (e.type) {
    case EventType::PadAdded: {
        // A pad announced twice keeps its slot; a second slot would leave the first filled with no
        // device mapped to it.
        if (idOfDevice.count(e.padId)) return;
        // With ids 0 and 2 taken and 1 free, the new pad gets 1. Without a gap, hole is the end,
        // so the id equals the old size and the pad is appended.
        auto hole = std::find(slots.begin(), slots.end(), nullptr);
        const int id = static_cast<int>(hole - slots.begin());
        auto pad = std::make_shared<FlxGamepad>(id);
        if (hole == slots.end())
            slots.push_back(pad);
        else
            *hole = pad;
        idOfDevice[e.padId] = id;
        break;
    }
    case EventType::PadRemoved: {
        auto pad = padOf(e.padId);
        if (!pad) return;
        // Whoever still holds the pad must see it released and disconnected, so this comes before
        // the manager lets go of it.
        pad->reset();
        pad->connected = false;
        // Emptied, not erased: ids are indices, and erasing would shift every later pad's id.
        slots[static_cast<size_t>(pad->id)] = nullptr;
        idOfDevice.erase(e.padId);
        if (lastActive == pad) lastActive = nullptr;
        break;
    }
    case EventType::PadButtonDown:
        if (auto pad = padOf(e.padId)) {
            pad->buttonDown(e.button);
            lastActive = pad;
        }
        break;
    case EventType::PadButtonUp:
        if (auto pad = padOf(e.padId)) pad->buttonUp(e.button);
        break;
    case EventType::PadAxis:
        // A stick drifting below the threshold updates the pad but does not make it the last
        // active one.
        if (auto pad = padOf(e.padId))
            if (pad->setAxis(e.axis, e.value)) lastActive = pad;
        break;
    default:
        break;
    }
}

void FlxGamepadManager::update() {
    for (auto& pad : slots)
        if (pad) pad->update();
    FlxInputs::advance();
}

void FlxGamepadManager::reset() {
    // Clearing the slots drops only the manager's references, so pads held elsewhere have to be
    // marked first.
    for (auto& pad : slots)
        if (pad) pad->connected = false;
    slots.clear();
    idOfDevice.clear();
    lastActive = nullptr;
}

void FlxGamepadManager::releaseButtons() {
    for (auto& pad : slots)
        if (pad) pad->reset();
}

int FlxGamepadManager::numActiveGamepads() const {
    return static_cast<int>(
        std::count_if(slots.begin(), slots.end(), [](const auto& p) { return p != nullptr; }));
}

std::shared_ptr<FlxGamepad> FlxGamepadManager::getByID(int id) const {
    if (id < 0 || static_cast<size_t>(id) >= slots.size()) return nullptr;
    return slots[static_cast<size_t>(id)];
}

std::shared_ptr<FlxGamepad> FlxGamepadManager::getFirstActiveGamepad() const {
    for (const auto& pad : slots)
        if (pad) return pad;
    return nullptr;
}

std::vector<std::shared_ptr<FlxGamepad>> FlxGamepadManager::getActiveGamepads() const {
    std::vector<std::shared_ptr<FlxGamepad>> out;
    for (const auto& pad : slots)
        if (pad) out.push_back(pad);
    return out;
}

// Pad order comes before code order: code 5 on pad 0 wins over code 1 on pad 1.
int FlxGamepadManager::firstJustPressedID() const {
    for (const auto& pad : slots)
        if (pad) {
            const int code = pad->firstJustPressedID();
            if (code >= 0) return code;
        }
    return -1;
}

bool FlxGamepadManager::any(int code, int state) const {
    for (const auto& pad : slots)
        if (pad && pad->checkStatus(code, state)) return true;
    return false;
}

bool FlxGamepadManager::anyPressed(int code) const { return any(code, FlxInputState::PRESSED); }
bool FlxGamepadManager::anyJustPressed(int code) const { return any(code, FlxInputState::JUST_PRESSED); }
bool FlxGamepadManager::anyJustReleased(int code) const { return any(code, FlxInputState::JUST_RELEASED); }
