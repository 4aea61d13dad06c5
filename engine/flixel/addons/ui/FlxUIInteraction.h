#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Signal.h"
#include "flixel/input/keyboard/FlxKeyboard.h"

class FlxUIWidget;

// One per screen: which widget the pointer is over, which one the left button went down on and which
// text field has the keyboard. Worked out once a frame, the first time anyone asks (or a widget draws),
// from this frame's mouse and the widgets drawn in the frame before, top-most (drawn last) first; so a
// widget on a hidden page, a closed list or a screen underneath is never hit. Widgets ask it instead of
// each polling the mouse.
//
// Keyboard: typed text and key-downs (the system's repeats included) are collected as they arrive and
// handed to the focused field in its update. Keys still show in FlxG::keys as usual; a screen that must
// not act on them while the user types asks textFieldHasFocus().
class FlxUIInteraction {
public:
    FlxUIInteraction();
    ~FlxUIInteraction();
    FlxUIInteraction(const FlxUIInteraction&) = delete;
    FlxUIInteraction& operator=(const FlxUIInteraction&) = delete;

    // The current screen's owner; a stand-in (that hits nothing drawn elsewhere) when the screen
    // is not a widget screen.
    static FlxUIInteraction& current();

    // The top-most drawn widget under the pointer, or null.
    FlxUIWidget* hovered();
    // The widget the left button went down on; kept until the frame after the release, so that the
    // release frame can still tell where the press began.
    FlxUIWidget* pressed();
    // The text field that has the keyboard, or null.
    FlxUIWidget* focused();
    bool isHovered(const FlxUIWidget& w) { return hovered() == &w; }
    bool isPressed(const FlxUIWidget& w) { return pressed() == &w; }
    bool hasFocus(const FlxUIWidget& w) { return focused() == &w; }
    // A text field has the keyboard: the screen's own key handling should stand aside.
    bool textFieldHasFocus() { return focused() != nullptr; }

    // From code: give the keyboard to a field (null clears). A click elsewhere takes it away again.
    void setFocus(FlxUIWidget* w);

    // What the focused field is sent, in arrival order.
    struct KeyStroke {
        int keyCode = -1; // a key-down (repeats included); -1 for typed text
        std::string text; // typed text, UTF-8
        bool repeat = false;
    };
    // This frame's strokes, for the focused field only (empty for anyone else); taking them empties them.
    std::vector<KeyStroke> takeStrokes(const FlxUIWidget& w);

    // Widgets call this from draw(): the order they draw in is the order they are hit in next frame.
    void drawn(FlxUIWidget& w);
    // Brings everything up to this frame (normally done on demand).
    void sync();

private:
    std::vector<std::weak_ptr<FlxUIWidget>> drawing;   // this frame's draws, in order
    std::vector<std::weak_ptr<FlxUIWidget>> lastDrawn; // the frame before's
    std::weak_ptr<FlxUIWidget> hover, press, focus;
    std::vector<KeyStroke> pending, strokes;
    uint64_t frame = UINT64_MAX;
    Signal<const std::string&>::Handle textHandle = 0;
    Signal<const FlxKeyboard::KeyInput&>::Handle keyHandle = 0;

    static uint64_t frameNumber();
    void listen(bool on);
    bool wasDrawn(const FlxUIWidget* w) const;
};
