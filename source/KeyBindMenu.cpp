/*
 * Runs an overlay that shows four lanes and lets the player give each a new key or gamepad button.
 * The constructor reads the saved names, create() fills the gaps with defaults and builds the
 * texts, and update() steps through the states select, input, waiting and exiting. A chosen name
 * goes through addKey() or addKeyGamepad(), after which save() writes both lists and has player
 * one's controls reloaded. The lists, the lane names and the defaults share one index, 0 to 3,
 * held in curSelected. quit() fades everything out and closes the overlay when the fade ends.
 */
#include "KeyBindMenu.h"

#include <algorithm>

#include "BrylEngineData.h"
#include "Controls.h"
#include "KeyBinds.h"
#include "OptionsMenu.h"
#include "Paths.h"
#include "PlayerSettings.h"
#include "core/Log.h"
#include "core/Strings.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/input/FlxKey.h"
#include "flixel/input/gamepad/FlxGamepadInputID.h"
#include "flixel/text/FlxText.h"
#include "flixel/tweens/FlxEase.h"
#include "flixel/tweens/FlxTween.h"

namespace {

// Shown on a lane while it waits for its new key; never a key name.
const std::string placeholder = "?";

void playSound(const std::string& key) { FlxG::sound.play(Paths::sound(key)); }

std::string shown(const KeyBindMenu::Bind& bind) { return bind ? *bind : "null"; }

// Saved lanes in menu order: left, down, up, right.
const char* const keyboardBindKeys[] = {"leftBind", "downBind", "upBind", "rightBind"};
const char* const gamepadBindKeys[] = {"gpleftBind", "gpdownBind", "gpupBind", "gprightBind"};

// The null test must come first: savedName() turns a missing value into the text "null", which
// would then pass for a key name and keep create() from filling in the default.
KeyBindMenu::Bind savedBind(const char* key) {
    const json::Value& value = FlxG::save.get(key);
    if (value.is_null()) return std::nullopt;
    return KeyBinds::savedName(key);
}

// Passes the value straight to acceptInput, so false is given on opening and true on leaving. With
// no options menu alive it does nothing.
void setBlockOptions(bool accept) {
    if (OptionsMenu::instance) OptionsMenu::instance->acceptInput = accept;
}

bool keyJustPressed(int code) { return FlxG::keys.justPressed(code); }

} // namespace

KeyBindMenu::KeyBindMenu() {
    for (const char* key : keyboardBindKeys)
        keys.push_back(savedBind(key));
    for (const char* key : gamepadBindKeys)
        gpKeys.push_back(savedBind(key));
}

bool KeyBindMenu::editingGamepad() const { return KeyBinds::gamepad && FlxG::gamepads.lastActive != nullptr; }

std::vector<KeyBindMenu::Bind>& KeyBindMenu::editedList() { return editingGamepad() ? gpKeys : keys; }

// Leaves the parenthesis open; create() and update() append the closing one, and update() puts the
// notice about a refused key on the line below.
std::string KeyBindMenu::infoLine() const {
    if (KeyBinds::gamepad)
        return "Current Mode: GAMEPAD. Press TAB to switch\n(RIGHT Trigger to save, LEFT Trigger to leave "
               "without "
               "saving. START To change a keybind";
    return "Current Mode: KEYBOARD. Press TAB to switch\n(Escape to save, Backspace to leave without "
           "saving. ";
}

void KeyBindMenu::create() {
    // Lanes saved as null, or not saved at all, get their default here, in memory only; the save
    // file changes at the next save().
    for (size_t i = 0; i < keys.size(); ++i)
        if (!keys[i]) keys[i] = defaultKeys[i];
    for (size_t i = 0; i < gpKeys.size(); ++i)
        if (!gpKeys[i]) gpKeys[i] = defaultGpKeys[i];

    const std::string font = "VCR OSD Mono";
    keyTextDisplay = std::make_shared<FlxText>(-10, 0, 1280, "", 72);
    keyTextDisplay->scrollFactor.set(0, 0);
    keyTextDisplay->setFormat(font, 42, 0xFFFFFFFF, "center", FlxTextBorderStyle::OUTLINE, 0xFF000000);
    keyTextDisplay->borderSize = 2;
    keyTextDisplay->borderQuality = 3;

    blackBox = std::make_shared<FlxSprite>(0, 0);
    blackBox->makeGraphic(FlxG::width, FlxG::height, 0xFF000000);
    add(blackBox);

    infoText = std::make_shared<FlxText>(-10, 580, 1280, infoLine() + ")", 72);
    infoText->scrollFactor.set(0, 0);
    infoText->setFormat(font, 24, 0xFFFFFFFF, "center", FlxTextBorderStyle::OUTLINE, 0xFF000000);
    infoText->borderSize = 2;
    infoText->borderQuality = 3;
    infoText->alpha = 0;
    infoText->screenCenter(FlxAxes::X);
    add(infoText);
    add(keyTextDisplay);

    blackBox->alpha = 0;
    keyTextDisplay->alpha = 0;
    FlxTween::tween(keyTextDisplay, {{"alpha", 1}}, 1, {FlxEase::expoInOut});
    FlxTween::tween(infoText, {{"alpha", 1}}, 1.4, {FlxEase::expoInOut});
    FlxTween::tween(blackBox, {{"alpha", 0.7}}, 1, {FlxEase::expoInOut});

    setBlockOptions(false);
    textUpdate();
    FlxSubState::create();
}

