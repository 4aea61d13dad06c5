/*
 * Binds keyboard keys and gamepad buttons to named actions and answers, frame by frame, whether an
 * action fires. A Control stands for a group of actions: a direction has a held, a press and a
 * release action, the others a press action alone. Bind and unbind calls go through forEachBound,
 * which expands the Control, and end in the static add and remove helpers that edit an action's
 * inputs. loadKeyBinds is the usual entry point: it clears the old inputs, then binds the saved
 * names and the fixed codes. Queries read the actions and change no binding.
 */
#include "Controls.h"

#include "KeyBinds.h"
#include "core/Log.h"
#include "core/Strings.h"
#include "flixel/FlxG.h"
#include "flixel/input/FlxInputState.h"
#include "flixel/input/FlxKey.h"
#include "flixel/input/actions/FlxActionManager.h"
#include "flixel/input/gamepad/FlxGamepadInputID.h"

namespace {

// The triggers handed on as state: PRESSED holds for as long as the key is down, JUST_PRESSED and
// JUST_RELEASED for the one frame in which it goes down or up.
constexpr int PRESSED = FlxInputState::PRESSED;
constexpr int JUST_PRESSED = FlxInputState::JUST_PRESSED;
constexpr int JUST_RELEASED = FlxInputState::JUST_RELEASED;

// Runs parallel to controlNames, since getDialogueNameFromToken uses one index for both: "ACCEPT"
// is entry 5 of the names and Control::ACCEPT entry 5 here. A new Control must be put at the same
// place in each.
constexpr Control allControls[] = {Control::UP,   Control::LEFT,  Control::RIGHT,
                                   Control::DOWN, Control::RESET, Control::ACCEPT,
                                   Control::BACK, Control::PAUSE, Control::CHEAT};
constexpr const char* controlNames[] = {"UP",     "LEFT", "RIGHT", "DOWN", "RESET",
                                        "ACCEPT", "BACK", "PAUSE", "CHEAT"};

// A saved name to a code of its table: upper-cased, unknown names give -1.
int keyCode(const char* bindKey) {
    return FlxKey::fromString(strings::toUpper(KeyBinds::savedName(bindKey)));
}
int buttonCode(const char* bindKey) {
    return FlxGamepadInputID::fromString(strings::toUpper(KeyBinds::savedName(bindKey)));
}

bool listed(const std::vector<int>& codes, int code) {
    for (int c : codes)
        if (c == code) return true;
    return false;
}

} // namespace

// The members must be created and added before loadKeyBinds runs, because binding dereferences
// them and clearing walks digitalActions, the list that add fills. The scheme starts as None
// whatever the caller passes.
Controls::Controls(const std::string& name, KeyboardScheme)
    : FlxActionSet(name), keyboardScheme(KeyboardScheme::None()) {
    auto make = [](const char* actionName) { return std::make_shared<FlxActionDigital>(actionName); };
    _up = make("up");
    _left = make("left");
    _right = make("right");
    _down = make("down");
    _upP = make("up-press");
    _leftP = make("left-press");
    _rightP = make("right-press");
    _downP = make("down-press");
    _upR = make("up-release");
    _leftR = make("left-release");
    _rightR = make("right-release");
    _downR = make("down-release");
    _accept = make("accept");
    _back = make("back");
    _pause = make("pause");
    _reset = make("reset");
    _cheat = make("cheat");
    for (const ActionPtr& action : {_up, _left, _right, _down, _upP, _leftP, _rightP, _downP, _upR, _leftR,
                                    _rightR, _downR, _accept, _back, _pause, _reset, _cheat})
        add(action);
    // Keyed by the action's own name, so checkByName and copyFrom expect "up-press" and not the
    // member or Control name.
    for (const ActionPtr& action : digitalActions)
        byName[action->name] = action;
    loadKeyBinds();
}

