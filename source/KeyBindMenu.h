#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flixel/FlxSubState.h"

class FlxSprite;
class FlxText;

// The overlay in which the player rebinds the four lanes, on the keyboard or on a gamepad.
class KeyBindMenu : public FlxSubState {
public:
    // A lane with no binding.
    using Bind = std::optional<std::string>;

    KeyBindMenu();

    void create() override;
    void update(double elapsed) override;

    void textUpdate();
    void changeItem(int amount);
    void addKey(const std::string& r);
    void addKeyGamepad(const std::string& r);
    void save();
    void reset();
    void quit();

    std::shared_ptr<FlxText> keyTextDisplay;
    std::vector<std::string> keyText = {"LEFT", "DOWN", "UP", "RIGHT"};
    std::vector<std::string> defaultKeys = {"A", "S", "W", "D"};
    std::vector<std::string> defaultGpKeys = {"DPAD_LEFT", "DPAD_DOWN", "DPAD_UP", "DPAD_RIGHT"};
    int curSelected = 0;
    std::vector<Bind> keys;
    std::vector<Bind> gpKeys;
    Bind tempKey = std::string();
    std::vector<std::string> blacklist = {"ESCAPE", "ENTER", "BACKSPACE", "SPACE", "TAB"};
    std::shared_ptr<FlxSprite> blackBox;
    std::shared_ptr<FlxText> infoText;
    std::string state = "select";
    int frames = 0;
    std::string lastKey;

private:
    // The list being edited: the gamepad's in gamepad mode with an active pad, else the keyboard's.
    bool editingGamepad() const;
    std::vector<Bind>& editedList();
    std::string infoLine() const;
    void refuse(const std::string& name);
};