void KeyBindMenu::update(double elapsed) {
    // The menu runs in the frame it was opened in: the accept that opened it is not a key for it.
    const bool openingFrame = frames == 0;
    // Counts updates up to 11 and stops there. START is accepted only above 10, that is from the
    // eleventh update on, while openingFrame had to be read before this increment.
    if (frames <= 10) ++frames;
    infoText->setText(infoLine() + ")\n" + (lastKey.empty() ? "" : lastKey + " is blacklisted!"));

    auto pad = FlxG::gamepads.lastActive;
    if (state == "exiting") {
    } else if (state == "input") {
        // This state lasts one update. The old binding goes to tempKey so that a cancel or a
        // refusal can put it back, and waiting begins only on the next update, when the ENTER or
        // START that chose the lane no longer counts as just pressed and cannot be taken for the
        // new binding.
        std::vector<Bind>& list = editedList();
        tempKey = list[curSelected];
        list[curSelected] = placeholder;
        textUpdate();
        state = "waiting";
    } else if (state == "select" && openingFrame) {
    } else if (state == "select") {
        if (keyJustPressed(FlxKey::UP)) {
            playSound("scrollMenu");
            changeItem(-1);
        }
        if (keyJustPressed(FlxKey::DOWN)) {
            playSound("scrollMenu");
            changeItem(1);
        }
        if (keyJustPressed(FlxKey::TAB)) {
            KeyBinds::gamepad = !KeyBinds::gamepad;
            textUpdate();
        }
        if (keyJustPressed(FlxKey::ENTER)) {
            playSound("scrollMenu");
            state = "input";
        } else if (keyJustPressed(FlxKey::ESCAPE)) {
            quit();
        } else if (keyJustPressed(FlxKey::BACKSPACE)) {
            reset();
        }
        // The pad is read after the keyboard in the same frame, whatever the keyboard did.
        if (pad) {
            if (pad->justPressed(FlxGamepadInputID::DPAD_UP)) {
                playSound("scrollMenu");
                changeItem(-1);
                // The redraw at the end of update() answers only to the keyboard, so a pad move
                // has to redraw by itself.
                textUpdate();
            }
            if (pad->justPressed(FlxGamepadInputID::DPAD_DOWN)) {
                playSound("scrollMenu");
                changeItem(1);
                textUpdate();
            }
            if (pad->justPressed(FlxGamepadInputID::START) && frames > 10) {
                playSound("scrollMenu");
                state = "input";
            } else if (pad->justPressed(FlxGamepadInputID::LEFT_TRIGGER)) {
                quit();
            } else if (pad->justPressed(FlxGamepadInputID::RIGHT_TRIGGER)) {
                reset();
            }
        }
    } else if (state == "waiting") {
        if (editingGamepad()) {
            // Escape on the keyboard cancels in gamepad mode too: the old button returns and
            // nothing is written.
            if (keyJustPressed(FlxKey::ESCAPE)) {
                gpKeys[curSelected] = tempKey;
                state = "select";
                playSound("confirmMenu");
            } else if (pad && pad->justPressed(FlxGamepadInputID::START)) {
                // START asks for the default, for lane 2 DPAD_UP. It is tested before the general
                // case because addKeyGamepad() would refuse START as a name.
                addKeyGamepad(defaultGpKeys[curSelected]);
                save();
                state = "select";
            } else if (pad && pad->firstJustPressedID() != -1) {
                const std::string name = FlxGamepadInputID::toString(pad->firstJustPressedID());
                TRACE(name);
                addKeyGamepad(name);
                save();
                state = "select";
                textUpdate();
            }
        } else {
            // ESCAPE and ENTER are caught before the test for any key, so they keep their meaning
            // as cancel and default; addKey() would refuse both names.
            if (keyJustPressed(FlxKey::ESCAPE)) {
                keys[curSelected] = tempKey;
                state = "select";
                playSound("confirmMenu");
            } else if (keyJustPressed(FlxKey::ENTER)) {
                addKey(defaultKeys[curSelected]);
                save();
                state = "select";
            } else if (FlxG::keys.justPressed(FlxKey::ANY)) {
                // A key without a name (code -1) cannot be bound; keep waiting for a real one.
                const std::string name = FlxG::keys.firstPressed();
                if (!name.empty()) {
                    // A refused key ends the wait as well. For SPACE, refuse() restores the old
                    // binding and sets lastKey, save() writes the unchanged lanes, and the next
                    // update shows "SPACE is blacklisted!".
                    addKey(name);
                    save();
                    state = "select";
                }
            }
        }
    } else {
        state = "select";
    }

    if (FlxG::keys.justPressed(FlxKey::ANY)) textUpdate();
    FlxSubState::update(elapsed);
}