// The plain direction queries stay true while an input is held; the _P ones are true on the frame
// of the press and the _R ones on the frame of the release. The difference lies in the trigger
// forEachBound gave each action, not in these methods.
bool Controls::UP() const { return _up->check(); }
bool Controls::LEFT() const { return _left->check(); }
bool Controls::RIGHT() const { return _right->check(); }
bool Controls::DOWN() const { return _down->check(); }
bool Controls::UP_P() const { return _upP->check(); }
bool Controls::LEFT_P() const { return _leftP->check(); }
bool Controls::RIGHT_P() const { return _rightP->check(); }
bool Controls::DOWN_P() const { return _downP->check(); }
bool Controls::UP_R() const { return _upR->check(); }
bool Controls::LEFT_R() const { return _leftR->check(); }
bool Controls::RIGHT_R() const { return _rightR->check(); }
bool Controls::DOWN_R() const { return _downR->check(); }
// From here on the actions are bound with JUST_PRESSED, so holding the key reports one press and
// not one per frame.
bool Controls::ACCEPT() const { return _accept->check(); }
bool Controls::BACK() const { return _back->check(); }
bool Controls::PAUSE() const { return _pause->check(); }
bool Controls::RESET() const { return _reset->check(); }
bool Controls::CHEAT() const { return _cheat->check(); }

bool Controls::checkByName(const std::string& name) const {
    auto found = byName.find(name);
    if (found == byName.end()) {
        TRACE("no input action named \"" + name + "\"");
        return false;
    }
    return found->second->check();
}

// For a direction this gives the held action alone; code that must reach the press and release
// actions too has to use forEachBound.
Controls::ActionPtr Controls::getActionFromControl(Control control) const {
    switch (control) {
    case Control::UP:
        return _up;
    case Control::LEFT:
        return _left;
    case Control::RIGHT:
        return _right;
    case Control::DOWN:
        return _down;
    case Control::RESET:
        return _reset;
    case Control::ACCEPT:
        return _accept;
    case Control::BACK:
        return _back;
    case Control::PAUSE:
        return _pause;
    case Control::CHEAT:
        return _cheat;
    }
    // Reached only by a value outside the enum, as each enumerator returns above.
    return _cheat;
}

// Binding and unbinding both expand a Control here, so they touch the same actions. A key bound to
// UP becomes three inputs, on _up, _upP and _upR, while a key bound to ACCEPT becomes one. If a
// direction lost a line here, its unbind would leave an input behind on that action.
void Controls::forEachBound(Control control, const std::function<void(const ActionPtr&, int)>& func) const {
    switch (control) {
    case Control::UP:
        func(_up, PRESSED);
        func(_upP, JUST_PRESSED);
        func(_upR, JUST_RELEASED);
        break;
    case Control::LEFT:
        func(_left, PRESSED);
        func(_leftP, JUST_PRESSED);
        func(_leftR, JUST_RELEASED);
        break;
    case Control::RIGHT:
        func(_right, PRESSED);
        func(_rightP, JUST_PRESSED);
        func(_rightR, JUST_RELEASED);
        break;
    case Control::DOWN:
        func(_down, PRESSED);
        func(_downP, JUST_PRESSED);
        func(_downR, JUST_RELEASED);
        break;
    default:
        func(getActionFromControl(control), JUST_PRESSED);
        break;
    }
}

void Controls::bindKeys(Control control, const std::vector<int>& keys) {
    forEachBound(control, [&](const ActionPtr& action, int state) { addKeys(action, keys, state); });
}

// The trigger is left out because removal matches by key code alone, whatever state the input was
// added with.
void Controls::unbindKeys(Control control, const std::vector<int>& keys) {
    forEachBound(control, [&](const ActionPtr& action, int) { removeKeys(action, keys); });
}

void Controls::bindButtons(Control control, int id, const std::vector<int>& buttons) {
    forEachBound(control,
                 [&](const ActionPtr& action, int state) { addButtons(action, buttons, state, id); });
}

void Controls::unbindButtons(Control control, int id, const std::vector<int>& buttons) {
    forEachBound(control, [&](const ActionPtr& action, int) { removeButtons(action, id, buttons); });
}

