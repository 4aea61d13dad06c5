/*
 * Sends the same key events down two paths: presses and releases into the polled state, which
 * moves on at update, and signals that are dispatched at once as each event arrives. Queries by
 * name are resolved to a code and end in checkStatus, where enabled is tested; the first-key
 * queries test it themselves.
 */
#include "flixel/input/keyboard/FlxKeyboard.h"

#include "backend/Event.h"
#include "flixel/input/FlxInputState.h"
#include "flixel/input/FlxInputs.h"
#include "flixel/input/FlxKey.h"

FlxKeyboard::FlxKeyboard() : keys(FlxKey::MAX_CODE + 1) {}

void FlxKeyboard::handleEvent(const backend::Event& event) {
    switch (event.type) {
    case backend::EventType::KeyDown:
        // Recorded even while enabled is off, as releases are, so the state is right when queries
        // are switched back on. A repeat is not a new press and would blur justPressed.
        if (!event.repeat) keys.press(event.key);
        // Listeners do get the repeats, but not keys with a negative code.
        if (enabled && event.key >= 0) onKeyDown.dispatch(KeyInput{event.key, event.timestamp, event.repeat});
        break;
    case backend::EventType::KeyUp:
        keys.release(event.key);
        break;
    case backend::EventType::TextInput:
        if (enabled && !event.text.empty()) onTextInput.dispatch(event.text);
        break;
    default:
        break;
    }
}

void FlxKeyboard::update() {
    keys.update();
    FlxInputs::advance();
}

void FlxKeyboard::reset() { keys.reset(); }

// Folds only ASCII a to z, whatever the locale. ANY is matched here, before the key table is
// asked, so "any" and "Any" both give FlxKey::ANY.
int FlxKeyboard::codeOf(std::string_view name) {
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper == "ANY" ? FlxKey::ANY : FlxKey::fromString(upper);
}

bool FlxKeyboard::pressed(std::string_view name) const { return pressed(codeOf(name)); }
bool FlxKeyboard::justPressed(std::string_view name) const { return justPressed(codeOf(name)); }
bool FlxKeyboard::justReleased(std::string_view name) const { return justReleased(codeOf(name)); }

bool FlxKeyboard::checkStatus(int code, int state) const {
    if (!enabled) return false;
    // With no key held, ANY with RELEASED would nearly always be true, so it is answered false.
    if (code == FlxKey::ANY) return state != FlxInputState::RELEASED && keys.any(state);
    return keys.check(code, state);
}

// Goes through checkStatus, so a disabled keyboard gives false and ANY may stand in the list. An
// empty list is false.
static bool anyOf(const FlxKeyboard& kb, const std::vector<int>& codes, int state) {
    for (int c : codes)
        if (kb.checkStatus(c, state)) return true;
    return false;
}

bool FlxKeyboard::anyPressed(const std::vector<int>& codes) const {
    return anyOf(*this, codes, FlxInputState::PRESSED);
}
bool FlxKeyboard::anyJustPressed(const std::vector<int>& codes) const {
    return anyOf(*this, codes, FlxInputState::JUST_PRESSED);
}
bool FlxKeyboard::anyJustReleased(const std::vector<int>& codes) const {
    return anyOf(*this, codes, FlxInputState::JUST_RELEASED);
}

std::string FlxKeyboard::firstPressed() const {
    return enabled ? FlxKey::toString(keys.first(FlxInputState::PRESSED)) : "";
}
std::string FlxKeyboard::firstJustPressed() const {
    return enabled ? FlxKey::toString(keys.first(FlxInputState::JUST_PRESSED)) : "";
}
std::string FlxKeyboard::firstJustReleased() const {
    return enabled ? FlxKey::toString(keys.first(FlxInputState::JUST_RELEASED)) : "";
}