// Builds four rows from the shown device's list. A selected left lane bound to A reads "> LEFT: A
// / LEFT ARROW"; one bound to LEFT itself reads "> LEFT: LEFT ARROW", because the arrow key is
// already named.
void KeyBindMenu::textUpdate() {
    std::string text = "\n\n";
    for (int i = 0; i < 4; ++i) {
        text += i == curSelected ? "> " : "  ";
        text += keyText[i] + ": ";
        if (KeyBinds::gamepad) {
            text += shown(gpKeys[i]) + "\n";
            TRACE(shown(gpKeys[i]));
        } else {
            if (shown(keys[i]) != keyText[i]) text += shown(keys[i]) + " / ";
            text += keyText[i] + " ARROW\n";
        }
    }
    keyTextDisplay->setText(text);
    keyTextDisplay->screenCenter(FlxAxes::XY);
}

// Wraps at both ends: from 3 a step of 1 gives 4 and becomes 0, from 0 a step of -1 becomes 3.
void KeyBindMenu::changeItem(int amount) {
    curSelected += amount;
    if (curSelected > 3) curSelected = 0;
    if (curSelected < 0) curSelected = 3;
}

void KeyBindMenu::refuse(const std::string& name) {
    // The lane keeps what it had before the rebinding started.
    std::vector<Bind>& list = editedList();
    if (list[curSelected] == placeholder) list[curSelected] = tempKey;
    lastKey = name;
}

void KeyBindMenu::addKey(const std::string& r) {
    std::string list;
    for (const std::string& name : blacklist)
        list += (list.empty() ? "" : ",") + name;
    TRACE("[" + list + "]");

    // Only the new key is tested: reserved keys and numpad keys never reach a lane.
    if (std::find(blacklist.begin(), blacklist.end(), r) != blacklist.end() ||
        strings::contains(r, "NUMPAD")) {
        refuse(r);
        return;
    }
    // One key serves one lane at most. With A, S, W, D, giving A to lane 3 empties lane 0, and the
    // list becomes unbound, S, W, A. The selected lane is skipped, as it is overwritten below.
    for (int x = 0; x < 4; ++x)
        if (x != curSelected && keys[x] == r) keys[x] = std::nullopt;
    lastKey.clear();
    keys[curSelected] = r;
    playSound("scrollMenu");
}

void KeyBindMenu::addKeyGamepad(const std::string& r) {
    if (r == "START") {
        refuse(r);
        return;
    }
    for (int x = 0; x < 4; ++x)
        if (x != curSelected && gpKeys[x] == r) gpKeys[x] = std::nullopt;
    gpKeys[curSelected] = r;
    playSound("scrollMenu");
}

void KeyBindMenu::save() {
    FlxSave& slot = FlxG::save;
    auto write = [&](const char* key, const Bind& bind) {
        // A lane still waiting for its key keeps its saved binding.
        if (bind == placeholder) return;
        // An emptied lane is stored as null, which savedBind() reads back as no binding.
        slot.set(key, bind ? json::Value(*bind) : json::Value(nullptr));
    };
    write("upBind", keys[2]);
    write("downBind", keys[1]);
    write("leftBind", keys[0]);
    write("rightBind", keys[3]);
    write("gpupBind", gpKeys[2]);
    write("gpdownBind", gpKeys[1]);
    write("gpleftBind", gpKeys[0]);
    write("gprightBind", gpKeys[3]);
    slot.flush();
    if (PlayerSettings::player1) PlayerSettings::player1->controls->loadKeyBinds();
}

void KeyBindMenu::reset() {
    for (int i = 0; i < 4; ++i)
        keys[i] = defaultKeys[i];
    quit();
}

void KeyBindMenu::quit() {
    // Keyboard and pad can both leave in one frame: save each time, fade out and close once.
    const bool leaving = state == "exiting";
    state = "exiting";
    save();
    if (leaving) return;
    setBlockOptions(true);
    FlxTween::tween(keyTextDisplay, {{"alpha", 0}}, 1, {FlxEase::expoInOut});
    TweenOptions closing{FlxEase::expoInOut};
    // The menu may be gone before the fade ends (a screen switch); then there is nothing to close.
    closing.onComplete = [self = weak_from_this()](FlxTween&) {
        if (auto menu = std::dynamic_pointer_cast<KeyBindMenu>(self.lock())) menu->close();
    };
    // Runs 1.1 seconds against 1 for the texts, so close() comes when they have faded.
    FlxTween::tween(blackBox, {{"alpha", 0}}, 1.1, closing);
    FlxTween::tween(infoText, {{"alpha", 0}}, 1, {FlxEase::expoInOut});
}