// An absent value skips its half: with toRemove alone this only unbinds, with toAdd alone it only
// binds.
void Controls::replaceBinding(Control control, Device device, std::optional<int> toAdd,
                              std::optional<int> toRemove) {
    // Also covers both being absent. Equal codes return early, so a key is not taken off and put
    // back at another place in the list.
    if (toAdd == toRemove) return;
    if (device.kind == Device::Kind::Keys) {
        if (toRemove) unbindKeys(control, {*toRemove});
        if (toAdd) bindKeys(control, {*toAdd});
    } else {
        if (toRemove) unbindButtons(control, device.id, {*toRemove});
        if (toAdd) bindButtons(control, device.id, {*toAdd});
    }
}

void Controls::bindGamepadMap(int id, const ButtonMap& buttonMap) {
    // std::map walks its keys in Control order.
    for (const auto& [control, buttons] : buttonMap)
        bindButtons(control, id, buttons);
}

// Drops an earlier entry of the id before appending it, so repeated calls do not pile up entries.
// The inputs the pad already has stay, and the map's buttons come on top.
void Controls::addGamepad(int id, const ButtonMap& buttonMap) {
    for (auto it = gamepadsAdded.begin(); it != gamepadsAdded.end(); ++it)
        if (*it == id) {
            gamepadsAdded.erase(it);
            break;
        }
    gamepadsAdded.push_back(id);
    bindGamepadMap(id, buttonMap);
}

// Appends the id without looking for an earlier entry, which is where it differs from addGamepad.
void Controls::addGamepadLiteral(int id, const ButtonMap& buttonMap) {
    gamepadsAdded.push_back(id);
    bindGamepadMap(id, buttonMap);
}

// With no id the pad becomes -1, which isGamepad takes as every gamepad, so all gamepad inputs go
// and the keyboard ones stay.
void Controls::removeGamepad(std::optional<int> id) {
    const int pad = id.value_or(-1);
    // The inner loop runs from the last index down: removing an input moves only the ones after
    // it, and those have been visited. Counting up would skip the input that slides into the freed
    // place.
    for (const ActionPtr& action : digitalActions)
        for (size_t i = action->inputs.size(); i-- > 0;)
            if (isGamepad(action->inputs[i], pad)) action->remove(action->inputs[i]);
    for (auto it = gamepadsAdded.begin(); it != gamepadsAdded.end(); ++it)
        if (*it == pad) {
            gamepadsAdded.erase(it);
            break;
        }
}

void Controls::removeKeyboard() {
    for (const ActionPtr& action : digitalActions)
        for (size_t i = action->inputs.size(); i-- > 0;)
            if (action->inputs[i]->device == FlxInputDevice::KEYBOARD) action->remove(action->inputs[i]);
}

// The two kinds differ: a gamepad just loses its inputs, while the keyboard case reloads the saved
// layout, gamepad bindings included, and so does not leave the set without keys.
void Controls::removeDevice(Device device) {
    if (device.kind == Device::Kind::Keys)
        loadKeyBinds();
    else
        removeGamepad(device.id);
}

// Adds the other set's inputs to the actions of the same name here and removes nothing. Without a
// device the keyboard and every gamepad are taken over; with one, only the inputs isDevice
// accepts.
void Controls::copyFrom(const Controls& other, std::optional<Device> device) {
    for (const auto& [name, action] : other.byName) {
        auto mine = byName.find(name);
        if (mine == byName.end()) continue;
        for (const InputPtr& input : action->inputs)
            if (!device || isDevice(input, *device)) mine->second->add(input);
    }
    if (!device) {
        // Ids already known are skipped, so merging two sets that both use pad 0 lists it once.
        for (int id : other.gamepadsAdded)
            if (!listed(gamepadsAdded, id)) gamepadsAdded.push_back(id);
        mergeKeyboardScheme(other.keyboardScheme);
    } else if (device->kind == Device::Kind::Keys) {
        mergeKeyboardScheme(other.keyboardScheme);
    } else {
        gamepadsAdded.push_back(device->id);
    }
}

void Controls::copyTo(Controls& other, std::optional<Device> device) const { other.copyFrom(*this, device); }

