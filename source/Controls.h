#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flixel/input/actions/FlxActionDigital.h"
#include "flixel/input/actions/FlxActionSet.h"

// The groups of actions a binding goes to; the order is the members' index.
enum class Control { UP, LEFT, RIGHT, DOWN, RESET, ACCEPT, BACK, PAUSE, CHEAT };

// Carried and merged, but no binding depends on it.
struct KeyboardScheme {
    enum class Kind { Solo, Duo, None, Custom };
    Kind kind = Kind::None;
    bool duoFirst = false; // the argument of Duo

    static KeyboardScheme Solo() { return {Kind::Solo, false}; }
    static KeyboardScheme Duo(bool first) { return {Kind::Duo, first}; }
    static KeyboardScheme None() { return {Kind::None, false}; }
    static KeyboardScheme Custom() { return {Kind::Custom, false}; }
};

// The keyboard, or one gamepad (id -1: every gamepad).
struct Device {
    enum class Kind { Keys, Gamepad };
    Kind kind = Kind::Keys;
    int id = 0;

    static Device Keys() { return {Kind::Keys, 0}; }
    static Device Gamepad(int id) { return {Kind::Gamepad, id}; }
};

// One player's named input actions over keyboard and gamepad.
class Controls : public FlxActionSet {
public:
    using ActionPtr = std::shared_ptr<FlxActionDigital>;
    using InputPtr = std::shared_ptr<FlxActionInput>;
    using ButtonMap = std::map<Control, std::vector<int>>;

    // The scheme is accepted and not used; the saved bindings are loaded at once.
    Controls(const std::string& name, KeyboardScheme scheme = KeyboardScheme::None());

    bool UP() const;
    bool LEFT() const;
    bool RIGHT() const;
    bool DOWN() const;
    bool UP_P() const;
    bool LEFT_P() const;
    bool RIGHT_P() const;
    bool DOWN_P() const;
    bool UP_R() const;
    bool LEFT_R() const;
    bool RIGHT_R() const;
    bool DOWN_R() const;
    bool ACCEPT() const;
    bool BACK() const;
    bool PAUSE() const;
    bool RESET() const;
    bool CHEAT() const;

    // False, with a log line, for a name that is none of the actions.
    bool checkByName(const std::string& name) const;
    ActionPtr getActionFromControl(Control control) const;
    // Once per action of the group with the group's trigger: held, press, release for a direction.
    void forEachBound(Control control, const std::function<void(const ActionPtr&, int)>& func) const;

    void bindKeys(Control control, const std::vector<int>& keys);
    void unbindKeys(Control control, const std::vector<int>& keys);
    void bindButtons(Control control, int id, const std::vector<int>& buttons);
    void unbindButtons(Control control, int id, const std::vector<int>& buttons);
    void replaceBinding(Control control, Device device, std::optional<int> toAdd = std::nullopt,
                        std::optional<int> toRemove = std::nullopt);

    void addGamepad(int id, const ButtonMap& buttonMap);
    void addGamepadLiteral(int id, const ButtonMap& buttonMap);
    void removeGamepad(std::optional<int> id = std::nullopt);
    void removeKeyboard();
    void removeDevice(Device device);

    void copyFrom(const Controls& other, std::optional<Device> device = std::nullopt);
    void copyTo(Controls& other, std::optional<Device> device = std::nullopt) const;
    void mergeKeyboardScheme(KeyboardScheme scheme);

    std::vector<int> getInputsFor(Control control, Device device, std::vector<int> list = {}) const;
    // "[KEY]" or "(BUTTON)" of the action's first input; "" with a log line when it has none.
    std::string getDialogueName(const ActionPtr& action) const;
    // The token names a group ("accept"); "" with a log line when it names none.
    std::string getDialogueNameFromToken(const std::string& token) const;

    void update() override;

    // Rebuilds the bindings from the saved binds and the fixed keys and buttons.
    void loadKeyBinds();
    void setKeyboardScheme(KeyboardScheme scheme, bool reset = true);
    // The fixed default layout on gamepad id, added to what the gamepad has.
    void addDefaultGamepad(int id);

    static void addKeys(const ActionPtr& action, const std::vector<int>& keys, int state);
    static void addButtons(const ActionPtr& action, const std::vector<int>& buttons, int state, int id);
    static void removeKeys(const ActionPtr& action, const std::vector<int>& keys);
    static void removeButtons(const ActionPtr& action, int id, const std::vector<int>& buttons);
    static bool isDevice(const InputPtr& input, Device device);
    static bool isGamepad(const InputPtr& input, int id);
    static void init();

    std::vector<int> gamepadsAdded;
    KeyboardScheme keyboardScheme;
    std::map<std::string, ActionPtr> byName;

    ActionPtr _up, _left, _right, _down;
    ActionPtr _upP, _leftP, _rightP, _downP;
    ActionPtr _upR, _leftR, _rightR, _downR;
    ActionPtr _accept, _back, _pause, _reset, _cheat;

private:
    void bindGamepadMap(int id, const ButtonMap& buttonMap);
};