// None acts as the neutral value: merging it in changes nothing, and a set that has None takes the
// other scheme. Two real schemes give Custom even when they are equal, so Solo with Solo becomes
// Custom.
void Controls::mergeKeyboardScheme(KeyboardScheme scheme) {
    if (scheme.kind == KeyboardScheme::Kind::None) return;
    keyboardScheme = keyboardScheme.kind == KeyboardScheme::Kind::None ? scheme : KeyboardScheme::Custom();
}

// The list is taken by value and extended, so a caller can chain calls to collect several devices
// while its own vector stays as it was. For a direction the held action speaks for the group,
// because bindKeys and bindButtons give the same codes to all three.
std::vector<int> Controls::getInputsFor(Control control, Device device, std::vector<int> list) const {
    const ActionPtr action = getActionFromControl(control);
    for (const InputPtr& input : action->inputs) {
        if (device.kind == Device::Kind::Keys) {
            if (input->device == FlxInputDevice::KEYBOARD) list.push_back(input->inputID);
        } else if (input->deviceID == device.id) {
            list.push_back(input->inputID);
        }
    }
    return list;
}

// Only the first input is named, so the order of binding decides which key or button a player
// reads.
std::string Controls::getDialogueName(const ActionPtr& action) const {
    if (!action || action->inputs.empty()) {
        TRACE("no input bound to the action \"" + (action ? action->name : std::string("null")) + "\"");
        return "";
    }
    const InputPtr& input = action->inputs.front();
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "[" + name + "]".
    auto bracketed = [](const char* open, std::string name, const char* close) {
        std::string out(open);
        // A code without a name shows as "null", giving "[null]" and not empty brackets.
        out += name.empty() ? std::string("null") : name;
        out += close;
        return out;
    };
    if (input->device == FlxInputDevice::KEYBOARD)
        return bracketed("[", FlxKey::toString(input->inputID), "]");
    if (input->device == FlxInputDevice::GAMEPAD)
        return bracketed("(", FlxGamepadInputID::toString(input->inputID), ")");
    TRACE("unhandled device on the action \"" + action->name + "\"");
    return "";
}

// Case does not matter, as the token is upper-cased first: "accept" matches "ACCEPT" and yields
// the name of the first input of _accept.
std::string Controls::getDialogueNameFromToken(const std::string& token) const {
    const std::string upper = strings::toUpper(token);
    for (size_t i = 0; i < std::size(allControls); ++i)
        if (upper == controlNames[i]) return getDialogueName(getActionFromControl(allControls[i]));
    TRACE("no control named \"" + token + "\"");
    return "";
}

void Controls::update() { FlxActionSet::update(); }

// Old inputs have to go first, because the bind calls only add: a key the player has replaced
// would otherwise keep working beside the new one.
void Controls::loadKeyBinds() {
    removeKeyboard();
    // During construction no pad has been added yet, so there is nothing to clear; later reloads
    // find at least pad 0 in the list.
    if (!gamepadsAdded.empty()) removeGamepad();
    KeyBinds::keyCheck();

    // The saved layout always goes to pad 0, connected or not: pad ids are the lowest free slot, so the
    // first pad to connect is 0.
    addGamepad(0, {{Control::UP, {buttonCode("gpupBind")}},
                   {Control::LEFT, {buttonCode("gpleftBind")}},
                   {Control::DOWN, {buttonCode("gpdownBind")}},
                   {Control::RIGHT, {buttonCode("gprightBind")}},
                   {Control::ACCEPT, {FlxGamepadInputID::A}},
                   {Control::BACK, {FlxGamepadInputID::B}},
                   {Control::PAUSE, {FlxGamepadInputID::START}}});

    // The arrow key is bound beside the saved one, so the directions stay reachable when a saved
    // name is unknown and keyCode gives -1.
    bindKeys(Control::UP, {keyCode("upBind"), FlxKey::UP});
    bindKeys(Control::DOWN, {keyCode("downBind"), FlxKey::DOWN});
    bindKeys(Control::LEFT, {keyCode("leftBind"), FlxKey::LEFT});
    bindKeys(Control::RIGHT, {keyCode("rightBind"), FlxKey::RIGHT});
    bindKeys(Control::ACCEPT, {FlxKey::Z, FlxKey::SPACE, FlxKey::ENTER});
    bindKeys(Control::BACK, {FlxKey::BACKSPACE, FlxKey::ESCAPE});
    // ENTER is also bound to ACCEPT and ESCAPE to BACK, so one press fires both actions; code that
    // reads the two on one screen has to choose between them.
    bindKeys(Control::PAUSE, {FlxKey::ENTER, FlxKey::ESCAPE});
    bindKeys(Control::RESET, {keyCode("killBind")});
}

// Both arguments are ignored and keyboardScheme keeps its value; the call amounts to a reload of
// the saved bindings.
void Controls::setKeyboardScheme(KeyboardScheme, bool) { loadKeyBinds(); }

// Unlike the layout in loadKeyBinds, the directions here do not depend on saved names, and each
// answers to both the D-pad and the left stick.
void Controls::addDefaultGamepad(int id) {
    gamepadsAdded.push_back(id);
    bindGamepadMap(
        id, {{Control::ACCEPT, {FlxGamepadInputID::A}},
             {Control::BACK, {FlxGamepadInputID::B}},
             {Control::UP, {FlxGamepadInputID::DPAD_UP, FlxGamepadInputID::LEFT_STICK_DIGITAL_UP}},
             {Control::DOWN, {FlxGamepadInputID::DPAD_DOWN, FlxGamepadInputID::LEFT_STICK_DIGITAL_DOWN}},
             {Control::LEFT, {FlxGamepadInputID::DPAD_LEFT, FlxGamepadInputID::LEFT_STICK_DIGITAL_LEFT}},
             {Control::RIGHT, {FlxGamepadInputID::DPAD_RIGHT, FlxGamepadInputID::LEFT_STICK_DIGITAL_RIGHT}},
             {Control::PAUSE, {FlxGamepadInputID::START}},
             {Control::RESET, {FlxGamepadInputID::Y}}});
}

void Controls::addKeys(const ActionPtr& action, const std::vector<int>& keys, int state) {
    for (int key : keys)
        action->addKey(key, state);
}

void Controls::addButtons(const ActionPtr& action, const std::vector<int>& buttons, int state, int id) {
    for (int button : buttons)
        action->addGamepad(button, state, id);
}

void Controls::removeKeys(const ActionPtr& action, const std::vector<int>& keys) {
    for (size_t i = action->inputs.size(); i-- > 0;) {
        // A copy of the pointer, so the input stays alive while the action drops it from its list.
        const InputPtr input = action->inputs[i];
        if (input->device == FlxInputDevice::KEYBOARD && listed(keys, input->inputID)) action->remove(input);
    }
}

// Both the pad and the button must match; the same button on another pad stays bound unless id is
// -1.
void Controls::removeButtons(const ActionPtr& action, int id, const std::vector<int>& buttons) {
    for (size_t i = action->inputs.size(); i-- > 0;) {
        const InputPtr input = action->inputs[i];
        if (isGamepad(input, id) && listed(buttons, input->inputID)) action->remove(input);
    }
}

bool Controls::isDevice(const InputPtr& input, Device device) {
    if (device.kind == Device::Kind::Keys) return input->device == FlxInputDevice::KEYBOARD;
    return isGamepad(input, device.id);
}

// The -1 wildcard counts for the id asked for, not for the input's own: an input whose deviceID is
// -1 does not match a request for pad 0. Keyboard inputs never match.
bool Controls::isGamepad(const InputPtr& input, int id) {
    return input->device == FlxInputDevice::GAMEPAD && (id == -1 || input->deviceID == id);
}

void Controls::init() {
    // Static because the manager is handed to FlxG::inputs and must outlive this call; a plain
    // local would be gone on return.
    static FlxActionManager manager;
    FlxG::inputs.add(manager);
}
